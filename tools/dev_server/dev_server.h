#pragma once
// The development resource server: serves one folder (a packer output's server tree) over HTTP
// on 127.0.0.1, so the host can run against it without any other server. Production uses any
// static HTTP server or CDN.
//
// GET and HEAD only. Query strings ("?v=123", which the host appends to defeat caches) play no
// part in finding the file. Paths that would leave the folder ("..", absolute paths, symbolic
// links pointing outside) are refused with 403; folders and missing files answer 404.
// Connections are closed after each response, so stopping never waits on idle clients.
//
// Slow clients: each connection has a worker of its own from a pool that grows on demand up to
// `Limits::maxWorkers`, so clients that connect and then hang (send their request slowly, or not
// at all, or read nothing) hold only their own worker; a client silent for longer than the read
// or write timeout is dropped. Stop waits for the connections in progress, at most about the
// longer timeout for a silent one (the read timeout counts in whole seconds until a
// connection's first byte).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace game {

class DevServer {
public:
    struct Limits {
        // Connections served at once; more wait for a worker.
        int maxWorkers = 256;
        // How long a client may send nothing while its request is read, or read nothing while
        // the answer is written, before it is dropped.
        std::chrono::milliseconds readTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
    };

    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Starts serving `root` on 127.0.0.1:`port` (0 picks a free port) on a background thread.
    // `root` is the folder served, or a packer output folder, whose "server" folder is then
    // served. Returns false with `error` set when the folder is missing or the port cannot be
    // bound.
    bool Start(const std::string& root, int port, std::string& error);
    bool Start(const std::string& root, int port, const Limits& limits, std::string& error);
    // Stops and waits for the serving thread; idempotent.
    void Stop();

    bool isRunning() const { return running.load(std::memory_order_acquire); }
    int port() const { return boundPort; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // The folder being served.
    const std::filesystem::path& servedRoot() const { return served; }

    // The folder to serve for `root`: its "server" folder when `root` is a packer output folder
    // (it holds "server/assets" but no "assets"), else `root` itself.
    static std::filesystem::path ServedFolder(const std::filesystem::path& root);
    // Requests answered so far (any status).
    std::int64_t requestCount() const { return requests.load(std::memory_order_relaxed); }

    // The file a request path names under `root`, or none when the path is malformed, leaves the
    // folder or names no regular file. `forbidden` tells the first case from the last.
    static std::optional<std::filesystem::path> MapPath(const std::filesystem::path& root,
                                                        std::string_view requestPath,
                                                        bool& forbidden);
    // The content type served for a file name.
    static const char* ContentTypeOf(const std::filesystem::path& file);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<std::int64_t> requests{0};
    int boundPort = 0;
    std::filesystem::path served;
};

} // namespace game
