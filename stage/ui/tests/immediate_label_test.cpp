// The immediate-mode label: drawn for one frame over everything.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/immediate_label.h"

namespace stage {
namespace {

class ImmediateLabelTest : public testing::EngineTest {};

int BrightPixels(const RenderFrame& f, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += f.GetPixel(x, y).r > 128;
    return n;
}

TEST_F(ImmediateLabelTest, ALabelShowsInItsRectangleForTheFrameItWasDrawnIn)
{
    Screen::SetResolution(160, 60);
    Ref<Scenode> cam = Scenode::Create("cam");
    cam->AddComponent<Camera>()->backgroundColor = Color::black();
    ImmediateLabel::Draw({10, 30, 140, 24}, "FPS 60", 16);
    RenderFrame f;
    FrameRenderer::Get().Render(f, 160, 60);
    // Rows are top first: the label's rectangle spans rows 6 ... 30.
    EXPECT_GT(BrightPixels(f, 10, 6, 150, 30), 20);
    EXPECT_EQ(BrightPixels(f, 0, 31, 160, 60), 0);
    EXPECT_EQ(ImmediateLabel::queuedCount(), 0u);
    FrameRenderer::Get().Render(f, 160, 60);
    EXPECT_EQ(BrightPixels(f, 0, 0, 160, 60), 0);
    // Bounded: a frame never drawn keeps at most MAX_LABELS.
    for (std::size_t i = 0; i < ImmediateLabel::MAX_LABELS + 10; ++i)
        ImmediateLabel::Draw({0, 0, 10, 10}, "x");
    EXPECT_EQ(ImmediateLabel::queuedCount(), ImmediateLabel::MAX_LABELS);
    FrameRenderer::Get().Render(f, 160, 60);
}

} // namespace
} // namespace stage
