// The animator's layer states, the particle simulation and the navigation-mesh query.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/anim/animator.h"
#include "stage/anim/nav_mesh.h"
#include "stage/anim/particle_system.h"
#include "stage/render/renderer.h"
#include "stage/tests/engine_fixture.h"

namespace stage {
namespace {

class AnimFacilitiesTest : public testing::EngineTest {
protected:
    void TearDown() override
    {
        Graphics::queue().clear();
        NavMesh::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(AnimFacilitiesTest, AnimatorKeepsTheCurrentStatePerLayer)
{
    Ref<Scenode> n = Scenode::Create("char");
    Ref<Animator> a = n->AddComponent<Animator>();
    EXPECT_FALSE(a->IsPlaying(0));
    EXPECT_TRUE(a->Play("attack", 1, 0, 0.5f, false));
    EXPECT_TRUE(a->Play("walk", 0, 0, 1.0f, true));
    EXPECT_FALSE(a->Play("bad", -1));
    EXPECT_EQ(a->layerCount(), 2);
    Frames(10, 0.02f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("attack"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.4f, 1e-4f);
    EXPECT_TRUE(a->IsPlaying(1));
    Frames(20, 0.02f);
    EXPECT_FALSE(a->IsPlaying(1));  // a one-shot state past its end
    EXPECT_TRUE(a->IsPlaying(0));   // a looping one never ends
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(7).name, "");
}

TEST_F(AnimFacilitiesTest, ParticlesEmitAtTheirRateMoveAndDieAndEmissionSwitches)
{
    Ref<Scenode> n = Scenode::Create("fx");
    Ref<ParticleSystem> ps = n->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 50;
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeed = 2;
    EXPECT_TRUE(ps->isPlaying());
    Frames(10, 0.02f);  // 0.2 s: ten particles
    EXPECT_EQ(ps->particleCount(), 10);
    for (const auto& p : ps->liveParticles())
        EXPECT_NEAR(p.position.magnitude(), p.age * 2, 1e-3f);
    EXPECT_FALSE(Graphics::queue().empty());  // drawn as one mesh a frame
    ps->emission.enabled = false;
    Frames(30, 0.02f);  // everything alive has died, nothing new
    EXPECT_EQ(ps->particleCount(), 0);
    ps->emission.enabled = true;
    ps->main.startRotation3D = true;
    ps->main.startRotationY = 3.1415927f / 2;  // turns the start direction from +z to +x
    Frames(5, 0.02f);
    ASSERT_GT(ps->particleCount(), 0);
    for (const auto& p : ps->liveParticles())
        EXPECT_GT(p.velocity.x, 1.5f);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(AnimFacilitiesTest, AParticleRendererDrawsTheParticlesInItsObjectsSpaceInsteadOfTheQueue)
{
    Ref<Scenode> n = Scenode::Create("fx");
    n->transform()->SetPosition({5, 0, 0});
    Ref<ParticleSystem> ps = n->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 50;
    ps->main.startSpeed = 0;
    Ref<ParticleRenderer> r = n->AddComponent<ParticleRenderer>();
    Frames(10, 0.02f);
    ASSERT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(Graphics::queue().empty());  // the renderer draws them, not the mesh queue
    EXPECT_TRUE(r->sharedMaterial());         // the vertex-colour default it was given
    std::vector<MeshVertex> verts;
    std::vector<int> indices;
    r->BuildGeometry(verts, indices);
    ASSERT_EQ(verts.size(), 40u);
    EXPECT_EQ(indices.size(), 60u);
    // Particles sit at the emitter (world x = 5): local x within half a size of 0.
    for (const MeshVertex& v : verts)
        EXPECT_LE(std::abs(v.position.x), ps->main.startSize * 0.5f + 1e-4f);
    EXPECT_NEAR(r->bounds().center.x, 5, 1e-3f);
    // Disabled, the system draws itself again.
    r->SetEnabled(false);
    Frames(1, 0.02f);
    EXPECT_FALSE(Graphics::queue().empty());
}

TEST_F(AnimFacilitiesTest, NavMeshAnswersNoMeshUntilGivenOneThenTheNearestPoint)
{
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({1, 0, 1}, hit, 5, NavMesh::AllAreas));
    NavMesh::SetWalkableTriangles({{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {1, 1}});  // trailing partial ignored
    EXPECT_TRUE(NavMesh::SamplePosition({1, 3, 1}, hit, 5, NavMesh::AllAreas));
    EXPECT_EQ(hit.position, Vector3(1, 0, 1));
    EXPECT_FLOAT_EQ(hit.distance, 3);
    EXPECT_TRUE(NavMesh::SamplePosition({-2, 0, 5}, hit, 5, NavMesh::AllAreas));
    EXPECT_EQ(hit.position, Vector3(0, 0, 5));
    EXPECT_FALSE(NavMesh::SamplePosition({20, 0, 20}, hit, 5, NavMesh::AllAreas));
}

} // namespace
} // namespace stage
