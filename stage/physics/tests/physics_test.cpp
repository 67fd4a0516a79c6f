// Box colliders and raycasts: nearest hit and its point, turned and scaled boxes, what takes
// hits, distance limits and poses read again when objects move.
#include "stage/physics/collider.h"

#include <cmath>

#include "stage/scenode.h"
#include "stage/tests/engine_fixture.h"
#include "stage/transform.h"

namespace stage {
namespace {

class PhysicsTest : public testing::EngineTest {
protected:
    Ref<BoxCollider> Box(const char* name, Vector3 at, Vector3 size = {1, 1, 1})
    {
        Ref<Scenode> n = Scenode::Create(name);
        n->transform()->SetPosition(at);
        Ref<BoxCollider> box = n->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static std::string HitName(const Ray& ray, float maxDistance = INFINITY)
    {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, maxDistance) ? hit.scenode()->name() : "";
    }
};

TEST_F(PhysicsTest, TheNearestBoxIsHitAtItsFrontFace)
{
    Box("far", {0, 0, 20});
    Box("near", {0, 0, 10}, {2, 2, 2});
    Box("aside", {5, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 3}}, hit)); // direction of any length
    EXPECT_EQ(hit.scenode()->name(), "near");
    EXPECT_FLOAT_EQ(hit.distance, 9);
    EXPECT_FLOAT_EQ(hit.point.z, 9);
    auto all = Physics::RaycastAll({{0, 0, 0}, {0, 0, 1}});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].scenode()->name(), "far");
    // Backwards, sideways, beyond the limit, a zero direction: nothing.
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, -1}}), "");
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 1, 0}}), "");
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 1}}, 8.5f), "");
    EXPECT_EQ(HitName({{0, 0, 0}, {0, 0, 0}}), "");
    // From inside a box: hit at the origin.
    ASSERT_TRUE(Physics::Raycast({{0, 0, 10}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.scenode()->name(), "near");
}

TEST_F(PhysicsTest, TurnedAndScaledBoxesAreHitByTheirShapeNotTheirBounds)
{
    Ref<BoxCollider> box = Box("turned", {0, 0, 10}, {2, 2, 2});
    box->transform()->SetRotation(Quaternion::Euler(0, 0, 45));
    // Its bounds reach x = ±1.41; a ray at x = 1.2, y = 1.2 is inside the bounds, outside the
    // turned square.
    EXPECT_EQ(HitName({{1.2f, 1.2f, 0}, {0, 0, 1}}), "");
    EXPECT_EQ(HitName({{1.3f, 0, 0}, {0, 0, 1}}), "turned");
    // Scaled up along x, with an offset centre, in the next frame.
    box->transform()->SetRotation(Quaternion::identity());
    box->transform()->SetLocalScale({3, 1, 1});
    box->SetCenter({1, 0, 0});
    Frames(1);
    EXPECT_EQ(HitName({{5.5f, 0, 0}, {0, 0, 1}}), "turned"); // x 0 … 6
    EXPECT_EQ(HitName({{-0.5f, 0, 0}, {0, 0, 1}}), "");
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOnActiveObjectsTakeHits)
{
    Ref<BoxCollider> front = Box("front", {0, 0, 5});
    Box("back", {0, 0, 10});
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(HitName(ray), "front");
    front->SetEnabled(false);
    EXPECT_EQ(HitName(ray), "back");
    front->SetEnabled(true);
    front->scenode()->SetActive(false);
    EXPECT_EQ(HitName(ray), "back");
    front->scenode()->SetActive(true);
    DestroyImmediate(front.Get());
    EXPECT_EQ(HitName(ray), "back");
    EXPECT_EQ(Physics::colliderCount(), 1);
}

TEST_F(PhysicsTest, MovedObjectsAreSeenNextFrameOrAfterSyncTransforms)
{
    Ref<BoxCollider> box = Box("box", {0, 0, 5});
    Ray ray{{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(HitName(ray), "box");
    box->transform()->SetPosition({10, 0, 5});
    Physics::SyncTransforms();
    EXPECT_EQ(HitName(ray), "");
    box->transform()->SetPosition({0, 0, 5});
    Frames(1);
    EXPECT_EQ(HitName(ray), "box");
}

} // namespace
} // namespace stage
