// Form posts against a real HTTP server on 127.0.0.1 that answers, fails and stalls; the frame
// loop keeps running while a post is open, and every post reaches its callback exactly once.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/php_tool.h"
#include "stage/player.h"

namespace game {
namespace {

class PostServer {
public:
    PostServer()
    {
        server.set_keep_alive_max_count(1); // stopping never waits for an idle connection
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain; charset=utf-8");
        });
        server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
        server.Post("/stall", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back until the test ends (well past the stall limit).
            std::unique_lock lock(m);
            cv.wait_for(lock, std::chrono::seconds(20), [this] { return stopping; });
            res.set_content("late", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~PostServer()
    {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        cv.notify_all();
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    bool stopping = false;
    int port = 0;
};

struct Outcome {
    int calls = 0;
    std::optional<std::string> error;
    std::optional<std::string> result;
};

class PhpToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        PhpTool::stallTimeout = 1;
        PhpTool::timeout = 3;
        PhpTool::connectTimeout = 2;
    }
    void TearDown() override
    {
        stage::Player::Reset();
        PhpTool::stallTimeout = 20;
        PhpTool::timeout = 60;
        PhpTool::connectTimeout = 10;
    }
    void Post(const std::string& url, const std::string& body, Outcome& out)
    {
        PhpTool::LoadUrlByPost(url, body, [&out](const std::optional<std::string>& e, const std::optional<std::string>& r) {
            ++out.calls;
            out.error = e;
            out.result = r;
        });
    }
    // Runs frames (with a little real time each) until every post is answered; the frame count.
    int PumpUntilAnswered()
    {
        int frames = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (PhpTool::PendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            stage::Player::Frame(1.0f / 60.0f);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 5; ++i)
            stage::Player::Frame(1.0f / 60.0f); // later frames deliver nothing more
        return frames;
    }
    PostServer server;
};

TEST_F(PhpToolTest, AnsweredPostGivesTheResponseTextOnce)
{
    Outcome out;
    Post(server.Url("/echo"), "name=%E5%BC%A0&x=1 二", out);
    EXPECT_EQ(out.calls, 0) << "the answer comes on a later frame";
    PumpUntilAnswered();
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.error);
    EXPECT_EQ(out.result, "application/x-www-form-urlencoded|name=%E5%BC%A0&x=1 二");
}

TEST_F(PhpToolTest, FailuresReachTheCallbackOnceAsAnErrorWithoutAResult)
{
    // A server error, a refused connection (a port nobody listens on), a stalled answer, and a
    // URL that is not http(s).
    int deadPort;
    {
        httplib::Server probe;
        deadPort = probe.bind_to_any_port("127.0.0.1");
    }
    Outcome failed, refused, stalled, notHttp;
    Post(server.Url("/fail"), "a=1", failed);
    Post("http://127.0.0.1:" + std::to_string(deadPort) + "/x", "a=1", refused);
    Post(server.Url("/stall"), "a=1", stalled);
    Post("file:///etc/passwd", "a=1", notHttp);
    EXPECT_EQ(notHttp.calls, 1);
    const int frames = PumpUntilAnswered();
    EXPECT_GT(frames, 10) << "the frame loop ran on while the stalled post was open";
    for (Outcome* o : {&failed, &refused, &stalled, &notHttp}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_TRUE(o->error && !o->error->empty());
        EXPECT_FALSE(o->result);
    }
    EXPECT_NE(failed.error->find("500"), std::string::npos) << *failed.error;
}

TEST_F(PhpToolTest, CallbackThatPostsAgainIsServedToo)
{
    Outcome second;
    int firstCalls = 0;
    PhpTool::LoadUrlByPost(server.Url("/echo"), "1", [&](const auto&, const auto&) {
        ++firstCalls;
        Post(server.Url("/echo"), "2", second);
    });
    PumpUntilAnswered();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.result, "application/x-www-form-urlencoded|2");
}

} // namespace
} // namespace game
