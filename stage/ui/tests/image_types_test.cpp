// Image types drawn headless and checked at chosen pixels.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"

namespace stage {
namespace {

// The colour a fully covered pixel must have exactly: the image has no sprite in the fill cases
// and keeps its default colour.
constexpr Color32 WHITE{255, 255, 255, 255};

class ImageTypesTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The screen and the image are both 40 x 40, so a fill amount of 0.25 along one axis is 10
        // pixels and test coordinates read directly as pixels.
        Screen::SetResolution(40, 40);
        canvas = Scenode::CreateUI("canvas");
        canvas->AddComponent<Canvas>();
        image = testing::UIChild("img", canvas->transform(), 0, 0, 40, 40)->AddComponent<Image>().Get();
    }
    // The pixel whose centre is at (x + 0.5, y + 0.5) in screen coordinates (y up).
    Color32 At(int x, int y)
    {
        // Each call renders a fresh frame, so a property set just before it shows up without a
        // Frames call in between.
        FrameRenderer::Get().Render(frame, 40, 40);
        // The frame's rows are top first while the tests count y upwards, so y = 30 reads row 9.
        return frame.GetPixel(x, 39 - y);
    }
    // Exact equality: a blended edge pixel counts as not filled, which is why the sample points
    // stay well away from the fill's edges.
    bool Filled(int x, int y) { return At(x, y) == WHITE; }
    Ref<Scenode> canvas;
    Image* image = nullptr;
    RenderFrame frame;
};

// The meaning of `origin` depends on the method: 1 is the right for a horizontal fill and the top
// for a vertical one, and 2 is the top for a radial 360 fill.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<std::pair<int, int>> filled, empty;
};

TEST_F(ImageTypesTest, FilledImagesCoverThePartTheirMethodOriginAndAmountGive)
{
    using M = Image::FillMethod;
    // Horizontal from the right at 0.25 covers x from 30 to 40, so (35, 20) is filled and (25, 20)
    // is not. Radial 90 clockwise from the bottom left starts at the left edge and at 0.5 stops on
    // the diagonal: (5, 30) is filled and (30, 5) is not.
    const FillCase cases[] = {
        {"horizontal from the right, a quarter", M::Horizontal, 1, true, 0.25f, {{35, 20}}, {{25, 20}, {2, 20}}},
        {"vertical from the top, a half", M::Vertical, 1, true, 0.5f, {{20, 30}}, {{20, 10}}},
        {"radial 90 from the bottom left, clockwise, a half", M::Radial90, 0, true, 0.5f, {{5, 30}}, {{30, 5}}},
        {"radial 90 from the bottom left, counter-clockwise", M::Radial90, 0, false, 0.5f, {{30, 5}}, {{5, 30}}},
        {"radial 180 from the bottom, a half", M::Radial180, 0, true, 0.5f, {{5, 5}, {5, 35}}, {{35, 5}}},
        {"radial 360 from the top, a quarter", M::Radial360, 2, true, 0.25f, {{30, 30}}, {{10, 30}, {10, 10}, {30, 10}}},
        {"radial 360, nothing", M::Radial360, 0, true, 0.0f, {}, {{20, 20}, {5, 5}}},
    };
    image->SetType(Image::Type::Filled);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one image, so every fill setting is given again on each pass and nothing
        // carries over from the case before.
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        image->SetFillClockwise(c.clockwise);
        image->SetFillAmount(c.amount);
        for (auto [x, y] : c.filled)
            EXPECT_TRUE(Filled(x, y)) << x << "," << y;
        for (auto [x, y] : c.empty)
            EXPECT_FALSE(Filled(x, y)) << x << "," << y;
    }
}

TEST_F(ImageTypesTest, SlicedImagesKeepTheirBordersAndTiledImagesRepeatTheSprite)
{
    // 8 x 8: a red border of 2 texels around a green centre.
    Ref<Texture2D> t = MakeRef<Texture2D>(8, 8, TextureFormat::RGBA32);
    std::vector<std::uint8_t> px(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Texels 0, 1, 6 and 7 on either axis are red. The pattern is the same upside down, so
            // the row order of the pixel data does not matter here.
            bool border = x < 2 || y < 2 || x >= 6 || y >= 6;
            std::uint8_t* p = &px[static_cast<std::size_t>(y * 8 + x) * 4];
            p[0] = border ? 255 : 0, p[1] = border ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    t->SetPixels(px);
    // Point sampling keeps red and green unmixed when the sprite is stretched, which the exact
    // colour comparisons need.
    t->filterMode = FilterMode::Point;
    image->SetSprite(Sprite::Create(t, {0, 0, 8, 8}, {0.5f, 0.5f}, 100, {2, 2, 2, 2}));
    image->SetType(Image::Type::Sliced);
    // The centre's 4 texels stretch over the 36 pixels from 2 to 38, so x = 3 is already green and
    // (38, 38) is the first pixel of the upper right corner.
    EXPECT_EQ(At(1, 20), (Color32{255, 0, 0, 255}));   // the left border stays 2 pixels wide
    EXPECT_EQ(At(3, 20), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(38, 38), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(20, 20), (Color32{0, 255, 0, 255}));
    image->SetFillCenter(false);
    EXPECT_EQ(At(20, 20).a, 0);
    // Tiled: the 8 x 8 sprite repeats every 8 pixels from the lower left.
    image->SetType(Image::Type::Tiled);
    EXPECT_EQ(At(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(4, 4), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(12, 12), (Color32{0, 255, 0, 255}));
    // 9 is 1 past a repeat, so it falls in the second tile's left border. Were the borders kept
    // only around the outside, this pixel would be green.
    EXPECT_EQ(At(9, 12), (Color32{255, 0, 0, 255}));
    // Simple with the aspect kept: an 8 x 4 part drawn 40 x 20, placed by the pivot (the lower
    // left here, then the centre).
    image->SetSprite(Sprite::Create(t, {0, 2, 8, 4}));
    // The part takes texel rows 2 to 5, which leaves red only at its left and right ends. At 40 x
    // 20 on the lower left pivot it covers y from 0 to 20.
    image->SetType(Image::Type::Simple);
    image->SetPreserveAspect(true);
    EXPECT_EQ(At(20, 5), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(20, 30).a, 0);
    auto* rect = static_cast<UIRect*>(image->transform());
    rect->SetPivot({0.5f, 0.5f});
    // With the pivot moved to the centre, the position must become (20, 20) for the rectangle to
    // stay on 0 to 40. The drawn part now covers y from 10 to 30, so 5 and 35 are both empty.
    rect->SetAnchoredPosition({20, 20});
    EXPECT_EQ(At(20, 5).a, 0);
    EXPECT_EQ(At(20, 20), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(20, 35).a, 0);
}

} // namespace
} // namespace stage
