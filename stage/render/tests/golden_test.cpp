// Golden-image tests: the test scene drawn headless and compared with committed pictures.
//
// Set QUVANE_UPDATE_GOLDEN=1 to write the pictures again (after a deliberate change; look at
// them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/png_output.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"

namespace stage {
namespace {

using testing::SCENE_HEIGHT;
using testing::SCENE_WIDTH;
using testing::TestScene;

const std::string GOLDEN_DIR = "render/tests/golden/";

class GoldenTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(SCENE_WIDTH, SCENE_HEIGHT);
    }

    RenderFrame Draw()
    {
        RenderFrame frame;
        FrameRenderer::Get().Render(frame, SCENE_WIDTH, SCENE_HEIGHT);
        return frame;
    }

    // Compares with the golden picture: every channel within `tolerance`, except at most
    // `allowedOff` pixels (glyph edges may differ by a FreeType version).
    void ExpectMatchesGolden(const RenderFrame& frame, const std::string& name)
    {
        const std::string path = GOLDEN_DIR + name;
        std::string error;
        if (std::getenv("QUVANE_UPDATE_GOLDEN")) {
            ASSERT_TRUE(WriteFramePng(frame, path, error)) << error;
            GTEST_SKIP() << "wrote " << path;
        }
        int w = 0, h = 0;
        std::vector<std::uint8_t> golden;
        ASSERT_TRUE(ReadPng(path, w, h, golden, error)) << error;
        ASSERT_EQ(w, frame.width());
        ASSERT_EQ(h, frame.height());
        std::vector<std::uint8_t> ours;
        frame.ToStraightRGBA(ours);
        constexpr int tolerance = 3;
        const int allowedOff = w * h / 200;  // 0.5 %
        int off = 0, firstX = -1, firstY = -1;
        for (int i = 0; i < w * h; ++i) {
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs |= std::abs(int(ours[i * 4 + c]) - int(golden[i * 4 + c])) > tolerance;
            if (differs && off++ == 0)
                firstX = i % w, firstY = i / w;
        }
        if (off > allowedOff) {
            WriteFramePng(frame, (std::filesystem::temp_directory_path() / ("actual_" + name)).string(), error);
            ADD_FAILURE() << off << " pixels differ from " << path << " (first at " << firstX << ","
                          << firstY << "); the picture drawn is in the temp folder as actual_" << name;
        }
    }
};

TEST_F(GoldenTest, TheTestSceneMatchesItsGoldenPicture)
{
    TestScene scene = TestScene::Build();
    ExpectMatchesGolden(Draw(), "scene.png");
}

TEST_F(GoldenTest, FillingTheImageCompletelyChangesOnlyItsEmptyHalf)
{
    TestScene scene = TestScene::Build();
    RenderFrame before = Draw();
    scene.filled->SetFillAmount(1.0f);
    RenderFrame after = Draw();
    // Rows are top first; the fill rectangle is given with y up.
    const Rect r = scene.filledRect;
    int changedInside = 0, changedOutside = 0, insidePixels = 0;
    for (int y = 0; y < SCENE_HEIGHT; ++y)
        for (int x = 0; x < SCENE_WIDTH; ++x) {
            const bool changed = !(before.GetPixel(x, y) == after.GetPixel(x, y));
            const float sx = x + 0.5f, sy = SCENE_HEIGHT - y - 0.5f;
            const bool inside = r.Contains({sx, sy});
            insidePixels += inside;
            (inside ? changedInside : changedOutside) += changed;
        }
    EXPECT_EQ(changedOutside, 0);
    // Half of the square was empty; now it is filled (the sweep edge is shared).
    EXPECT_NEAR(changedInside, insidePixels / 2, r.width * 2);
    // Radial 360 from the bottom, clockwise: at 0.5 the left half was filled, the right was not.
    const int row = SCENE_HEIGHT - static_cast<int>(r.center().y);
    EXPECT_EQ(before.GetPixel(static_cast<int>(r.xMin()) + 5, row), after.GetPixel(static_cast<int>(r.xMin()) + 5, row));
    EXPECT_FALSE(before.GetPixel(static_cast<int>(r.xMax()) - 5, row) == after.GetPixel(static_cast<int>(r.xMax()) - 5, row));
}

TEST_F(GoldenTest, CanvasGroupAlphaHalvesWhatIsDrawnOverTheBackground)
{
    TestScene scene = TestScene::Build();
    RenderFrame frame = Draw();
    // The white image at half alpha over the clear colour: halfway between the two.
    const Color32 bg = Color32::FromColor(scene.camera->backgroundColor);
    const Color32 p = frame.GetPixel(258 + 28, SCENE_HEIGHT - (160 + 36));
    EXPECT_NEAR(p.r, (255 + bg.r) / 2, 2);
    EXPECT_NEAR(p.g, (255 + bg.g) / 2, 2);
    EXPECT_NEAR(p.b, (255 + bg.b) / 2, 2);
    scene.group->alpha = 1.0f;
    EXPECT_EQ(Draw().GetPixel(258 + 28, SCENE_HEIGHT - (160 + 36)), (Color32{255, 255, 255, 255}));
}

TEST_F(GoldenTest, TheMaskClipsItsChildToTheMaskRectangle)
{
    TestScene scene = TestScene::Build();
    RenderFrame frame = Draw();
    const Color32 purple = Color32::FromColor(scene.maskedChild->color());
    // Mask: x 8 ... 68, y 96 ... 152; the child spans x 38 ... 118, y 76 ... 126.
    auto at = [&](int sx, int sy) { return frame.GetPixel(sx, SCENE_HEIGHT - 1 - sy); };
    EXPECT_EQ(at(50, 110), purple);   // inside both
    EXPECT_NE(at(90, 110), purple);   // right of the mask
    EXPECT_NE(at(50, 86), purple);    // below the mask
    scene.canvasObject->transform()->Find("Mask")->scenode()->GetComponent<RectMask2D>()->SetEnabled(false);
    RenderFrame unmasked = Draw();
    EXPECT_EQ(unmasked.GetPixel(90, SCENE_HEIGHT - 1 - 110), purple);
}

} // namespace
} // namespace stage
