// Visual effects: after-images baked and faded over real time, the banked flight, attached
// copies and the parameter getters.
#include <gtest/gtest.h>

#include "motion/effects.h"
#include "stage/render/renderer.h"
#include "stage/tests/engine_fixture.h"
#include "stage/time.h"

namespace motion {
namespace {

using stage::Ref;
using stage::Scenode;
using stage::Vector3;

// The fixture's one builder makes a quad skinned to a bone, which the after-image tests hand to
// the component as its renderer. Each test then sets public fields, drives the engine with
// Frames(count, seconds) and reads the component's state back, so most checks hold for an exact
// amount of elapsed time. The draw queue is shared by all tests through a static accessor, so it
// has to be emptied between them.
class EffectsTest : public stage::testing::EngineTest {
protected:
    void TearDown() override
    {
        stage::Graphics::queue().clear();
        EngineTest::TearDown();
    }
    // A character: a quad whose top two vertices follow a bone.
    static Ref<stage::SkinnedMeshRenderer> Character(Scenode* owner, Scenode*& boneOut)
    {
        Ref<Scenode> bone = Scenode::Create("bone", owner->transform());
        Ref<stage::SkinnedMeshRenderer> r = owner->AddComponent<stage::SkinnedMeshRenderer>();
        r->sharedMesh = stage::Mesh::Quad(1, 2);
        r->bones = {Ref<stage::Transform>(bone->transform())};
        // One entry per vertex: -1 leaves the vertex without a bone, 0 picks bones[0].
        r->boneIndices = {-1, -1, 0, 0};
        // Must come after the bones are assigned: the pose at this moment becomes the rest pose,
        // in which a bake returns the shared mesh's own vertices.
        r->BindCurrentPose();
        Ref<stage::Material> m = stage::Material::Create("Unlit/AlphaFade");
        // Deliberately not 1, so a fade that ignored the material's own starting alpha would fail
        // the tests.
        m->SetFloat("_Alpha", 0.8f);
        r->SetSharedMaterial(m);
        boneOut = bone.Get();
        return r;
    }
};

TEST_F(EffectsTest, SkinnedPoseBakesIntoAMesh)
{
    Ref<Scenode> c = Scenode::Create("char");
    Scenode* bone = nullptr;
    Ref<stage::SkinnedMeshRenderer> r = Character(c.Get(), bone);
    stage::Mesh baked;
    r->BakeMesh(baked);
    ASSERT_EQ(baked.vertices.size(), r->sharedMesh->vertices.size());
    for (std::size_t i = 0; i < baked.vertices.size(); ++i)
        EXPECT_EQ(baked.vertices[i], r->sharedMesh->vertices[i]);
    bone->transform()->SetLocalPosition({3, 0, 0});
    // Baking again into the same mesh must replace its vertices, not append to them. With the bone
    // 3 units along x, vertices 0 and 1 stay and vertices 2 and 3 shift by 3.
    r->BakeMesh(baked);
    for (std::size_t i = 0; i < baked.vertices.size(); ++i) {
        const Vector3 shift = r->boneIndices[i] == 0 ? Vector3{3, 0, 0} : Vector3{};
        EXPECT_EQ(baked.vertices[i], r->sharedMesh->vertices[i] + shift) << i;
    }
    EXPECT_EQ(baked.triangles, r->sharedMesh->triangles);
}

// interval 0.2 and life 1: about five after-images live at a time, each fading from its own
// initial "_Alpha" (0.8) to 0 over one second of real time.
TEST_F(EffectsTest, AfterImagesAreBakedEveryIntervalAndFadeInRealTime)
{
    Ref<Scenode> c = Scenode::Create("char");
    // Set before the component is added, because the component already reports the object's layer
    // right after AddComponent.
    c->SetLayer(5);
    Scenode* bone = nullptr;
    Ref<stage::SkinnedMeshRenderer> r = Character(c.Get(), bone);
    Ref<AfterImageEffects> fx = c->AddComponent<AfterImageEffects>();
    EXPECT_EQ(fx->layer, 5);
    fx->SetRenderer(r.Get());
    for (int i = 0; i < 40; ++i) {  // 2 s in frames of 0.05 s
        // Cleared before every frame, so after the loop the queue holds the draws of the last
        // frame alone and its size can be compared with the live list.
        stage::Graphics::queue().clear();
        c->transform()->SetPosition({0.1f * static_cast<float>(i), 0, 0});
        Frames(1, 0.05f);
    }
    // Life 1 / interval 0.2 gives 5; a sixth is allowed because a new image can appear before the
    // oldest one is dropped.
    ASSERT_GE(fx->_list.size(), 5u);
    ASSERT_LE(fx->_list.size(), 6u);
    // Each frame draws every live after-image on the object's layer.
    EXPECT_EQ(stage::Graphics::queue().size(), fx->_list.size());
    for (auto& q : stage::Graphics::queue())
        EXPECT_EQ(q.layer, 5);
    const float now = stage::Time::realtimeSinceStartup();
    for (auto& img : fx->_list) {
        EXPECT_FLOAT_EQ(img.fixedAlpha, 0.8f);
        // Life is 1 second, so the age is also the faded share: at age 0.25 the alpha is 0.8 *
        // 0.75 = 0.6.
        const float age = now - img.startTime;
        EXPECT_NEAR(img.material->GetFloat("_Alpha"), 0.8f * (1 - age), 1e-4f);
        EXPECT_NE(img.material.Get(), r->sharedMaterial().Get());  // its own copy
    }
    // Newer images stand where the character was when they were baked.
    EXPECT_GT(fx->_list.back().matrix.MultiplyPoint3x4({}).x, fx->_list.front().matrix.MultiplyPoint3x4({}).x);

    // Game time stopped: no new after-images, but the live ones still fade out in real time.
    stage::Time::SetTimeScale(0);
    // 25 frames of 0.05 s make 1.25 s of real time, longer than the life of even the newest image.
    Frames(25, 0.05f);
    EXPECT_TRUE(fx->_list.empty());
    stage::Time::SetTimeScale(1);

    // autoDisable stops new ones at once and switches off once the last has faded.
    Frames(10, 0.05f);
    ASSERT_FALSE(fx->_list.empty());
    fx->autoDisable = true;
    const std::size_t live = fx->_list.size();
    Frames(1, 0.05f);
    EXPECT_LE(fx->_list.size(), live);
    // Up to 1.5 s, enough for the youngest image to live out its 1 second; the loop ends early
    // once the component disables itself.
    for (int i = 0; i < 30 && fx->enabled(); ++i)
        Frames(1, 0.05f);
    EXPECT_FALSE(fx->enabled());
    EXPECT_TRUE(fx->_list.empty());
}

TEST_F(EffectsTest, AfterImageFadeFollowsTheCurveAndDisableDestroysThem)
{
    Ref<Scenode> c = Scenode::Create("char");
    Scenode* bone = nullptr;
    Ref<stage::SkinnedMeshRenderer> r = Character(c.Get(), bone);
    Ref<AfterImageEffects> fx = c->AddComponent<AfterImageEffects>();
    fx->SetRenderer(r.Get());
    // The curve gives the share of alpha already lost, so a flat 0 keeps the initial 0.8.
    fx->animationCurve = stage::MakeRef<stage::AnimationCurve>(
        std::vector<stage::Keyframe>{{0, 0, 0, 0}, {1, 0, 0, 0}});  // never fades
    Frames(10, 0.05f);
    ASSERT_FALSE(fx->_list.empty());
    for (auto& img : fx->_list)
        EXPECT_FLOAT_EQ(img.material->GetFloat("_Alpha"), 0.8f);
    // Held past the list's clearing, to show that disabling destroys the mesh itself and does not
    // merely drop the list's reference to it.
    Ref<stage::Mesh> mesh = fx->_list.front().mesh;
    fx->SetEnabled(false);
    EXPECT_TRUE(fx->_list.empty());
    EXPECT_TRUE(mesh->IsDestroyed());
}

TEST_F(EffectsTest, BesizerBanksAtLaunchWithinTheLimitAndArrivesOnce)
{
    const struct {
        float angelmodu, bank;
    } cases[] = {{30, 30}, {60, 42}, {-60, -42}};
    // The launch bank equals angelmodu up to a limit of 42 degrees either way: 30 stays 30, while
    // 60 and -60 become 42 and -42.
    for (const auto& k : cases) {
        Ref<Scenode> target = Scenode::Create("target");
        target->transform()->SetPosition({30, 0, 0});
        Ref<Scenode> bird = Scenode::Create("bird");
        Ref<Besizer> b = bird->AddComponent<Besizer>();
        b->target = target;
        b->angelmodu = k.angelmodu;
        int arrived = 0;
        b->onFinished = [&] { ++arrived; };
        b->Play();  // the first step runs now
        EXPECT_FLOAT_EQ(b->distanceToTarget, 30.0f);
        EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), bird->transform()->right(), Vector3::forward()), k.bank, 1e-3f)
            << k.angelmodu;
        float maxDistance = 0;
        // Capped at 2000 steps of 0.02 s, or 40 s, so a flight that never arrives fails the check
        // below instead of hanging the test.
        for (int i = 0; i < 2000 && b->move; ++i) {
            Frames(1, 0.02f);
            maxDistance = std::max(maxDistance, Vector3::Distance(bird->transform()->position(), {}));
            if (i == 100)
                target->transform()->SetPosition({30, 5, 0});  // a moving target is followed
        }
        EXPECT_FALSE(b->move);
        EXPECT_EQ(arrived, 1);
        EXPECT_LT(Vector3::Distance(bird->transform()->position(), target->transform()->position()), 0.1f);
        // Extra frames after arrival, to catch a callback that fires again.
        Frames(3);
        EXPECT_EQ(arrived, 1);
        target->DestroyNow();
        bird->DestroyNow();
    }
}

TEST_F(EffectsTest, LinkedObjectLoaderAttachesACopyAtTheOrigin)
{
    std::string error;
    Ref<stage::ObjectTemplate> t = stage::ObjectTemplate::Parse("template 1\nobject Glow\nend\n", error);
    ASSERT_TRUE(t) << error;
    Ref<Scenode> host = Scenode::Create("host");
    // Inactive while the component is added, so that source is set before activation makes the
    // copy; the copy is expected at once, without a frame in between.
    host->SetActive(false);
    Ref<LinkedObjectLoader> l = host->AddComponent<LinkedObjectLoader>();
    l->source = t;
    host->SetActive(true);
    ASSERT_TRUE(l->clonedObj);
    EXPECT_EQ(l->clonedObj->transform()->parent(), host->transform());
    EXPECT_EQ(l->clonedObj->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(l->clonedObj->transform()->localScale(), Vector3::one());
}

TEST_F(EffectsTest, SpecialAnimationPlayerGettersNeverFail)
{
    Ref<Scenode> go = Scenode::Create("player");
    Ref<SpecialAnimationPlayer> p = go->AddComponent<SpecialAnimationPlayer>();
    // No parameters are set yet, so even index 0 is out of range and yields the default.
    EXPECT_EQ(p->GetFloat(0), 0.0f);
    EXPECT_EQ(p->GetString(0), "");
    // Covers a plain number, text that does not parse and so reads as 0, and an exponent form
    // worth -2000. Indices 5 and -1 then check both sides of the range.
    p->funcParams = {"1.5", "abc", "-2e3"};
    EXPECT_DOUBLE_EQ(p->GetDouble(0), 1.5);
    EXPECT_FLOAT_EQ(p->GetFloat(2), -2000.0f);
    EXPECT_EQ(p->GetFloat(1), 0.0f);
    EXPECT_EQ(p->GetFloat(5), 0.0f);
    EXPECT_EQ(p->GetFloat(-1), 0.0f);
    EXPECT_EQ(p->GetString(1), "abc");
    EXPECT_EQ(p->GetString(5), "");
}

} // namespace
} // namespace motion

namespace motion {
namespace {

// Without the resource server's table the path is unknown: the load fails with the warning and
// nothing is attached.
TEST_F(EffectsTest, EffectBinderWarnsAndAttachesNothingWhenTheLoadFails)
{
    // Created before the binder runs, so the warning from the failed load is captured.
    stage::testing::LogCapture log;
    Ref<Scenode> host = Scenode::Create("binder");
    Ref<Scenode> a = Scenode::Create("anchorA");
    Ref<Scenode> b = Scenode::Create("anchorB");
    Ref<EffectBinder> eb = host->AddComponent<EffectBinder>();
    eb->effectT = {a, b};
    eb->effectPath = {"effects/no_such_effect.ab"};
    Frames(2);
    // Matched by its text, so rewording the binder's warning means changing this line too.
    EXPECT_TRUE(log.Contains("加载绑定物件失败："));
    EXPECT_EQ(a->transform()->childCount(), 0u);
    EXPECT_EQ(b->transform()->childCount(), 0u);
    host->DestroyNow();
}

} // namespace
} // namespace motion
