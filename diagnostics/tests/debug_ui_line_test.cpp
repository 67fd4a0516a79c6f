// The hit-target outlines in rendered frames: a 100 x 80 screen with an overlay canvas holding a
// red image that takes hits, a blue one that does not, and a green one under a canvas group
// that blocks no raycasts.
#include "diagnostics/debug_ui_line.h"

#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/render/camera.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"
#include "stage/ui/immediate_label.h"

namespace game {
namespace {

using stage::Color;
using stage::Ref;
using stage::Scenode;

constexpr int W = 100, H = 80;

bool Yellow(stage::Color32 c) { return c.r > 200 && c.g > 200 && c.b < 60; }

class DebugUILineTest : public stage::testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        stage::Screen::SetResolution(W, H);
        Scenode::Create("camera")->AddComponent<stage::Camera>()->backgroundColor = Color::black();
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<stage::Canvas>();
        // Red, hit: x 20 ... 60, y 20 ... 50 from the bottom (frame rows 30 ... 60).
        stage::testing::UIChild("red", canvas->transform(), 20, 20, 40, 30)->AddComponent<stage::Image>()->SetColor(Color::red());
        auto* blue = stage::testing::UIChild("blue", canvas->transform(), 70, 10, 20, 20)->AddComponent<stage::Image>().Get();
        blue->SetColor(Color::blue());
        blue->raycastTarget = false;
        Ref<Scenode> group = stage::testing::UIChild("group", canvas->transform(), 0, 0, 100, 80);
        group->AddComponent<stage::CanvasGroup>()->blocksRaycasts = false;
        stage::testing::UIChild("green", group->transform(), 70, 50, 20, 20)->AddComponent<stage::Image>()->SetColor(Color::green());
        Frames(1);
    }
    void TearDown() override
    {
        DebugUILine::SetShowAll(false);
        EngineTest::TearDown();
        stage::Screen::Reset();
    }
    const stage::RenderFrame& Render()
    {
        Frames(1);
        stage::FrameRenderer::Get().Render(frame, W, H);
        return frame;
    }
    // Yellow pixels in columns x0 ... x1 - 1 and rows y0 ... y1 - 1 (rows top first).
    int YellowIn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Yellow(frame.GetPixel(x, y));
        return n;
    }
    int YellowPixels() const { return YellowIn(0, 0, W, H); }

    Ref<Scenode> canvas;
    stage::RenderFrame frame;
};

TEST_F(DebugUILineTest, EveryHitTargetIsOutlinedInYellowByItsCornersAndNothingElse)
{
    Render();
    EXPECT_EQ(YellowPixels(), 0);  // no outliner, no outlines

    Ref<Scenode> debug = Scenode::Create("debug");
    debug->AddComponent<DebugUILine>();
    Render();
    // The red image's four edges (a 1-pixel line on each, rows top first) ...
    EXPECT_GE(YellowIn(19, 35, 21, 55), 18);  // left edge, x = 20
    EXPECT_GE(YellowIn(59, 35, 61, 55), 18);  // right edge, x = 60
    EXPECT_GE(YellowIn(25, 29, 55, 31), 28);  // top edge, frame row 30
    EXPECT_GE(YellowIn(25, 59, 55, 61), 28);  // bottom edge, frame row 60
    // ... and nothing else: the inside stays red, the images that take no hits have none.
    EXPECT_EQ(YellowIn(22, 32, 58, 58), 0);
    EXPECT_EQ(frame.GetPixel(40, 45), (stage::Color32{255, 0, 0, 255}));
    EXPECT_EQ(YellowPixels(), YellowIn(18, 28, 62, 62));
    EXPECT_EQ(frame.GetPixel(70, 60), (stage::Color32{0, 0, 255, 255}));  // blue, bottom left corner
    EXPECT_EQ(frame.GetPixel(75, 20), (stage::Color32{0, 255, 0, 255}));  // green, not hit either

    // Disabled: gone; switched on for the whole host: back with the default colour.
    debug->GetComponent<DebugUILine>()->SetEnabled(false);
    Render();
    EXPECT_EQ(YellowPixels(), 0);
    DebugUILine::SetShowAll(true);
    Render();
    EXPECT_GE(YellowIn(19, 35, 21, 55), 18);
    DebugUILine::SetShowAll(false);
    Render();
    EXPECT_EQ(YellowPixels(), 0);
}

TEST_F(DebugUILineTest, TheOutlineFollowsTheTargetAndTakesTheOutlinersColourAndWidth)
{
    auto* line = Scenode::Create("debug")->AddComponent<DebugUILine>().Get();
    line->lineColor = Color::white();
    line->lineWidth = 4;
    auto* red = static_cast<stage::UIRect*>(canvas->transform()->GetChild(0));
    red->SetAnchoredPosition({30, 20});  // now x 30 ... 70
    // An immediate label in the same frame: both overlays draw.
    stage::ImmediateLabel::Draw({0, 62, 60, 18}, "FPS 60", 14, Color::white());
    Render();
    int label = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 60; ++x)
            label += frame.GetPixel(x, y).r > 128;
    EXPECT_GT(label, 10);
    // Four pixels wide around x = 30: columns 28 ... 31 white, the image's inside red.
    for (int x = 28; x < 32; ++x)
        EXPECT_EQ(frame.GetPixel(x, 45), (stage::Color32{255, 255, 255, 255})) << x;
    EXPECT_EQ(frame.GetPixel(33, 45), (stage::Color32{255, 0, 0, 255}));
    EXPECT_EQ(frame.GetPixel(26, 45), (stage::Color32{0, 0, 0, 255}));
    EXPECT_EQ(YellowPixels(), 0);
}

} // namespace
} // namespace game
