/*
 * Exercises the static Log functions: the version prefix, the choice between panel sink and engine
 * log, and logging from several threads while the settings change. The fixture registers an engine
 * log handler that copies what arrives into `entries`, and the tests compare a snapshot taken with
 * Entries(). The version source, panel sink and build number are static and would leak into the
 * next test, so TearDown clears them.
 */
#include "diagnostics/log.h"

#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace game {
namespace {

struct Entry {
    std::string message;
    std::string stackTrace;
    stage::LogType type;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::EngineLog::SetPrintToStderr(false);
        stage::Player::Reset();
        // The lock is needed because worker threads log in the last test. The handler captures
        // `this`, so it must be removed before the fixture goes.
        handler = stage::EngineLog::AddLogHandler([this](const std::string& m, const std::string& s, stage::LogType t) {
            std::lock_guard lock(locker);
            entries.push_back({m, s, t});
        });
    }
    void TearDown() override
    {
        stage::EngineLog::RemoveLogHandler(handler);
        Log::SetResourceVersionSource({});
        Log::SetPanelSink({});
        Log::svnver = 0;
        stage::Player::Reset();
        stage::EngineLog::SetPrintToStderr(true);
    }
    // Returns a copy made under the lock, so callers can walk it without holding the lock; newer
    // entries need another call.
    std::vector<Entry> Entries()
    {
        std::lock_guard lock(locker);
        return entries;
    }
    int handler = 0;
    std::mutex locker;
    std::vector<Entry> entries;
};

TEST_F(LogTest, AppendVerInfoPrefixesTheResourceVersionAndTheBuildNumber)
{
    struct Case {
        bool withSource;
        std::int32_t version;
        int svnver;
        std::string message;
        std::string expected;
    };
    // With no source set the version reads 0. A negative version is printed as it is, and a
    // message that already has a prefix gets a second one.
    const Case cases[] = {
        {false, 0, 0, "boot failed", "<v:0.0>boot failed"},
        {true, 1207, 0, "", "<v:1207.0>"},
        {true, 1207, 58231, "资源下载失败", "<v:1207.58231>资源下载失败"},
        {true, -1, 3, "<v:9.9>nested", "<v:-1.3><v:9.9>nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Log::SetResourceVersionSource(c.withSource ? Log::VersionSource([v = c.version] { return v; }) : Log::VersionSource());
        Log::svnver = c.svnver;
        EXPECT_EQ(Log::appendVerInfo(c.message), c.expected);
    }
}

TEST_F(LogTest, ErrorsGoToTheEngineErrorLogWithTheVersionAndTheirContext)
{
    Log::SetResourceVersionSource([] { return 42; });
    Log::svnver = 7;
    stage::Ref<stage::Scenode> hero = stage::Scenode::Create("hero");
    Log::logError("no map");
    // The context stays out of the message: its type and name arrive in the stack trace field,
    // which is empty for a null context or none.
    Log::logError("bad unit", hero.Get());
    Log::logError("no context", nullptr);
    std::vector<Entry> e = Entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].message, "<v:42.7>no map");
    EXPECT_EQ(e[0].type, stage::LogType::Error);
    EXPECT_EQ(e[0].stackTrace, "");
    EXPECT_EQ(e[1].message, "<v:42.7>bad unit");
    EXPECT_EQ(e[1].stackTrace, "context: Scenode \"hero\"");
    EXPECT_EQ(e[2].stackTrace, "");
}

TEST_F(LogTest, MessagesAndWarningsGoToThePanelWhenConnectedElseToTheEngineLog)
{
    // No sink is set yet, so both land in the engine log, without the version prefix that errors
    // get.
    Log::log("hello");
    Log::logWarning("careful");
    std::vector<Entry> e = Entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].message, "hello");
    EXPECT_EQ(e[0].type, stage::LogType::Log);
    EXPECT_EQ(e[1].message, "careful");
    EXPECT_EQ(e[1].type, stage::LogType::Warning);

    std::vector<std::pair<std::string, stage::LogType>> panel;
    Log::SetPanelSink([&](const std::string& m, stage::LogType t) {
        panel.emplace_back(m, t);
        // Errors bypass the sink, so this doesn't call it again: the panel ends with three
        // messages and the engine log gains one.
        if (m == "relog")
            Log::logError("from the panel"); // a sink may log again without a deadlock
    });
    Log::log("to the panel");
    Log::logWarning("中文警告");
    Log::log("relog");
    ASSERT_EQ(panel.size(), 3u);
    EXPECT_EQ(panel[0], (std::pair<std::string, stage::LogType>{"to the panel", stage::LogType::Log}));
    EXPECT_EQ(panel[1], (std::pair<std::string, stage::LogType>{"中文警告", stage::LogType::Warning}));
    e = Entries();
    ASSERT_EQ(e.size(), 3u); // only the error reached the engine log
    EXPECT_EQ(e[2].message, "<v:0.0>from the panel");
}

TEST_F(LogTest, ThreadsLogWhileTheHooksAndTheBuildNumberChange)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 3; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (t == 0)
                    Log::logError("worker error");
                else if (t == 1)
                    Log::logWarning("worker warning");
                else
                    EXPECT_EQ(Log::appendVerInfo("x").rfind("<v:", 0), 0u);
            }
        });
    for (int i = 0; i < 200; ++i) {
        Log::svnver = i;
        Log::SetResourceVersionSource([i] { return i; });
        // The sink comes and goes, so a warning may land in the panel or in the engine log; only
        // the errors have a fixed count to check.
        Log::SetPanelSink(i % 2 ? Log::PanelSink([](const std::string&, stage::LogType) {}) : Log::PanelSink());
    }
    // Joined before counting, so that all 200 errors of thread 0 have arrived.
    for (std::thread& w : writers)
        w.join();
    int errors = 0;
    for (const Entry& e : Entries())
        errors += e.type == stage::LogType::Error;
    EXPECT_EQ(errors, 200);
}

} // namespace
} // namespace game
