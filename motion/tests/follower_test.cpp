// Followers and camera shake: map bounds from the camera's size, shake quarters, following
// across two cameras, trailing children, particle heading and emission, the camera effect.
#include <gtest/gtest.h>

#include "motion/followers.h"
#include "stage/application.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/renderer.h"
#include "stage/tests/engine_fixture.h"

namespace motion {
namespace {

using stage::Ref;
using stage::Scenode;
using stage::Vector3;

class FollowerTest : public stage::testing::EngineTest {
protected:
    static stage::Camera* OrthoCamera(const char* name, float size, int w, int h, bool main = false)
    {
        Ref<Scenode> n = Scenode::Create(name);
        if (main)
            n->SetTag("MainCamera");
        n->transform()->SetPosition({0, 0, -10});
        stage::Camera* c = n->AddComponent<stage::Camera>().Get();
        c->orthographic = true;
        c->orthographicSize = size;
        c->SetTargetTexture(stage::MakeRef<stage::RenderTexture>(w, h));
        return c;
    }
};

// 320 × 240 pixels at orthographic size 5: k = 120 / 5 = 24 pixels a unit, halfW = 160 / 24,
// fullH = 240 / 24 = 10.
TEST_F(FollowerTest, UnitFollowerKeepsTheViewInsideTheMap)
{
    stage::Camera* cam = OrthoCamera("cam", 5, 320, 240, true);
    Ref<Scenode> unit = Scenode::Create("unit");
    Ref<UnitFollower> f = cam->scenode()->AddComponent<UnitFollower>();
    ASSERT_EQ(f->cacheCamera.Get(), cam);
    f->SetTarget(unit.Get());
    const float halfW = 160.0f / 24.0f;
    const struct {
        float bw, bh;
        Vector3 unit;
        float x, z;
    } cases[] = {
        {40, 30, {20, 3, 15}, 20, 15},               // inside: unchanged
        {40, 30, {2, 0, 3}, halfW, 10},              // bottom left corner
        {40, 30, {39, 0, 29}, 40 - halfW, 20},       // top right corner
        {10, 30, {8, 0, 15}, 10 - halfW, 15},        // map narrower than the view, right half
        {10, 30, {5, 0, 15}, halfW, 15},             // ... left of halfW
        {0, 30, {-50, 0, -50}, -50, -50},            // bounds off without a width
    };
    for (const auto& c : cases) {
        f->boundaryWidth = c.bw;
        f->boundaryHeight = c.bh;
        unit->transform()->SetPosition(c.unit);
        Frames(1);
        const Vector3 p = cam->transform()->position();
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.unit.x << "," << c.unit.z;
        EXPECT_NEAR(p.z, c.z, 1e-4f) << c.unit.x << "," << c.unit.z;
        EXPECT_FLOAT_EQ(p.y, c.unit.y);
    }
    // yOffset moves along z before the bounds apply.
    f->boundaryWidth = 0;
    f->yOffset = 2;
    unit->transform()->SetPosition({1, 0, 1});
    Frames(1);
    EXPECT_FLOAT_EQ(cam->transform()->position().z, 3.0f);
}

// quakeTime 0.5 and quakeCount 2 give quarters of 1/16 s; frames of 1/32 s sample each quarter at
// its start and middle. The step flips on the 2nd and 4th quarter opening and the amplitude
// shrinks with the time left.
TEST_F(FollowerTest, ShakeSwingsInQuarterCyclesAlongZForUp)
{
    Ref<Scenode> camObj = Scenode::Create("cam");
    Ref<Scenode> unit = Scenode::Create("unit");
    unit->transform()->SetPosition({20, 0, 15});
    Ref<UnitFollower> f = camObj->AddComponent<UnitFollower>();
    f->SetTarget(unit.Get());
    f->Shake(QuakeDirection::Up, 1.0f, 0.5f, 2);
    EXPECT_FLOAT_EQ(f->quakeFrmae, 0.0625f);
    const float want[] = {0, 0.5f, 1, 0.5625f, 0.125f, -0.25f};
    for (float w : want) {
        Frames(1, 1.0f / 32);
        const Vector3 p = camObj->transform()->position();
        EXPECT_NEAR(p.z - 15, w, 1e-5f);
        EXPECT_FLOAT_EQ(p.x, 20.0f);
    }
    Frames(12, 1.0f / 32);  // the shake time runs out
    EXPECT_EQ(camObj->transform()->position(), Vector3(20, 0, 15));

    // RightDown steps along (1, 0, -1).
    f->Shake(QuakeDirection::RightDown, 2.0f, 0.5f, 2);
    Frames(2, 1.0f / 32);
    const Vector3 p = camObj->transform()->position();
    EXPECT_NEAR(p.x - 20, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z - 15, -1.0f, 1e-5f);
}

// A world object followed by a UI element: world camera at 24 pixels a unit, UI camera at one
// pixel a unit, both 320 × 240.
TEST_F(FollowerTest, TransformFollowerConvertsBetweenTwoCameras)
{
    stage::Camera* world = OrthoCamera("world", 5, 320, 240);
    stage::Camera* ui = OrthoCamera("ui", 120, 320, 240);
    ui->transform()->SetPosition({0, 0, -10});
    Ref<Scenode> unit = Scenode::Create("unit");
    unit->transform()->SetPosition({1, 0.5f, 0});
    Ref<Scenode> label = Scenode::Create("label");
    label->transform()->SetPosition({0, 7, 0});
    Ref<TransformFollower> f = label->AddComponent<TransformFollower>();
    f->target = unit;
    f->offset = {0, 0.5f, 0};
    f->ForceUpdate();
    EXPECT_EQ(label->transform()->position(), Vector3(1, 1, 0));  // without cameras: target + offset
    f->selfCamera = Ref<stage::Camera>(ui);
    f->targetCamera = Ref<stage::Camera>(world);
    Frames(1);
    Vector3 p = label->transform()->position();
    EXPECT_NEAR(p.x, 24.0f, 1e-3f);
    EXPECT_NEAR(p.y, 24.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    f->ignoreY = true;
    f->ForceUpdate();
    p = label->transform()->position();
    EXPECT_NEAR(p.x, 24.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);  // height 0, not the previous height
}

TEST_F(FollowerTest, LagPositionTrailsItsParentAndSnapsOnReposition)
{
    Ref<Scenode> parent = Scenode::Create("parent");
    Ref<Scenode> child = Scenode::Create("child", parent->transform());
    child->transform()->SetLocalPosition({0, 1, 0});
    Ref<LagPosition> lag = child->AddComponent<LagPosition>();
    Frames(1);
    parent->transform()->SetPosition({10, 0, 0});
    Frames(1, 0.02f);  // 10 a second × 0.02 = a fifth of the way
    EXPECT_NEAR(child->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(child->transform()->position().y, 1.0f, 1e-4f);
    Frames(1, 0.02f);
    EXPECT_NEAR(child->transform()->position().x, 3.6f, 1e-4f);
    child->SendMessage("OnRepositionEnd");
    EXPECT_NEAR(child->transform()->position().x, 10.0f, 1e-4f);
}

TEST_F(FollowerTest, ParticleFollowerTurnsWithTheTargetAndEmitsOnlyWhileItMoves)
{
    Ref<Scenode> fx = Scenode::Create("fx");
    Ref<Scenode> sub = Scenode::Create("sub", fx->transform());
    Ref<stage::ParticleSystem> ps = fx->AddComponent<stage::ParticleSystem>();
    Ref<stage::ParticleSystem> ps2 = sub->AddComponent<stage::ParticleSystem>();
    Ref<ParticleFollower> f = fx->AddComponent<ParticleFollower>();
    EXPECT_TRUE(ps->main.startRotation3D);
    ps->emission.rateOverTime = 500;
    Ref<Scenode> unit = Scenode::Create("unit");
    unit->transform()->SetLocalEulerAngles({0, 90, 0});
    f->SetTarget(unit.Get());
    unit->transform()->SetPosition({1, 0, 0});
    Frames(1);
    EXPECT_NEAR(ps->main.startRotationY, 3.1415927f / 2, 1e-4f);
    EXPECT_TRUE(ps->emission.enabled);
    Frames(1);  // stood still for a frame
    EXPECT_FALSE(ps->emission.enabled);
    EXPECT_FALSE(ps2->emission.enabled);
    unit->transform()->SetPosition({2, 0, 0});
    Frames(1);
    EXPECT_TRUE(ps->emission.enabled);
    EXPECT_TRUE(ps2->emission.enabled);
    EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(FollowerTest, ParticleFollowerWithoutASystemLogsOnceAndDoesNothing)
{
    stage::testing::LogCapture log;
    Ref<Scenode> fx = Scenode::Create("bare");
    Ref<ParticleFollower> f = fx->AddComponent<ParticleFollower>();
    Ref<Scenode> unit = Scenode::Create("unit");
    f->SetTarget(unit.Get());
    Frames(3);
    unit->transform()->SetPosition({3, 0, 0});
    Frames(3);
    EXPECT_EQ(log.Count(stage::LogType::Warning), 1);
    EXPECT_TRUE(log.Contains("no particle system"));
}

TEST_F(FollowerTest, CameraEffectPassesThroughWithoutAMaterialAndTintsWithOne)
{
    stage::Screen::SetResolution(32, 32);
    Ref<Scenode> quad = Scenode::Create("quad");
    Ref<stage::Material> white = stage::Material::Create("Unlit/Color");
    white->SetColor("_Color", stage::Color::white());
    quad->AddComponent<stage::MeshRenderer>()->SetSharedMaterial(white);
    Ref<Scenode> camObj = Scenode::Create("cam");
    camObj->transform()->SetPosition({0, 0, -10});
    stage::Camera* cam = camObj->AddComponent<stage::Camera>().Get();
    cam->orthographic = true;
    cam->orthographicSize = 0.25f;
    Ref<CameraEffect> fx = camObj->AddComponent<CameraEffect>();
    EXPECT_FALSE(fx->enabled());  // scripts switch it on
    int calls = 0;
    fx->onRenderer = [&] { ++calls; };
    fx->SetEnabled(true);
    auto draw = [] {
        stage::RenderFrame f;
        stage::FrameRenderer::Get().Render(f, 32, 32);
        return f.GetPixel(16, 16);
    };
    Frames(1);
    EXPECT_EQ(draw(), (stage::Color32{255, 255, 255, 255}));
    EXPECT_EQ(calls, 0);
    Ref<stage::Material> tint = stage::Material::Create("UI/Default");
    tint->SetColor("_Color", {1, 0.5f, 0.5f, 1});
    fx->material = tint;
    Frames(1);
    EXPECT_EQ(draw(), (stage::Color32{255, 128, 128, 255}));
    EXPECT_EQ(calls, 1);
    fx->SetEnabled(false);
    EXPECT_EQ(draw(), (stage::Color32{255, 255, 255, 255}));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace motion
