#pragma once
// A real HTTP server on 127.0.0.1 in the test process: serves bytes by path (query strings are
// ignored), counts hits, echoes POSTs (content type and body), and has a gate that holds
// responses back so a test can act while a transfer is open. Connections are not kept alive, so
// stopping never waits for an idle client.
#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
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

    // `path` starts with "/".
    void Put(const std::string& path, std::vector<std::uint8_t> bytes)
    {
        std::lock_guard lock(m);
        files[path] = std::move(bytes);
    }
    void Remove(const std::string& path)
    {
        std::lock_guard lock(m);
        files.erase(path);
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
};

} // namespace game::testing
