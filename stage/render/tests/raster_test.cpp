// The rasteriser and the frame renderer against hand-checked pictures and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/raster.h"
#include "stage/render/renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"

namespace stage {
namespace {

RasterVertex V(float x, float y, Color c = Color::white(), float u = 0, float v = 0)
{
    RasterVertex r;
    r.x = x, r.y = y, r.u = u, r.v = v, r.color = c;
    return r;
}

int CountPixels(const RenderFrame& f, Color32 c)
{
    int n = 0;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            n += f.GetPixel(x, y) == c;
    return n;
}

TEST(RasterTest, AQuadCoversExactlyItsPixelsAndItsSharedDiagonalIsBlendedOnce)
{
    RenderFrame f;
    f.Resize(32, 32);
    f.Clear(Color::black());
    RasterState st;
    st.clip = {0, 0, 32, 32};
    // Half-alpha white over black: a pixel blended twice would come out brighter.
    const RasterVertex quad[4] = {V(10, 20, {1, 1, 1, 0.5f}), V(10, 10, {1, 1, 1, 0.5f}),
                                  V(20, 10, {1, 1, 1, 0.5f}), V(20, 20, {1, 1, 1, 0.5f})};
    const int idx[6] = {0, 1, 2, 2, 3, 0};
    RasterStats stats;
    RasterizeTriangles(f, quad, 4, idx, 6, st, &stats);
    EXPECT_EQ(stats.pixels, 100u);
    EXPECT_EQ(CountPixels(f, {128, 128, 128, 255}), 100);
    EXPECT_EQ(f.GetPixel(9, 15), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(f.GetPixel(20, 15), (Color32{0, 0, 0, 255}));
}

TEST(RasterTest, SamplingFollowsFilterAndWrapModes)
{
    Ref<Texture2D> t = testing::CheckerTexture(2, 2, 1, {255, 0, 0, 255}, {0, 0, 255, 255});
    TextureView view = t->View();
    // Bottom-left texel (v up: the last row in memory).
    const std::uint32_t bl = SampleTexture(view, 0.25f, 0.25f, false, TextureWrapMode::Clamp);
    EXPECT_EQ(bl, SampleTexture(view, 1.25f, 0.25f, false, TextureWrapMode::Repeat));
    EXPECT_EQ(SampleTexture(view, 0.75f, 0.25f, false, TextureWrapMode::Clamp),
              SampleTexture(view, 1.25f, 0.25f, false, TextureWrapMode::Mirror));
    EXPECT_EQ(SampleTexture(view, 0.75f, 0.25f, false, TextureWrapMode::Clamp),
              SampleTexture(view, 5.0f, 0.25f, false, TextureWrapMode::Clamp));
    // Bilinear halfway between a red and a blue texel mixes them.
    const std::uint32_t mid = SampleTexture(view, 0.5f, 0.25f, true, TextureWrapMode::Clamp);
    EXPECT_NEAR(static_cast<int>(mid & 0xFF), 128, 2);
    EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 128, 2);
    // Non-finite coordinates sample something, never outside the texels.
    SampleTexture(view, std::numeric_limits<float>::quiet_NaN(), 1e30f, true, TextureWrapMode::Repeat);
}

TEST(RasterTest, HostileTrianglesAreDroppedOrClippedWithinTheFrame)
{
    RenderFrame f;
    f.Resize(16, 16);
    f.Clear(Color::black());
    RasterState st;
    st.clip = {-100, -100, 1000, 1000};  // larger than the frame: the frame bounds it
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const RasterVertex v[6] = {V(nan, 0), V(5, 5), V(0, 5), V(-1e9f, -1e9f), V(1e9f, -1e9f), V(0, 1e9f)};
    const int idx[12] = {0, 1, 2, 3, 4, 5, 1, 2, 99, 1, 1, 1};
    RasterStats stats;
    RasterizeTriangles(f, v, 6, idx, 12, st, &stats);
    // The huge triangle covers the whole frame; NaN, out-of-range and degenerate ones are dropped.
    EXPECT_EQ(CountPixels(f, {255, 255, 255, 255}), 256);
    EXPECT_EQ(stats.droppedTriangles, 3u);
    RasterVertex w = V(inf, 2);
    const int one[3] = {0, 0, 0};
    RasterizeTriangles(f, &w, 1, one, 3, st, &stats);
    f.Resize(1 << 30, 2);  // bounded: a frame never takes more than MAX_SIDE a side
    EXPECT_EQ(f.width(), RenderFrame::MAX_SIDE);
    f.Resize(-5, 3);
    EXPECT_EQ(f.width(), 0);
    EXPECT_EQ(f.data().size(), 0u);
}

class FrameRendererTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(64, 48);
    }
    RenderFrame Draw()
    {
        RenderFrame f;
        FrameRenderer::Get().Render(f, 64, 48);
        return f;
    }
};

TEST_F(FrameRendererTest, CamerasDrawByDepthAndSortingOrderDecidesWhatIsOnTop)
{
    Ref<Scenode> camObj = Scenode::Create("cam");
    camObj->transform()->SetPosition({0, 0, -10});
    Camera* cam = camObj->AddComponent<Camera>().Get();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    auto quad = [](const char* name, Color c, int order) {
        Ref<Scenode> n = Scenode::Create(name);
        Ref<MeshRenderer> r = n->AddComponent<MeshRenderer>();
        Ref<Material> m = Material::Create("Unlit/Color");
        m->SetColor("_Color", c);
        r->SetSharedMaterial(m);
        r->sortingOrder = order;
        return n;
    };
    Ref<Scenode> red = quad("red", Color::red(), 1);
    Ref<Scenode> green = quad("green", Color::green(), 0);
    EXPECT_EQ(Draw().GetPixel(32, 24), (Color32{255, 0, 0, 255}));
    green->GetComponent<MeshRenderer>()->sortingOrder = 2;
    EXPECT_EQ(Draw().GetPixel(32, 24), (Color32{0, 255, 0, 255}));
    // A second camera of higher depth over the right half clears it with its own colour.
    Ref<Scenode> cam2Obj = Scenode::Create("cam2");
    Camera* cam2 = cam2Obj->AddComponent<Camera>().Get();
    cam2->depth = 1;
    cam2->rect = {0.5f, 0, 0.5f, 1};
    cam2->cullingMask = 0;
    cam2->backgroundColor = Color::blue();
    RenderFrame f = Draw();
    EXPECT_EQ(f.GetPixel(20, 24), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(f.GetPixel(50, 24), (Color32{0, 0, 255, 255}));
    // The culling mask leaves the layer out.
    cam->cullingMask = ~1;
    EXPECT_EQ(Draw().GetPixel(20, 24), Color32::FromColor(cam->backgroundColor));
}

TEST_F(FrameRendererTest, ConversionsRoundTripThroughTheScreen)
{
    Ref<Scenode> camObj = Scenode::Create("cam");
    camObj->transform()->SetPosition({1, 2, -10});
    Camera* cam = camObj->AddComponent<Camera>().Get();
    for (bool ortho : {true, false}) {
        cam->orthographic = ortho;
        const Vector3 world{1.5f, 1.0f, 3.0f};
        const Vector3 screen = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, 13.0f, 1e-3f);
        const Vector3 back = cam->ScreenToWorldPoint(screen);
        EXPECT_NEAR(back.x, world.x, 1e-3f);
        EXPECT_NEAR(back.y, world.y, 1e-3f);
        EXPECT_NEAR(back.z, world.z, 1e-3f);
        const Ray ray = cam->ScreenPointToRay(screen);
        const Vector3 onRay = ray.GetPoint(Vector3::Distance(ray.origin, world));
        EXPECT_NEAR(Vector3::Distance(onRay, world), 0.0f, 1e-2f);
    }
    // The screen centre is straight ahead.
    const Vector3 c = cam->ViewportToWorldPoint({0.5f, 0.5f, 5});
    EXPECT_NEAR(c.x, 1, 1e-4f);
    EXPECT_NEAR(c.y, 2, 1e-4f);
    EXPECT_NEAR(c.z, -5, 1e-4f);
}

TEST_F(FrameRendererTest, BrokenSceneContentsDrawWithoutFailingAndMissingTexturesAreLogged)
{
    testing::LogCapture log;
    Ref<Scenode> camObj = Scenode::Create("cam");
    camObj->transform()->SetPosition({0, 0, -10});
    Camera* cam = camObj->AddComponent<Camera>().Get();
    Ref<Scenode> zeroCam = Scenode::Create("zero");
    zeroCam->AddComponent<Camera>()->rect = {0.5f, 0.5f, 0, 0};
    // Empty mesh, NaN placement, a material naming a texture nobody loaded.
    Ref<Scenode> empty = Scenode::Create("empty");
    empty->AddComponent<MeshRenderer>()->mesh = MakeRef<Mesh>();
    Ref<Scenode> nan = Scenode::Create("nan");
    nan->transform()->SetPosition({std::nanf(""), 0, 0});
    nan->AddComponent<MeshRenderer>();
    Ref<Scenode> missing = Scenode::Create("missing");
    missing->transform()->SetLocalScale({20, 20, 1});
    Ref<Material> m = Material::Create("Unlit/Texture");
    m->name = "broken";
    m->SetTextureName("_MainTex", "assets/none.png");
    missing->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    {
        // The placeholder checker is magenta and black and fills the view.
        RenderFrame world = Draw();
        EXPECT_TRUE(log.Contains("has no texture \"assets/none.png\" loaded"));
        EXPECT_EQ(world.GetPixel(32, 24), (Color32{255, 0, 255, 255}));
    }
    // UI: zero-sized and huge rectangles, a NaN one.
    Ref<Scenode> canvas = Scenode::CreateUI("canvas");
    canvas->AddComponent<Canvas>();
    testing::UIChild("zero", canvas->transform(), 0, 0, 0, 0)->AddComponent<Image>();
    testing::UIChild("huge", canvas->transform(), -1e9f, -1e9f, 2e9f, 2e9f)->AddComponent<Image>()->SetColor({0, 0, 0, 0.1f});
    testing::UIChild("nan", canvas->transform(), std::nanf(""), 0, 10, 10)->AddComponent<Image>();
    Ref<Scenode> tiled = testing::UIChild("tiled", canvas->transform(), 0, 0, 1e7f, 1e7f);
    Ref<Image> tiledImage = tiled->AddComponent<Image>();
    tiledImage->SetSprite(Sprite::Create(testing::CheckerTexture(2, 2, 1, {1, 2, 3, 255}, {4, 5, 6, 255}), {0, 0, 2, 2}));
    tiledImage->SetType(Image::Type::Tiled);
    RenderFrame f = Draw();
    EXPECT_EQ(f.width(), 64);
    // The tiled image covers the screen (its tile count bounded) under the faint huge one.
    const Color32 p = f.GetPixel(10, 10);
    EXPECT_LT(p.r, 10);
    EXPECT_EQ(p.a, 255);
    (void)cam;
}

} // namespace
} // namespace stage
