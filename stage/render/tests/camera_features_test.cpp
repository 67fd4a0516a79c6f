// Camera features: render textures, post-processing, perspective near-plane clipping, canvas
// scaling and camera canvases.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/renderer.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"

namespace stage {
namespace {

// Draws small scenes headless at 64 by 64 pixels and checks single pixels whose colour shows which
// camera, material or canvas produced them. Each test builds nodes with ColorQuad and OrthoCamera
// or by hand, then calls Draw, which renders the current scene into a fresh frame. Pixel rows
// count from the top, while UI rectangles are placed with y up. The scaler test sets its own
// resolution before it builds its canvas.
class CameraFeaturesTest : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Screen::SetResolution(64, 64);
    }
    RenderFrame Draw()
    {
        RenderFrame f;
        FrameRenderer::Get().Render(f, Screen::width(), Screen::height());
        return f;
    }
    static Ref<Scenode> ColorQuad(const char* name, Color c, int layer = 0)
    {
        Ref<Scenode> n = Scenode::Create(name);
        n->SetLayer(layer);
        Ref<Material> m = Material::Create("Unlit/Color");
        m->SetColor("_Color", c);
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return n;
    }
    // The view is 2 * size units high. With size 1 on 64 rows a unit is 32 pixels, so a quad one
    // unit wide at the origin covers pixels 16 to 47. The local Ref ends here, so callers rely on
    // the scene to keep the node and its camera alive.
    static Camera* OrthoCamera(const char* name, float size)
    {
        Ref<Scenode> n = Scenode::Create(name);
        n->transform()->SetPosition({0, 0, -10});
        Camera* c = n->AddComponent<Camera>().Get();
        c->orthographic = true;
        c->orthographicSize = size;
        c->backgroundColor = Color::black();
        return c;
    }
};

TEST_F(CameraFeaturesTest, ACameraDrawsIntoARenderTextureThatARawImageShows)
{
    // Layer 3 holds a red quad only the texture camera sees.
    Ref<Scenode> red = ColorQuad("red", Color::red(), 3);
    Camera* texCam = OrthoCamera("texCam", 0.5f);
    texCam->cullingMask = 1 << 3;
    Ref<RenderTexture> rt = MakeRef<RenderTexture>(16, 16);
    texCam->SetTargetTexture(rt);
    Camera* screenCam = OrthoCamera("screenCam", 1);
    // Mask 1 selects layer 0 alone, so this camera cannot see the red quad. Red in the screen
    // frame can then only come through the raw image.
    screenCam->cullingMask = 1;
    Ref<Scenode> canvas = Scenode::CreateUI("canvas");
    canvas->AddComponent<Canvas>();
    // The image covers pixels 16 to 47 on both axes, so (32, 32) lies inside it and (4, 4) shows
    // the camera's black background.
    testing::UIChild("raw", canvas->transform(), 16, 16, 32, 32)->AddComponent<RawImage>()->SetTexture(rt);
    RenderFrame f = Draw();
    EXPECT_EQ(rt->frame().GetPixel(8, 8), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(f.GetPixel(32, 32), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(f.GetPixel(4, 4), (Color32{0, 0, 0, 255}));
}

TEST_F(CameraFeaturesTest, PostProcessingRedrawsTheCameraImageThroughItsMaterial)
{
    Ref<Scenode> white = ColorQuad("white", Color::white());
    Camera* cam = OrthoCamera("cam", 1);
    Ref<Material> tint = Material::Create("UI/Default");
    // Only red is halved: 255 * 0.5 = 127.5, which is expected to round to 128, while green and
    // blue keep 255.
    tint->SetColor("_Color", {0.5f, 1, 1, 1});
    cam->postProcessMaterial = tint;
    int calls = 0;
    // The lambda holds a reference to calls, so the counter must outlive every draw made while the
    // callback is set.
    cam->onRenderImage = [&calls](RenderFrame&, const Rect& r) {
        ++calls;
        EXPECT_EQ(r.width, 64);
    };
    RenderFrame f = Draw();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(f.GetPixel(32, 32), (Color32{128, 255, 255, 255}));
    // The corner lies outside the quad, and black multiplied by the tint stays black.
    EXPECT_EQ(f.GetPixel(1, 1), (Color32{0, 0, 0, 255}));
}

TEST_F(CameraFeaturesTest, APerspectiveQuadCrossingTheNearPlaneIsClippedNotDropped)
{
    Ref<Scenode> camObj = Scenode::Create("cam");
    Camera* cam = camObj->AddComponent<Camera>().Get();
    cam->backgroundColor = Color::black();
    // A floor quad from behind the camera to far ahead, below the eye.
    Ref<Scenode> floor = ColorQuad("floor", Color::green());
    // Turned flat, the 20-unit side runs along z from 5 - 10 = -5 to 5 + 10 = 15. The camera stays
    // at the origin, so the quad's triangles have corners on both sides of the near plane.
    floor->transform()->SetPosition({0, -1, 5});
    floor->transform()->SetEulerAngles({90, 0, 0});
    floor->transform()->SetLocalScale({4, 20, 1});
    RenderFrame f = Draw();
    // The lower half shows the floor right to the bottom edge; the upper half is sky.
    EXPECT_EQ(f.GetPixel(32, 63), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(f.GetPixel(32, 40), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(f.GetPixel(32, 10), (Color32{0, 0, 0, 255}));
}

TEST_F(CameraFeaturesTest, TheScalerMatchesTheReferenceResolutionByWidthOrHeight)
{
    // The two ratios to the 80 by 60 reference must differ, 2 by width and 1 by height, or the
    // match setting would have no visible effect.
    Screen::SetResolution(160, 60);
    Ref<Scenode> canvasObj = Scenode::CreateUI("canvas");
    Canvas* canvas = canvasObj->AddComponent<Canvas>().Get();
    CanvasScaler* scaler = canvasObj->AddComponent<CanvasScaler>().Get();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {80, 60};
    scaler->matchWidthOrHeight = 0;  // width: 160 / 80
    testing::UIChild("img", canvasObj->transform(), 0, 0, 10, 10)->AddComponent<Image>();
    // The scaler's settings are plain fields, so the canvases are updated before the scale factor
    // is read, here and after each change below.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    RenderFrame f = Draw();
    EXPECT_EQ(f.GetPixel(19, 59), (Color32{255, 255, 255, 255}));  // 10 units are 20 pixels
    EXPECT_NE(f.GetPixel(21, 59), (Color32{255, 255, 255, 255}));
    scaler->matchWidthOrHeight = 1;  // height: 60 / 60
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    // Halfway between log2(2) = 1 and log2(1) = 0 is 0.5, and 2 to the power 0.5 is 1.41421. A
    // plain average would give 1.5.
    scaler->matchWidthOrHeight = 0.5f;  // the logarithmic average: sqrt(2)
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->scaleFactor(), 1.41421f, 1e-4f);
}

TEST_F(CameraFeaturesTest, ACameraCanvasFillsItsCameraViewportAndDrawsAfterItsWorld)
{
    Camera* cam = OrthoCamera("cam", 1);
    cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    Ref<Scenode> quad = ColorQuad("blue", Color::blue());
    // The half-screen view is 2 units high and 1 wide, so a 10-unit quad fills it with blue, and
    // any red there must have been drawn over the world.
    quad->transform()->SetLocalScale({10, 10, 1});
    Ref<Scenode> canvasObj = Scenode::CreateUI("canvas");
    Canvas* canvas = canvasObj->AddComponent<Canvas>().Get();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(cam);
    canvas->planeDistance = 5;
    // A full-size image: covers the camera's half, over the blue world.
    Ref<Scenode> img = Scenode::CreateUI("img", canvasObj->transform());
    auto* r = static_cast<UIRect*>(img->transform());
    // Anchors at opposite corners with a zero size delta make the image exactly as large as its
    // parent canvas, whatever size the camera's viewport gives it.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    img->AddComponent<Image>()->SetColor(Color::red());
    RenderFrame f = Draw();
    // Column 33 is just inside the viewport, which starts at 32, and (62, 2) is near its top right
    // corner. Together they show that the image is stretched over the whole half.
    EXPECT_EQ(f.GetPixel(33, 32), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(f.GetPixel(62, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(f.GetPixel(10, 32).a, 0);  // no camera draws the left half
    // Drawn again into the same frame without cameras, nothing of the last frame stays.
    cam->SetEnabled(false);
    canvas->SetEnabled(false);
    // The frame still holds the red picture, so alpha 0 afterwards shows that Render clears a
    // reused frame even when no camera draws.
    FrameRenderer::Get().Render(f, 64, 64);
    EXPECT_EQ(f.GetPixel(33, 32).a, 0);
}

} // namespace
} // namespace stage
