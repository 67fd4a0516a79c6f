#pragma once
// Colliders and physics raycasts.
//
// A `Collider` is a shape on a scene object that rays can hit; `BoxCollider` is a box given by
// `center` and `size` in the object's local space (so it turns and scales with the object).
// `Physics::Raycast` finds the first collider a ray meets: enabled colliders on active objects,
// nearest hit first.
//
// Poses are read from the transforms once per frame, at the first query of the frame (and again
// after `Physics::SyncTransforms()` or when a collider is added, removed, enabled, disabled or
// reshaped), so that many rays in one frame share that work: move an object and query in the
// same frame, and call `SyncTransforms` in between. Main thread only.
#include <cstdint>
#include <limits>
#include <vector>

#include "stage/component.h"
#include "stage/render/camera.h"
#include "util/math.h"

namespace stage {

class Collider : public Component {
    STAGE_OBJECT(Collider, Component)
public:
    bool enabled() const noexcept { return isEnabled; }
    void SetEnabled(bool enabled);
    // The collider's box in its object's local space (every shape has one).
    virtual void LocalBox(Vector3& min, Vector3& max) const = 0;

    void CopyFrom(const Component& source) override;

protected:
    Collider() = default;
    void OnAttached() override;
    void OnDetaching() override;
    void OnHierarchyChanged() override;

private:
    bool isEnabled = true;
};

class BoxCollider final : public Collider {
    STAGE_COMPONENT(BoxCollider, Collider)
public:
    BoxCollider() = default;

    Vector3 center() const { return boxCenter; }
    void SetCenter(Vector3 center);
    Vector3 size() const { return boxSize; }
    // Negative extents count as their absolute value.
    void SetSize(Vector3 size);

    void LocalBox(Vector3& min, Vector3& max) const override;
    void CopyFrom(const Component& source) override;

private:
    Vector3 boxCenter{0, 0, 0};
    Vector3 boxSize{1, 1, 1};
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0;
    Scenode* scenode() const { return collider != nullptr ? collider->scenode() : nullptr; }
    Transform* transform() const { return collider != nullptr ? collider->transform() : nullptr; }
};

class Physics {
public:
    // The nearest collider the ray meets within `maxDistance` (the ray's direction need not be
    // of unit length; distances are along the normalised direction). A ray starting inside a
    // box hits it at its origin (distance 0). False when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
    // Every collider the ray meets, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity());
    // Reads every collider's pose again now (after moving objects within a frame).
    static void SyncTransforms();
    // Colliders currently taking hits.
    static int colliderCount();
};

} // namespace stage
