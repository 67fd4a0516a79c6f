#pragma once
// A real HTTP server on 127.0.0.1 in the test process: serves bytes by path (query strings are
// ignored), counts hits, echoes POSTs (content type and body), and has a gate that holds
// responses back so a test can act while a transfer is open. Connections are not kept alive, so
// stopping never waits for an idle client. Two hostile modes per path: trickling (one byte a
// second, for ever) and endless (bytes as fast as the client takes them, for ever); both stop
// when the client hangs up or the server stops.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace game::testing {

class LoopbackServer {
public:
    LoopbackServer()
    {
        server.set_keep_alive_max_count(1);
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(m);
            ++hits[req.path];
            gateCv.wait(lock, [&] {
                return !gateClosed || stopping || req.path.find(gatedPart) == std::string::npos;
            });
            if (trickled.count(req.path) || endless.count(req.path)) {
                const bool slow = trickled.count(req.path) != 0;
                res.set_chunked_content_provider("application/octet-stream",
                                                 [this, slow](std::size_t, httplib::DataSink& sink) {
                                                     return Feed(slow, sink);
                                                 });
                return;
            }
            auto it = files.find(req.path);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(std::string(it->second.begin(), it->second.end()), "application/octet-stream");
        });
        server.Post(R"(/(.*))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() { Stop(); }

    void Stop()
    {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        gateCv.notify_all();
        server.stop();
        if (thread.joinable())
            thread.join();
    }

    // `path` starts with "/". Serves the bytes plainly again after a hostile mode.
    void Put(const std::string& path, std::vector<std::uint8_t> bytes)
    {
        std::lock_guard lock(m);
        files[path] = std::move(bytes);
        trickled.erase(path);
        endless.erase(path);
    }
    void Remove(const std::string& path)
    {
        std::lock_guard lock(m);
        files.erase(path);
    }
    // Serves `path` one byte a second, never ending.
    void Trickle(const std::string& path)
    {
        std::lock_guard lock(m);
        trickled.insert(path);
    }
    // Serves `path` as an endless stream of bytes.
    void Endless(const std::string& path)
    {
        std::lock_guard lock(m);
        endless.insert(path);
    }
    // Bytes the hostile modes have handed out so far.
    std::size_t FedBytes()
    {
        std::lock_guard lock(m);
        return fed;
    }
    int Hits(const std::string& path)
    {
        std::lock_guard lock(m);
        return hits[path];
    }
    // Holds back the responses to every path that contains `part` (all paths by default).
    void CloseGate(std::string part = {})
    {
        std::lock_guard lock(m);
        gateClosed = true;
        gatedPart = std::move(part);
    }
    void OpenGate()
    {
        {
            std::lock_guard lock(m);
            gateClosed = false;
        }
        gateCv.notify_all();
    }
    // The base URL, ending in "/".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int Port() const { return port; }

private:
    // One step of a hostile response; false ends it.
    bool Feed(bool slow, httplib::DataSink& sink)
    {
        static const std::string chunk(64 << 10, 'z');
        {
            std::unique_lock lock(m);
            if (slow)
                gateCv.wait_for(lock, std::chrono::seconds(1), [&] { return stopping; });
            if (stopping)
                return false;
            fed += slow ? 1 : chunk.size();
        }
        return sink.write(chunk.data(), slow ? 1 : chunk.size());
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex m;
    std::condition_variable gateCv;
    std::map<std::string, std::vector<std::uint8_t>> files;  // guarded by m
    std::map<std::string, int> hits;                         // guarded by m
    bool gateClosed = false;                                 // guarded by m
    std::string gatedPart;                                   // guarded by m
    bool stopping = false;                                   // guarded by m
    std::set<std::string> trickled;                          // guarded by m
    std::set<std::string> endless;                           // guarded by m
    std::size_t fed = 0;                                     // guarded by m
};

} // namespace game::testing
