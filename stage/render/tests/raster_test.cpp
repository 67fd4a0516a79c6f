// The rasteriser and the frame renderer against hand-checked pictures and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

// Textured quads against the sampler, pixel by pixel: magnified, minified, partly outside the
// texture under every wrap mode, with the texture's rows along the span or across it, opaque and
// translucent. The rasteriser steps coordinates in fixed point where the sampler takes floats,
// so a smooth texture is compared within a few levels; a wrong texel is tens of levels away.
TEST(RasterTest, TexturedQuadsMatchTheSamplerAcrossScalesWrapModesAndTextureEdges)
{
    constexpr int TW = 12, TH = 8;  // not powers of two: every wrap mode takes its general path
    std::vector<std::uint32_t> texels(TW * TH);
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            const std::uint32_t a = 160 + 8 * static_cast<std::uint32_t>(y);
            const std::uint32_t r = 20 * static_cast<std::uint32_t>(x) * a / 255;
            const std::uint32_t g = (30 * static_cast<std::uint32_t>(y)) * a / 255;
            const std::uint32_t b = (100 + 10 * static_cast<std::uint32_t>(x)) * a / 255;
            texels[static_cast<std::size_t>(y) * TW + x] = r | (g << 8) | (b << 16) | (a << 24);
        }
    const TextureView view{texels.data(), TW, TH};
    struct Case {
        const char* what;
        float u0, u1, v0, v1;  // at the left / right and bottom / top of the quad
        bool rowsAlongX;       // false: u runs down the quad and v across it
        TextureWrapMode wrap;
        Color color;
    };
    const Case cases[] = {
        {"inside, magnified", 0.0f, 1.0f, 0.0f, 1.0f, true, TextureWrapMode::Clamp, {1, 1, 1, 1}},
        {"both ends outside, repeat", -0.3f, 1.4f, -0.2f, 1.1f, true, TextureWrapMode::Repeat, {0.8f, 0.6f, 1, 0.7f}},
        {"mirror", -1.0f, 2.0f, 0.1f, 0.9f, true, TextureWrapMode::Mirror, {1, 1, 1, 1}},
        {"mirror once", -0.7f, 0.9f, -0.4f, 0.6f, true, TextureWrapMode::MirrorOnce, {0.5f, 1, 0.5f, 1}},
        {"clamp", -0.5f, 1.5f, -0.5f, 1.5f, true, TextureWrapMode::Clamp, {1, 1, 1, 0.5f}},
        {"minified, repeat", 0.0f, 9.0f, 0.0f, 3.0f, true, TextureWrapMode::Repeat, {1, 1, 1, 1}},
        {"rows across the span", 0.05f, 0.95f, -0.2f, 1.2f, false, TextureWrapMode::Repeat, {0.9f, 0.9f, 1, 0.8f}},
    };
    constexpr int X0 = 4, Y0 = 4, X1 = 52, Y1 = 36;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFrame f;
        f.Resize(64, 40);
        f.Clear({0.2f, 0.3f, 0.4f, 1});
        RasterState st;
        st.texture = view;
        st.bilinear = true;
        st.wrap = c.wrap;
        st.clip = {0, 0, 64, 40};
        // (u, v) at a screen point, y down.
        auto uvAt = [&](float x, float y) {
            const float sx = (x - X0) / (X1 - X0), sy = (Y1 - y) / (Y1 - Y0);
            return c.rowsAlongX ? Vector2{c.u0 + (c.u1 - c.u0) * sx, c.v0 + (c.v1 - c.v0) * sy}
                                : Vector2{c.u0 + (c.u1 - c.u0) * (1 - sy), c.v0 + (c.v1 - c.v0) * sx};
        };
        auto corner = [&](float x, float y) {
            const Vector2 uv = uvAt(x, y);
            return V(x, y, c.color, uv.x, uv.y);
        };
        const RasterVertex quad[4] = {corner(X0, Y1), corner(X0, Y0), corner(X1, Y0), corner(X1, Y1)};
        const int idx[6] = {0, 1, 2, 2, 3, 0};
        const std::uint32_t before = f.row(0)[0];
        RasterizeTriangles(f, quad, 4, idx, 6, st);
        int worst = 0, wx = 0, wy = 0;
        for (int y = Y0; y < Y1; ++y)
            for (int x = X0; x < X1; ++x) {
                const Vector2 uv = uvAt(x + 0.5f, y + 0.5f);
                const std::uint32_t t = SampleTexture(view, uv.x, uv.y, true, c.wrap);
                const float ch[4] = {c.color.r * c.color.a, c.color.g * c.color.a, c.color.b * c.color.a, c.color.a};
                const float srcA = static_cast<float>(t >> 24) / 255.0f * c.color.a;
                const std::uint32_t got = f.row(y)[x];
                for (int k = 0; k < 4; ++k) {
                    const float src = static_cast<float>((t >> (8 * k)) & 0xFF) * ch[k];
                    const float dst = static_cast<float>((before >> (8 * k)) & 0xFF);
                    const int want = static_cast<int>(std::lround(src + dst * (1 - srcA)));
                    const int diff = std::abs(want - static_cast<int>((got >> (8 * k)) & 0xFF));
                    if (diff > worst)
                        worst = diff, wx = x, wy = y;
                }
            }
        EXPECT_LE(worst, 4) << "at pixel " << wx << ", " << wy;
        // Nothing outside the quad was touched.
        EXPECT_EQ(f.row(Y0 - 1)[X0], before);
        EXPECT_EQ(f.row(Y0)[X1], before);
        EXPECT_EQ(f.row(Y1)[X1 - 1], before);
        EXPECT_EQ(f.row(Y1 - 1)[X0 - 1], before);
    }
}

// A pair of triangles that splits a rectangle is drawn as one rectangle; any pair must come out
// as the same two triangles drawn one call each (which never pair up).
TEST(RasterTest, TrianglePairsDrawLikeTheirTrianglesDrawnApart)
{
    std::vector<std::uint32_t> texels(16 * 16);
    for (int i = 0; i < 16 * 16; ++i) {
        const std::uint32_t a = 128 + static_cast<std::uint32_t>(i % 128);
        texels[static_cast<std::size_t>(i)] = ((i * 7) % a) | (((i * 13) % a) << 8) | (((i * 3) % a) << 16) | (a << 24);
    }
    const TextureView tex{texels.data(), 16, 16};
    const Color red{1, 0, 0, 1}, half{0.2f, 0.9f, 0.4f, 0.5f};
    struct Case {
        const char* what;
        float x0, y0, x1, y1;  // the rectangle (or the shape's bounds)
        int idx[6];            // into the corners (x0, y1), (x0, y0), (x1, y0), (x1, y1)
        bool textured;
        Color colors[4];
        ClipRect clip;
    };
    const ClipRect all{0, 0, 48, 40};
    const Case cases[] = {
        {"opaque, whole pixels", 4, 4, 20, 16, {0, 1, 2, 2, 3, 0}, false, {red, red, red, red}, all},
        {"translucent, fractional, other diagonal", 3.3f, 5.7f, 30.55f, 21.49f, {0, 1, 3, 1, 2, 3}, false,
         {half, half, half, half}, all},
        {"reversed winding and order", 2.5f, 2.5f, 17.5f, 9.5f, {3, 2, 1, 1, 0, 3}, false, {half, half, half, half}, all},
        {"clipped and off the frame", -6.2f, 30.1f, 52.7f, 47.0f, {0, 1, 2, 2, 3, 0}, false, {red, red, red, red},
         {1, 2, 45, 36}},
        {"overlapping halves are not a rectangle", 5, 5, 25, 25, {1, 2, 3, 0, 2, 3}, false, {half, half, half, half}, all},
        {"colours varying across", 1.25f, 3.75f, 40.5f, 30.2f, {0, 1, 2, 2, 3, 0}, false,
         {red, {0, 0, 1, 1}, {0, 1, 0, 0.5f}, {0, 1, 1, 0.25f}}, all},
        {"colours not affine", 1.25f, 3.75f, 40.5f, 30.2f, {0, 1, 2, 2, 3, 0}, false,
         {red, red, {0, 1, 0, 0.5f}, red}, all},
        {"textured", 2.6f, 1.4f, 44.2f, 37.9f, {0, 1, 2, 2, 3, 0}, true, {half, half, half, half}, all},
        {"textured, other diagonal", 6.0f, 3.0f, 38.0f, 35.0f, {0, 1, 3, 1, 2, 3}, true,
         {Color::white(), Color::white(), Color::white(), Color::white()}, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RasterVertex quad[4] = {V(c.x0, c.y1, c.colors[0], -0.1f, 0.2f), V(c.x0, c.y0, c.colors[1], -0.1f, 1.3f),
                                      V(c.x1, c.y0, c.colors[2], 0.9f, 1.3f), V(c.x1, c.y1, c.colors[3], 0.9f, 0.2f)};
        RasterState st;
        st.clip = c.clip;
        if (c.textured) {
            st.texture = tex;
            st.bilinear = true;
            st.wrap = TextureWrapMode::Repeat;
        }
        RenderFrame together, apart;
        for (RenderFrame* f : {&together, &apart}) {
            f->Resize(48, 40);
            f->Clear({0.1f, 0.2f, 0.3f, 1});
        }
        RasterStats s1, s2;
        RasterizeTriangles(together, quad, 4, c.idx, 6, st, &s1);
        RasterizeTriangles(apart, quad, 4, c.idx, 3, st, &s2);
        RasterizeTriangles(apart, quad, 4, c.idx + 3, 3, st, &s2);
        EXPECT_EQ(s1.pixels, s2.pixels);
        EXPECT_EQ(s1.triangles, s2.triangles);
        // Textured and shaded pixels may differ by rounding (the second half shares the first
        // half's planes); coverage and solid colours are exact.
        const int tolerance = c.textured || c.colors[0] != c.colors[2] ? 1 : 0;
        int worst = 0, wx = -1, wy = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                const std::uint32_t a = together.row(y)[x], b = apart.row(y)[x];
                for (int k = 0; k < 4; ++k) {
                    const int d = std::abs(static_cast<int>((a >> (8 * k)) & 0xFF) - static_cast<int>((b >> (8 * k)) & 0xFF));
                    if (d > worst)
                        worst = d, wx = x, wy = y;
                }
            }
        EXPECT_LE(worst, tolerance) << "at pixel " << wx << ", " << wy;
    }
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
