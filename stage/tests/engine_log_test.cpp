/*
 * Checks how EngineLog passes messages to subscribed handlers: what they receive, what happens
 * when a handler itself logs or throws, and whether messages survive concurrent use. Handlers are
 * added with AddLogHandler, which returns the id needed to remove them. The list of handlers is
 * global, so the fixture empties it after each test.
 */
#include "stage/engine_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace stage {
namespace {

class EngineLogTest : public ::testing::Test {
protected:
    void SetUp() override { EngineLog::SetPrintToStderr(false); }
    void TearDown() override
    {
        // Some tests discard the handler id, and their handlers refer to locals of the finished
        // test, so none may stay subscribed.
        EngineLog::RemoveAllLogHandlers();
        EngineLog::SetPrintToStderr(true);
    }
};

TEST_F(EngineLogTest, DeliversMessageTraceAndTypeToSubscribers)
{
    // Pins the numeric values at compile time, so reordering the enumerators breaks the build.
    static_assert(static_cast<int>(LogType::Error) == 0 && static_cast<int>(LogType::Assert) == 1 &&
                  static_cast<int>(LogType::Warning) == 2 && static_cast<int>(LogType::Log) == 3 &&
                  static_cast<int>(LogType::Exception) == 4);
    struct Entry {
        std::string message, trace;
        LogType type;
    };
    std::vector<Entry> got;
    int id = EngineLog::AddLogHandler([&](const std::string& m, const std::string& t, LogType type) {
        got.push_back({m, t, type});
    });
    EngineLog::Log("hello");
    EngineLog::LogWarning("careful");
    EngineLog::LogError("资源加载失败");
    EngineLog::LogException(std::runtime_error("boom"));
    EngineLog::LogException("bad", "at frame 3");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].type, LogType::Log);
    EXPECT_EQ(got[1].type, LogType::Warning);
    EXPECT_EQ(got[2].type, LogType::Error);
    EXPECT_EQ(got[2].message, "资源加载失败");
    EXPECT_EQ(got[3].type, LogType::Exception);
    EXPECT_EQ(got[3].message, "boom");
    EXPECT_EQ(got[4].trace, "at frame 3");

    EngineLog::RemoveLogHandler(id);
    EngineLog::Log("unheard");
    EXPECT_EQ(got.size(), 5u);
}

TEST_F(EngineLogTest, HandlerThatLogsOrThrowsDoesNotLoopOrStopOthers)
{
    int calls = 0, second = 0;
    EngineLog::AddLogHandler([&](const std::string&, const std::string&, LogType) {
        ++calls;
        EngineLog::LogError("from inside a handler"); // printed only
        throw std::runtime_error("handler failure");
    });
    EngineLog::AddLogHandler([&](const std::string&, const std::string&, LogType) { ++second; });
    EngineLog::Log("one");
    EXPECT_EQ(calls, 1);
    // One call each means that the nested error reached neither handler, and that the first
    // handler's exception stopped neither the second handler nor the caller.
    EXPECT_EQ(second, 1);
}

TEST_F(EngineLogTest, LogsFromManyThreadsWhileSubscribersComeAndGo)
{
    // Atomic because the handler may run on the worker threads; relaxed order is enough, since the
    // joins precede the final load.
    std::atomic<int> seen{0};
    EngineLog::AddLogHandler([&](const std::string& m, const std::string&, LogType) {
        if (m == "worker")
            seen.fetch_add(1, std::memory_order_relaxed);
    });
    constexpr int THREADS = 4, PER_THREAD = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < PER_THREAD; ++i)
                EngineLog::Log("worker");
        });
    // Churn on the subscriber list meanwhile.
    for (int i = 0; i < 100; ++i) {
        // These handlers do nothing; the counting one was added before the threads started, so it
        // must see all 4 * 200 = 800 messages.
        int id = EngineLog::AddLogHandler([](const std::string&, const std::string&, LogType) {});
        EngineLog::RemoveLogHandler(id);
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(seen.load(), THREADS * PER_THREAD);
}

} // namespace
} // namespace stage
