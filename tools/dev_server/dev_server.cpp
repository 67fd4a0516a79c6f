#include "tools/dev_server/dev_server.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace game {

namespace fs = std::filesystem;

namespace {

// The connection workers: a pool that starts empty and adds a thread whenever a connection
// arrives while every worker is busy, up to a maximum; beyond it connections wait in order.
// Threads stay until shutdown. Called by the server's listening thread (enqueue, shutdown);
// `mutex` guards the jobs, the idle count and the stop flag.
class GrowingPool : public httplib::TaskQueue {
public:
    explicit GrowingPool(std::size_t max) : maxThreads(std::max<std::size_t>(1, max)) {}
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override
    {
        bool noWorker = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (idle == 0 && threads.size() < maxThreads) {
                try {
                    threads.emplace_back([this] { Work(); });
                } catch (const std::system_error&) {
                    // No thread to be had (a process limit): the workers there are take the
                    // connection in turn; with none, this thread serves it.
                    noWorker = threads.empty();
                }
            }
            if (!noWorker)
                jobs.push_back(std::move(fn));
        }
        if (noWorker)
            fn();
        else
            wake.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        // Only the listening thread adds threads, and it is the one calling this.
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ++idle;
            wake.wait(lock, [this] { return !jobs.empty() || stopping; });
            --idle;
            if (jobs.empty())
                return; // stopping, nothing left
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::size_t maxThreads;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;
    std::size_t idle = 0;
    bool stopping = false;
};

} // namespace

struct DevServer::Impl {
    httplib::Server server;
    fs::path root;
};

DevServer::DevServer() = default;

DevServer::~DevServer()
{
    Stop();
}

std::string DevServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(boundPort) + "/";
}

const char* DevServer::ContentTypeOf(const fs::path& file)
{
    const std::string ext = file.extension().string();
    if (ext == ".txt")
        return "text/plain; charset=utf-8";
    if (ext == ".json")
        return "application/json";
    if (ext == ".png")
        return "image/png";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    return "application/octet-stream";
}

fs::path DevServer::ServedFolder(const fs::path& root)
{
    std::error_code ec;
    if (!fs::is_directory(root / "assets", ec) && fs::is_directory(root / "server" / "assets", ec))
        return root / "server";
    return root;
}

std::optional<fs::path> DevServer::MapPath(const fs::path& root, std::string_view requestPath, bool& forbidden)
{
    forbidden = false;
    // The query is not part of the file name, even if a caller hands it in.
    const std::size_t query = requestPath.find_first_of("?#");
    if (query != std::string_view::npos)
        requestPath = requestPath.substr(0, query);
    while (!requestPath.empty() && requestPath.front() == '/')
        requestPath.remove_prefix(1);
    if (requestPath.empty())
        return std::nullopt;
    // Segment checks first: nothing that walks up, names a drive or hides a separator.
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = requestPath.find('/', start);
        const std::string_view seg = requestPath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") {
            forbidden = true;
            return std::nullopt;
        }
        for (unsigned char c : seg)
            if (c < 0x20 || c == '\\' || c == ':') {
                forbidden = true;
                return std::nullopt;
            }
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    std::error_code ec;
    const fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec)
        return std::nullopt;
    const fs::path candidate = fs::weakly_canonical(canonicalRoot / fs::path(std::string(requestPath)), ec);
    if (ec)
        return std::nullopt;
    // Symbolic links may still point elsewhere: the resolved path must stay below the root.
    auto rootIt = canonicalRoot.begin();
    auto it = candidate.begin();
    for (; rootIt != canonicalRoot.end(); ++rootIt, ++it)
        if (it == candidate.end() || *it != *rootIt) {
            forbidden = true;
            return std::nullopt;
        }
    if (!fs::is_regular_file(candidate, ec))
        return std::nullopt;
    return candidate;
}

namespace {
// The HTTP library listens with a backlog of 5: a client opening more connections at once has
// the extra ones dropped and retried a second later. Listening again on the same socket (Linux
// allows it) widens the queue. The socket is found as the listening one bound to our port.
void WidenBacklog(int port)
{
    for (int fd = 3; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t len = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening)
            continue;
        sockaddr_in addr{};
        socklen_t addrLen = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &addrLen) == 0 && addr.sin_family == AF_INET &&
            ntohs(addr.sin_port) == port && addr.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
            ::listen(fd, SOMAXCONN);
            return;
        }
    }
}
} // namespace

bool DevServer::Start(const std::string& root, int port, std::string& error)
{
    return Start(root, port, Limits{}, error);
}

bool DevServer::Start(const std::string& root, int port, const Limits& limits, std::string& error)
{
    if (isRunning()) {
        error = "the dev server is already running on port " + std::to_string(boundPort);
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = "no folder to serve at " + root;
        return false;
    }
    impl = std::make_unique<Impl>();
    served = ServedFolder(root);
    impl->root = served;
    impl->server.set_keep_alive_max_count(1);
    impl->server.set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(limits.readTimeout));
    impl->server.set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(limits.writeTimeout));
    // Before a connection's first byte the library waits for the keep-alive timeout, in whole
    // seconds, instead of the read timeout.
    const auto ms = std::max<std::int64_t>(1, limits.readTimeout.count());
    impl->server.set_keep_alive_timeout(static_cast<time_t>((ms + 999) / 1000));
    const std::size_t maxWorkers = static_cast<std::size_t>(std::max(1, limits.maxWorkers));
    impl->server.new_task_queue = [maxWorkers] { return new GrowingPool(maxWorkers); };
    // Address reuse only: sharing the port with another listener (SO_REUSEPORT) would let a
    // second server on the same port answer half the requests.
    impl->server.set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    impl->server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        requests.fetch_add(1, std::memory_order_relaxed);
        bool forbidden = false;
        const auto file = MapPath(impl->root, req.path, forbidden);
        if (!file) {
            res.status = forbidden ? 403 : 404;
            res.set_content(forbidden ? "forbidden\n" : "not found\n", "text/plain");
            return;
        }
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(*file, ec);
        auto in = std::make_shared<std::ifstream>(*file, std::ios::binary);
        if (ec || !*in) {
            res.status = 500;
            res.set_content("read error\n", "text/plain");
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        // Streamed in pieces, so a large bundle never sits in memory whole.
        res.set_content_provider(
            static_cast<std::size_t>(size), ContentTypeOf(*file),
            [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                char buffer[64 * 1024];
                in->seekg(static_cast<std::streamoff>(offset));
                in->read(buffer, static_cast<std::streamsize>(std::min(length, sizeof buffer)));
                const std::streamsize got = in->gcount();
                if (got <= 0)
                    return false; // the file shrank under us: end the response
                return sink.write(buffer, static_cast<std::size_t>(got));
            });
    });
    if (port == 0) {
        boundPort = impl->server.bind_to_any_port("127.0.0.1");
        if (boundPort <= 0) {
            error = "cannot bind a port on 127.0.0.1";
            impl.reset();
            return false;
        }
    } else {
        if (!impl->server.bind_to_port("127.0.0.1", port)) {
            error = "cannot bind 127.0.0.1:" + std::to_string(port) + " (in use?)";
            impl.reset();
            return false;
        }
        boundPort = port;
    }
    WidenBacklog(boundPort);
    Impl* self = impl.get();
    thread = std::thread([self] { self->server.listen_after_bind(); });
    while (!impl->server.is_running())
        std::this_thread::yield();
    running.store(true, std::memory_order_release);
    return true;
}

void DevServer::Stop()
{
    if (!impl)
        return;
    impl->server.stop();
    if (thread.joinable())
        thread.join();
    running.store(false, std::memory_order_release);
    impl.reset();
}

} // namespace game
