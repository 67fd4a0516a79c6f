// The README's example: a script that builds a small UI, run through the script runner with
// frames saved as PNG files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "launcher/root.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/application.h"
#include "stage/player.h"
#include "stage/render/frame_output.h"
#include "stage/render/png_output.h"

namespace {

TEST(SmallUiExample, TheScriptBuildsItsUiFillsTheBarAndQuitsWithFramesSaved)
{
    const std::filesystem::path src = QUVANE_SOURCE_DIR;
    const std::filesystem::path tsc = src / "game/node_modules/.bin/tsc";
    ASSERT_TRUE(std::filesystem::exists(tsc)) << "the TypeScript compiler is missing: run tools/setup/setup.sh";
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("small_ui_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::filesystem::path js = out / "small_ui.js";
    const std::string cmd = "\"" + tsc.string() + "\" -p \"" + (src / "game/scripts/examples/tsconfig.json").string() +
                            "\" --outFile \"" + js.string() + "\" > \"" + (out / "tsc.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the example does not compile";

    stage::FrameOutputOptions frames;
    frames.folder = (out / "frames").string();
    frames.frames = {1, 60};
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
    run.timeLimitSeconds = 5;
    run.out = &log;
    run.err = &log;
    EXPECT_EQ(game::RunScriptFile(run), 0) << log.str();
    game::root::timerContainer.Clear();
    output.Stop();

    // Frame 1 shows the empty bar, frame 60 the full one (the bar's middle, y up from the bottom).
    ASSERT_EQ(output.savedCount(), 2) << log.str();
    auto barPixel = [&](const std::string& name) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::string why;
        EXPECT_TRUE(stage::ReadPng((out / "frames" / name).string(), w, h, rgba, why)) << why;
        EXPECT_EQ(w, 480);
        const int x = 240, y = h - 1 - (40 + 24 + 12);
        return std::vector<std::uint8_t>(rgba.begin() + (y * w + x) * 4, rgba.begin() + (y * w + x) * 4 + 4);
    };
    const std::vector<std::uint8_t> before = barPixel("frame_000001.png");
    const std::vector<std::uint8_t> after = barPixel("frame_000060.png");
    EXPECT_LT(before[0], 100);  // the half-transparent black backing over the blue panel
    EXPECT_GT(after[0], 230);   // the bar's yellow
    EXPECT_GT(after[1], 170);
    stage::Player::Reset();
    std::filesystem::remove_all(out);
}

} // namespace
