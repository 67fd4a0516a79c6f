#pragma once
// The drawing engine's test scene: a textured quad seen by an orthographic camera, and an overlay
// canvas holding an image, a raw image with a UV rectangle, two texts (several lines, two
// alignments, one Chinese line), an image filled radially to one half, a canvas group at half
// alpha and a masked child. Used by the golden-image tests, the benchmark and the docs picture.
#include <cstdint>
#include <vector>

#include "stage/render/camera.h"
#include "stage/render/renderer.h"
#include "stage/scenode.h"
#include "stage/texture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"
#include "stage/ui/text.h"

namespace stage::testing {

inline constexpr int SCENE_WIDTH = 320;
inline constexpr int SCENE_HEIGHT = 240;

// A w x h texture of two-colour squares of `cell` pixels.
inline Ref<Texture2D> CheckerTexture(int w, int h, int cell, Color32 a, Color32 b)
{
    Ref<Texture2D> t = MakeRef<Texture2D>(w, h, TextureFormat::RGBA32);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 c = ((x / cell) + (y / cell)) % 2 ? a : b;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    t->SetPixels(px);
    return t;
}

// Red rising to the right, green rising to the top (bottom row last in memory order).
inline Ref<Texture2D> GradientTexture(int w, int h)
{
    Ref<Texture2D> t = MakeRef<Texture2D>(w, h, TextureFormat::RGB24);
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>((h - 1 - y) * 255 / (h - 1));
            p[2] = 96;
        }
    t->SetPixels(px);
    return t;
}

// A UI object under `parent` with its rectangle's lower-left corner at (x, y) of the parent's
// lower-left, of size w x h.
inline Ref<Scenode> UIChild(const char* name, Transform* parent, float x, float y, float w, float h)
{
    Ref<Scenode> n = Scenode::CreateUI(name, parent);
    auto* r = static_cast<UIRect*>(n->transform());
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetPivot({0, 0});
    r->SetSizeDelta({w, h});
    r->SetAnchoredPosition({x, y});
    return n;
}

struct TestScene {
    Ref<Scenode> cameraObject;
    Camera* camera = nullptr;
    Ref<Scenode> quad;
    Ref<Scenode> canvasObject;
    Canvas* canvas = nullptr;
    Image* panel = nullptr;
    RawImage* raw = nullptr;
    Text* leftText = nullptr;
    Text* rightText = nullptr;
    Image* filled = nullptr;
    CanvasGroup* group = nullptr;
    Image* groupImage = nullptr;
    Image* maskedChild = nullptr;
    Rect filledRect;  // screen pixels, y up

    static TestScene Build()
    {
        TestScene s;
        s.cameraObject = Scenode::Create("Main Camera");
        s.cameraObject->SetTag("MainCamera");
        s.cameraObject->transform()->SetPosition({0, 0, -10});
        s.camera = s.cameraObject->AddComponent<Camera>().Get();
        s.camera->orthographic = true;
        s.camera->orthographicSize = 1.2f;
        s.camera->backgroundColor = {0.10f, 0.12f, 0.20f, 1};

        s.quad = Scenode::Create("Quad");
        s.quad->transform()->SetLocalScale({1.3f, 1.3f, 1});
        s.quad->transform()->SetEulerAngles({0, 0, 20});
        s.quad->transform()->SetPosition({0.35f, -0.15f, 0});
        Ref<MeshRenderer> mr = s.quad->AddComponent<MeshRenderer>();
        Ref<Material> mat = Material::Create("Unlit/Texture");
        Ref<Texture2D> checker = CheckerTexture(16, 16, 4, {240, 200, 60, 255}, {60, 140, 220, 255});
        checker->filterMode = FilterMode::Point;
        mat->SetMainTexture(checker);
        mr->SetSharedMaterial(mat);

        s.canvasObject = Scenode::CreateUI("Canvas");
        s.canvas = s.canvasObject->AddComponent<Canvas>().Get();
        Transform* root = s.canvasObject->transform();

        Ref<Scenode> panel = UIChild("Panel", root, 8, 160, 100, 72);
        s.panel = panel->AddComponent<Image>().Get();
        s.panel->SetColor({0.85f, 0.25f, 0.30f, 1});

        Ref<Scenode> raw = UIChild("Raw", root, 116, 160, 72, 72);
        s.raw = raw->AddComponent<RawImage>().Get();
        Ref<Texture2D> gradient = GradientTexture(32, 32);
        s.raw->SetTexture(gradient);
        s.raw->SetUvRect({0.25f, 0.25f, 0.5f, 0.5f});

        Ref<Scenode> left = UIChild("TextLeft", root, 8, 8, 150, 80);
        s.leftText = left->AddComponent<Text>().Get();
        s.leftText->SetFontSize(14);
        s.leftText->SetText("Quvane host\nsecond line\n中文显示测试");
        s.leftText->SetColor({1, 1, 1, 1});
        s.leftText->SetAlignment(TextAnchor::UpperLeft);

        Ref<Scenode> right = UIChild("TextRight", root, 170, 8, 142, 80);
        s.rightText = right->AddComponent<Text>().Get();
        s.rightText->SetFontSize(13);
        s.rightText->SetText("right aligned\nlower right");
        s.rightText->SetColor({1, 0.9f, 0.4f, 1});
        s.rightText->SetAlignment(TextAnchor::LowerRight);

        Ref<Scenode> filled = UIChild("Filled", root, 196, 160, 56, 56);
        s.filled = filled->AddComponent<Image>().Get();
        s.filled->SetColor({0.3f, 0.9f, 0.4f, 1});
        s.filled->SetType(Image::Type::Filled);
        s.filled->SetFillMethod(Image::FillMethod::Radial360);
        s.filled->SetFillAmount(0.5f);
        s.filledRect = {196, 160, 56, 56};

        Ref<Scenode> group = UIChild("Group", root, 258, 160, 56, 72);
        s.group = group->AddComponent<CanvasGroup>().Get();
        s.group->alpha = 0.5f;
        Ref<Scenode> groupImage = UIChild("GroupImage", group->transform(), 0, 0, 56, 72);
        s.groupImage = groupImage->AddComponent<Image>().Get();
        s.groupImage->SetColor({1, 1, 1, 1});

        Ref<Scenode> mask = UIChild("Mask", root, 8, 96, 60, 56);
        mask->AddComponent<RectMask2D>();
        Ref<Scenode> child = UIChild("MaskedChild", mask->transform(), 30, -20, 80, 50);
        s.maskedChild = child->AddComponent<Image>().Get();
        s.maskedChild->SetColor({0.6f, 0.4f, 1.0f, 1});
        return s;
    }
};

} // namespace stage::testing
