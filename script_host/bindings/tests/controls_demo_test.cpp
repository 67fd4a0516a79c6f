// The controls demo (game/scripts/examples/controls_demo.ts) run as the host runs it with
// --input: compiled, replayed from its input script, and every callback found in its log in
// order, with the two saved frames showing the switched tab and the displaced knob.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "launcher/root.h"
#include "launcher/timer.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/script_runner.h"
#include "stage/input.h"
#include "stage/player.h"
#include "stage/render/frame_output.h"
#include "stage/render/png_output.h"
#include "stage/ui/graphic_raycaster.h"

namespace {

TEST(ControlsDemo, ScriptedTouchesReachEveryCallbackInOrderAndTheFramesShowThem)
{
    const std::filesystem::path src = QUVANE_SOURCE_DIR;
    const std::filesystem::path tsc = src / "game/node_modules/.bin/tsc";
    ASSERT_TRUE(std::filesystem::exists(tsc)) << "the TypeScript compiler is missing: run tools/setup/setup.sh";
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("controls_demo_" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    const std::filesystem::path js = out / "controls_demo.js";
    const std::string cmd = "\"" + tsc.string() + "\" -p \"" + (src / "game/scripts/examples/tsconfig.controls.json").string() +
                            "\" --outFile \"" + js.string() + "\" > \"" + (out / "tsc.log").string() + "\" 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the demo does not compile";

    std::ifstream file(src / "game/scripts/examples/controls_demo.input");
    std::stringstream text;
    text << file.rdbuf();
    auto input = std::make_shared<stage::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(input->Load(text.str(), error)) << error;
    stage::Input::SetBackend(input);
    stage::GraphicRaycaster::RegisterWithEventSystem();

    stage::FrameOutputOptions frames;
    frames.folder = (out / "frames").string();
    frames.frames = {15, 80};
    stage::FrameOutput output;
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

    const std::string expected[] = {
        "frame 10: touch began over the UI", "frame 11: tab 0 off", "frame 11: group: tab 2 switched on",
        "frame 11: tab 2 on", "frame 20: pointer down on Button", "frame 20: touch begin", "frame 50: long press",
        "frame 60: click (released inside)", "frame 60: touch end", "frame 62: touch begin", "frame 65: drag",
        "frame 67: touch end", "frame 69: pointer left the button", "frame 70: joystick 1.00, 0.00",
        "frame 75: joystick 0.85, 0.53", "frame 90: joystick released", "frame 101: world tap on Crate at 2.69, -0.89, 9.00",
        "frame 112: swipe 1, 0", "frame 120: done"};
    const std::string all = log.str();
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const std::size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << all;
        at = found;
    }
    EXPECT_EQ(all.find("click (released inside)", all.find("frame 62")), std::string::npos) << "a drag clicked";

    // Frame 15: tab 2 orange; frame 80: the knob's white up and right of the pad's centre.
    ASSERT_EQ(output.savedCount(), 2) << all;
    auto pixel = [&](const std::string& name, int x, int yUp) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        std::string why;
        EXPECT_TRUE(stage::ReadPng((out / "frames" / name).string(), w, h, rgba, why)) << why;
        const int y = h - 1 - yUp;
        return std::vector<std::uint8_t>(rgba.begin() + (y * w + x) * 4, rgba.begin() + (y * w + x) * 4 + 3);
    };
    const auto tab = pixel("frame_000015.png", 210, 205);
    EXPECT_GT(tab[0], 200);
    EXPECT_LT(tab[2], 80);
    const auto knob = pixel("frame_000080.png", 152, 126); // centre (110, 100) + 50 × (0.85, 0.53)
    EXPECT_GT(knob[0], 200);
    EXPECT_GT(knob[2], 200);
    const auto centre = pixel("frame_000080.png", 110, 100);
    EXPECT_LT(centre[0], 120);
    stage::Input::SetBackend(nullptr);
    stage::Player::Reset();
    std::filesystem::remove_all(out);
}

} // namespace
