// The frame-rate counter on the frame loop's virtual clock, and the editor-only substitutes.
#include "diagnostics/editor_utility.h"
#include "diagnostics/fps.h"

#include "stage/tests/engine_fixture.h"
#include "stage/ui/immediate_label.h"

namespace game {
namespace {

class FpsTest : public stage::testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        node = stage::Scenode::Create("fps");
        fps = node->AddComponent<FPS>().Get();
        Frames(1);  // Start
    }
    stage::Ref<stage::Scenode> node;
    FPS* fps = nullptr;
};

// Frame times of 1/64 s and an interval of 0.25 s add up exactly on the clock.
constexpr float FRAME = 1.0f / 64.0f;

TEST_F(FpsTest, SixteenFramesInAQuarterSecondShowSixtyFour)
{
    fps->interval = 0.25f;
    Frames(16, FRAME);  // the first period also holds the frame of Start
    EXPECT_EQ(fps->fps, 68);
    Frames(16, FRAME);
    EXPECT_EQ(fps->fps, 64);
    EXPECT_EQ(fps->frames, 0);
    EXPECT_EQ(fps->LabelText(), "<color=#FFFFFF>64</color>");
    fps->color = "FF0000";
    EXPECT_EQ(fps->LabelText(), "<color=#FF0000>64</color>");
    // The label is drawn each frame while shown.
    EXPECT_GT(stage::ImmediateLabel::queuedCount(), 0u);
}

TEST_F(FpsTest, AZeroIntervalOnAStoppedClockKeepsTheLastFigure)
{
    fps->interval = 0.25f;
    Frames(32, FRAME);
    fps->interval = 0;
    Frames(5, 0.0f);
    EXPECT_EQ(fps->fps, 64);
    Frames(1, 0.5f);
    EXPECT_EQ(fps->fps, 12);  // six frames over the half second since the last figure
}

TEST(EditorUtilityTest, ThePlayerAnswersNothingAndWritesNothing)
{
    EXPECT_EQ(EditorUtility::GetTemplatePath({}), std::nullopt);
    EXPECT_FALSE(EditorUtility::ConnectScenodeToTemplate({}, {}));
    EditorUtility::WriteAllText("/nonexistent/x", "text");
    EXPECT_EQ(EditorUtility::ReadAllText("/etc/hostname"), std::nullopt);
}

} // namespace
} // namespace game
