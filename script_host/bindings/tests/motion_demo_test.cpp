// The motion demo (game/scripts/examples/motion_demo.ts) run through the script runner: the walk
// reaches the goal, the approach fires once, and the frames saved after it are tinted.
#include <gtest/gtest.h>

#include "script_host/bindings/tests/example_fixture.h"

namespace {

using namespace example_test;

TEST(MotionDemo, TheUnitWalksToTheGoalWithTheCameraFollowingAndTheViewTinted)
{
    ScratchFolder out("motion_demo");
    const fs::path js = out.path() / "motion_demo.js";
    ASSERT_TRUE(CompileExample("tsconfig_motion.json", js));
    const ExampleRun run = RunExample(js, out.path() / "frames", {40, 160}, 10);
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("path of 4 points to 42, 16"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("approaching"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("arrived"), std::string::npos) << run.log;
    ASSERT_EQ(run.savedFrames, 2) << run.log;

    // The top-left corner pixel (the demo's frames are 480 × 320) is map ground in both frames; in the tinted one blue falls
    // against red.
    auto corner = [&](const char* name) { return Pixel(out.path() / "frames" / name, 0, 319); };
    const auto before = corner("frame_000040.png");
    const auto after = corner("frame_000160.png");
    EXPECT_GT(before[1], before[0]);  // green ground
    EXPECT_LT(static_cast<float>(after[2]) / static_cast<float>(after[0]),
              static_cast<float>(before[2]) / static_cast<float>(before[0]) * 0.8f);
}

} // namespace
