// The script runner against real files, real Duktape and the stage player (virtual time).
#include "script_host/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "script_host/byte_code.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "util/host_error.h"
#include "stage/scenode.h"
#include "stage/behaviour.h"
#include "stage/player.h"
#include "stage/time.h"

namespace fs = std::filesystem;

namespace game {
namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    fs::path dir;
    std::ostringstream out, err;

    void SetUp() override
    {
        stage::Player::Reset();
        dir = fs::temp_directory_path() / ("rix_runner_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "rix");
        fs::copy_file(fs::path(__FILE__).parent_path() / ".." / ".." / "game" / "scripts" / "rix" / "inner.js",
                      dir / "rix" / "inner.js");
    }
    void TearDown() override
    {
        stage::Player::Reset();
        fs::remove_all(dir);
    }

    void Write(const std::string& name, const std::string& text)
    {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    int Run(const std::string& name, std::function<void(rix_state*)> reg = nullptr, double limit = 5,
            double callLimit = 0, double wallLimit = 300)
    {
        ScriptRunOptions o;
        o.file = (dir / name).string();
        o.registerClasses = std::move(reg);
        o.timeLimitSeconds = limit;
        o.callLimitSeconds = callLimit;
        o.wallLimitSeconds = wallLimit;
        o.out = &out;
        o.err = &err;
        return RunScriptFile(o);
    }
};

int HostQuit(rix_state*)
{
    stage::Application::Quit();
    return 0;
}

int HostLog(rix_state* s)
{
    stage::EngineLog::Log(reqstr(s, 0));
    return 0;
}

int HostFrames(rix_state* s)
{
    pushnum(s, stage::Time::frameCount());
    return 1;
}

void RegisterHost(rix_state* s)
{
    reg_start(s);
    reg_mod_start(s, "Host");
    reg_function(s, "Quit", HostQuit, 0);
    reg_function(s, "Log", HostLog, 1);
    reg_function(s, "Frames", HostFrames, 0);
    reg_end(s);
}

TEST_F(ScriptRunnerTest, ReturnsTheStatusTheScriptChose)
{
    Write("main.js", "var lib = require('./lib/helper'); __quit(lib.code);");
    Write("lib/helper.js", "exports.code = 3;");
    EXPECT_EQ(Run("main.js"), 3);
    EXPECT_EQ(err.str(), "");
}

TEST_F(ScriptRunnerTest, QuitThroughTheApplicationAndLogToTheTerminal)
{
    Write("game.js", "Host.Log('hello from script'); Host.Quit();");
    EXPECT_EQ(Run("game.js", RegisterHost), 0);
    EXPECT_NE(out.str().find("hello from script"), std::string::npos) << out.str();
}

TEST_F(ScriptRunnerTest, UncaughtErrorsGiveNonZeroStatusAndAreShown)
{
    Write("bad.js", "throw new Error('root failed');");
    EXPECT_EQ(Run("bad.js"), 1);
    EXPECT_NE(err.str().find("root failed"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, CompiledRootModuleRunsAndTimeLimitStopsARunThatNeverQuits)
{
    auto dump = ByteCode::Compile("exports.loaded = true; Host.Log('dump ran');", "root");
    ASSERT_TRUE(dump);
    std::ofstream(dir / "root.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(dump->data()), static_cast<std::streamsize>(dump->size()));
    fs::copy_file(dir / "rix" / "inner.js", dir / "rix" / "inner.bytes");
    EXPECT_EQ(Run("root.bytes", RegisterHost, 0.5), SCRIPT_RUN_TIMEOUT);
    EXPECT_NE(out.str().find("dump ran"), std::string::npos);
    EXPECT_NE(err.str().find("time limit"), std::string::npos);
}

TEST_F(ScriptRunnerTest, MissingFileOrBootstrapIsAnError)
{
    EXPECT_EQ(Run("absent.js"), 1);
    Write("lonely.bytes", "1;");
    EXPECT_EQ(Run("lonely.bytes"), 1);
    EXPECT_NE(err.str().find("rix/inner.bytes"), std::string::npos) << err.str();
}

// A component whose destroy hook fails inside a host call: the engine catches and logs it.
class ThrowOnDestroy : public stage::GameBehaviour {
    STAGE_OBJECT(ThrowOnDestroy, stage::GameBehaviour)
public:
    void OnDestroy() override { throw HostError("destroy hook failed"); }
};

int HostDestroyThrowing(rix_state*)
{
    stage::Ref<stage::Scenode> node = stage::Scenode::Create("throwing");
    node->AddComponent<ThrowOnDestroy>();
    stage::DestroyImmediate(node.Get());
    return 0;
}

void RegisterDestroyThrowing(rix_state* s)
{
    reg_start(s);
    reg_function(s, "__destroyThrowing", HostDestroyThrowing, 0);
    reg_end(s);
}

TEST_F(ScriptRunnerTest, AnEngineErrorInADestroyCallbackFailsTheRun)
{
    Write("destroy.js", "__destroyThrowing(); __quit(0);");
    EXPECT_EQ(Run("destroy.js", RegisterDestroyThrowing), 1);
    EXPECT_NE(err.str().find("destroy hook failed"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, WatchdogInterruptsAnEndlessRootModuleWithTheBudgetNamed)
{
    Write("loop.js", "try { while (true) {} } catch (e) { while (true) {} }");
    EXPECT_EQ(Run("loop.js", nullptr, 5, 0.2), 1);
    EXPECT_NE(err.str().find("time budget of 200 ms"), std::string::npos) << err.str();
}

TEST_F(ScriptRunnerTest, WallClockLimitEndsARunWhateverItsFrameClock)
{
    // A million seconds of virtual time would take far longer than the wall-clock limit.
    Write("idle.js", "var idle = true;");
    EXPECT_EQ(Run("idle.js", nullptr, 1e6, 0, 0.3), SCRIPT_RUN_TIMEOUT);
    EXPECT_NE(err.str().find("wall-clock limit"), std::string::npos) << err.str();
}

} // namespace
} // namespace game
