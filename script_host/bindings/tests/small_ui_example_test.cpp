// The README's example: a script that builds a small UI, run through the script runner with
// frames saved as PNG files.
#include <gtest/gtest.h>

#include "script_host/bindings/tests/example_fixture.h"

namespace {

using namespace example_test;

TEST(SmallUiExample, TheScriptBuildsItsUiFillsTheBarAndQuitsWithFramesSaved)
{
    ScratchFolder out("small_ui");
    const fs::path js = out.path() / "small_ui.js";
    ASSERT_TRUE(CompileExample("tsconfig.json", js));
    const ExampleRun run = RunExample(js, out.path() / "frames", {1, 60}, 5);
    EXPECT_EQ(run.status, 0) << run.log;

    // Frame 1 shows the empty bar, frame 60 the full one (the bar's middle, y up from the bottom).
    ASSERT_EQ(run.savedFrames, 2) << run.log;
    int width = 0;
    const auto before = Pixel(out.path() / "frames/frame_000001.png", 240, 40 + 24 + 12, &width);
    const auto after = Pixel(out.path() / "frames/frame_000060.png", 240, 40 + 24 + 12);
    EXPECT_EQ(width, 480);
    EXPECT_LT(before[0], 100);  // the half-transparent black backing over the blue panel
    EXPECT_GT(after[0], 230);   // the bar's yellow
    EXPECT_GT(after[1], 170);
}

} // namespace
