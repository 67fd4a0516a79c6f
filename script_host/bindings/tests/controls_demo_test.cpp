// The controls demo (game/scripts/examples/controls_demo.ts) run as the host runs it with
// --input: compiled, replayed from its input script, and every callback found in its log in
// order, with the two saved frames showing the switched tab and the displaced knob.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script_host/bindings/tests/example_fixture.h"

namespace {

using namespace example_test;

TEST(ControlsDemo, ScriptedTouchesReachEveryCallbackInOrderAndTheFramesShowThem)
{
    ScratchFolder out("controls_demo");
    const fs::path js = out.path() / "controls_demo.js";
    ASSERT_TRUE(CompileExample("tsconfig.controls.json", js));
    std::ifstream file(SourceDir() / "game/scripts/examples/controls_demo.input");
    std::stringstream text;
    text << file.rdbuf();
    auto input = std::make_shared<stage::ScriptedInput>();
    std::string error;
    ASSERT_TRUE(input->Load(text.str(), error)) << error;
    const ExampleRun run = RunExample(js, out.path() / "frames", {15, 80}, 5, input);
    EXPECT_EQ(run.status, 0) << run.log;

    const std::string expected[] = {
        "frame 10: touch began over the UI", "frame 11: tab 0 off", "frame 11: group: tab 2 switched on",
        "frame 11: tab 2 on", "frame 20: pointer down on Button", "frame 20: touch begin", "frame 50: long press",
        "frame 60: click (released inside)", "frame 60: touch end", "frame 62: touch begin", "frame 65: drag",
        "frame 67: touch end", "frame 69: pointer left the button", "frame 70: joystick 1.00, 0.00",
        "frame 75: joystick 0.85, 0.53", "frame 90: joystick released", "frame 101: world tap on Crate at 2.69, -0.89, 9.00",
        "frame 112: swipe 1, 0", "frame 120: done"};
    const std::string& all = run.log;
    std::size_t at = 0;
    for (const std::string& line : expected) {
        const std::size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << all;
        at = found;
    }
    EXPECT_EQ(all.find("click (released inside)", all.find("frame 62")), std::string::npos) << "a drag clicked";

    // Frame 15: tab 2 orange; frame 80: the knob's white up and right of the pad's centre.
    ASSERT_EQ(run.savedFrames, 2) << all;
    const auto tab = Pixel(out.path() / "frames/frame_000015.png", 210, 205);
    EXPECT_GT(tab[0], 200);
    EXPECT_LT(tab[2], 80);
    const auto knob = Pixel(out.path() / "frames/frame_000080.png", 152, 126); // centre (110, 100) + 50 × (0.85, 0.53)
    EXPECT_GT(knob[0], 200);
    EXPECT_GT(knob[2], 200);
    const auto centre = Pixel(out.path() / "frames/frame_000080.png", 110, 100);
    EXPECT_LT(centre[0], 120);
}

} // namespace
