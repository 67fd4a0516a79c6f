// The motion demo (game/scripts/examples/motion_demo.ts) run through the script runner: the walk
// reaches the goal, the approach fires once, and the frames saved after it are tinted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "launcher/root.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/player.h"
#include "stage/render/frame_output.h"
#include "stage/render/png_output.h"

namespace {

TEST(MotionDemo, TheUnitWalksToTheGoalWithTheCameraFollowingAndTheViewTinted)
{
    const std::filesystem::path src = QUVANE_SOURCE_DIR;
    const std::filesystem::path tsc = src / "game/node_modules/.bin/tsc";
    ASSERT_TRUE(std::filesystem::exists(tsc)) << "the TypeScript compiler is missing: run tools/setup/setup.sh";
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("motion_demo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::filesystem::path js = out / "motion_demo.js";
    const std::string cmd = "\"" + tsc.string() + "\" -p \"" +
                            (src / "game/scripts/examples/tsconfig_motion.json").string() + "\" --outFile \"" +
                            js.string() + "\" > \"" + (out / "tsc.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the demo does not compile";

    stage::FrameOutputOptions frames;
    frames.folder = (out / "frames").string();
    frames.frames = {40, 160};
    stage::FrameOutput output;
    std::string error;
    ASSERT_TRUE(output.Start(frames, error)) << error;
    std::ostringstream log;
    game::ScriptRunOptions run;
    run.file = js.string();
    run.scriptDir = (src / "game/scripts").string();
    run.registerClasses = [](rix_state* ctx) { game::RixRegister::Register(ctx); };
    run.fixedStep = [] { game::root::timerContainer.Update(); };
    run.afterFrame = [&output] { return output.AfterFrame(); };
    run.timeLimitSeconds = 10;
    run.out = &log;
    run.err = &log;
    EXPECT_EQ(game::RunScriptFile(run), 0) << log.str();
    game::root::timerContainer.Clear();
    output.Stop();
    const std::string text = log.str();
    EXPECT_NE(text.find("path of 4 points to 42, 16"), std::string::npos) << text;
    EXPECT_NE(text.find("approaching"), std::string::npos) << text;
    EXPECT_NE(text.find("arrived"), std::string::npos) << text;
    ASSERT_EQ(output.savedCount(), 2) << text;

    // The corner pixel is map ground in both frames; in the tinted one blue falls against red.
    auto corner = [&](const std::string& name) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::string why;
        EXPECT_TRUE(stage::ReadPng((out / "frames" / name).string(), w, h, rgba, why)) << why;
        return std::vector<std::uint8_t>(rgba.begin(), rgba.begin() + 4);
    };
    const auto before = corner("frame_000040.png");
    const auto after = corner("frame_000160.png");
    EXPECT_GT(before[1], before[0]);  // green ground
    EXPECT_LT(static_cast<float>(after[2]) / static_cast<float>(after[0]),
              static_cast<float>(before[2]) / static_cast<float>(before[0]) * 0.8f);
    stage::Player::Reset();
    std::filesystem::remove_all(out);
}

} // namespace
