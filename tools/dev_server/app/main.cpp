// dev_server: serves a packer output folder on 127.0.0.1 for development.
//   dev_server --root <folder> [--port <n>]   (port 8650 unless given: the host's default)
//   The folder is a packer output folder (its "server" folder is served) or any folder to serve.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "tools/dev_server/dev_server.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }
} // namespace

int main(int argc, char** argv)
{
    std::string root;
    int port = 8650; // the host's default resource server address
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long p = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || p < 0 || p > 65535) {
                std::cerr << "dev_server: bad port " << argv[i] << "\n";
                return 2;
            }
            port = static_cast<int>(p);
        } else {
            std::cerr << "usage: dev_server --root <folder> [--port <n>]\n";
            return 2;
        }
    }
    if (root.empty()) {
        std::cerr << "usage: dev_server --root <folder> [--port <n>]\n";
        return 2;
    }
    game::DevServer server;
    std::string error;
    if (!server.Start(root, port, error)) {
        std::cerr << "dev_server: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "serving " << server.servedRoot().string() << " at " << server.baseUrl() << std::endl;
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
