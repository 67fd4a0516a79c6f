// dev_server: serves a packer output folder on 127.0.0.1 for development.
//   dev_server --root <folder> [--port <n>]   (port 8650 unless given: the host's default)
//   The folder is a packer output folder (its "server" folder is served) or any folder to serve.
//   `dev_server --help` describes the options.
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tools/dev_server/dev_server.h"
#include "tools/dev_server/dev_server_cli.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }
} // namespace

int main(int argc, char** argv)
{
    game::DevServerOptions options;
    const int parsed = game::ParseDevServerCommandLine(std::vector<std::string>(argv + 1, argv + argc), options,
                                                       std::cout, std::cerr);
    if (parsed >= 0)
        return parsed;
    const std::string& root = options.root;
    const int port = options.port;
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
