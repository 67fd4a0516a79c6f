#include "stage/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/transform.h"

namespace stage {

namespace {

// The pose of one collider as the queries of a frame see it.
struct Pose {
    Collider* collider;
    Vector3 worldMin, worldMax;     // bounding box in world space (quick rejection)
    Vector3 localMin, localMax;     // the box in its object's local space
    Matrix4x4 worldToLocal;
    bool axisAligned;               // world box equals the shape: no local test needed
};

struct Registry {
    std::vector<Collider*> colliders; // attached, in attachment order
    std::vector<Pose> poses;          // those taking hits, built by Sync
    int syncedFrame = -1;
    bool dirty = true;
};

Registry& registry()
{
    static Registry r;
    return r;
}

bool TakesHits(const Collider& c)
{
    return c.enabled() && !c.IsDestroyed() && c.scenode() != nullptr && c.scenode()->activeInHierarchy();
}

void Sync()
{
    Registry& r = registry();
    r.poses.clear();
    for (Collider* c : r.colliders) {
        if (!TakesHits(*c))
            continue;
        Pose p{};
        p.collider = c;
        c->LocalBox(p.localMin, p.localMax);
        Matrix4x4 toWorld = c->transform()->localToWorldMatrix();
        p.worldToLocal = toWorld.inverse();
        // World bounds: the eight corners through the transform.
        Vector3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{(i & 1) ? p.localMax.x : p.localMin.x, (i & 2) ? p.localMax.y : p.localMin.y,
                           (i & 4) ? p.localMax.z : p.localMin.z};
            Vector3 w = toWorld.MultiplyPoint3x4(corner);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
        p.worldMin = lo;
        p.worldMax = hi;
        // No rotation or shear: the linear part is diagonal, so the world box is the shape.
        p.axisAligned = toWorld(0, 1) == 0 && toWorld(0, 2) == 0 && toWorld(1, 0) == 0 && toWorld(1, 2) == 0 &&
                        toWorld(2, 0) == 0 && toWorld(2, 1) == 0;
        r.poses.push_back(p);
    }
    r.syncedFrame = Time::frameCount();
    r.dirty = false;
}

void EnsureSynced()
{
    Registry& r = registry();
    if (r.dirty || r.syncedFrame != Time::frameCount())
        Sync();
}

void MarkDirty() { registry().dirty = true; }

// Slab test of origin + t * invDir⁻¹ against [lo, hi]: the entry distance in `t`, clamped to 0
// for an origin inside. Division by a zero component gives ±infinity, which the comparisons
// handle (an origin exactly on a slab plane of a parallel ray counts as inside).
inline bool Slab(const Vector3& o, const Vector3& inv, const Vector3& lo, const Vector3& hi, float maxT, float& t)
{
    float t1 = (lo.x - o.x) * inv.x, t2 = (hi.x - o.x) * inv.x;
    float tmin = std::min(t1, t2), tmax = std::max(t1, t2);
    t1 = (lo.y - o.y) * inv.y;
    t2 = (hi.y - o.y) * inv.y;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    t1 = (lo.z - o.z) * inv.z;
    t2 = (hi.z - o.z) * inv.z;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
    // NaN (0 × infinity on a boundary) fails every comparison and so counts as a miss.
    if (!(tmax >= std::max(tmin, 0.0f)) || !(tmin <= maxT))
        return false;
    t = std::max(tmin, 0.0f);
    return true;
}

inline Vector3 Inverse(const Vector3& d) { return {1.0f / d.x, 1.0f / d.y, 1.0f / d.z}; }

// Exact test of one pose; the distance along the unit world direction.
bool HitPose(const Pose& p, const Vector3& origin, const Vector3& inv, const Vector3& dir, float maxT, float& t)
{
    if (!Slab(origin, inv, p.worldMin, p.worldMax, maxT, t))
        return false;
    if (p.axisAligned)
        return true;
    // An affine map keeps the ray parameter: t in local space is t in world space.
    Vector3 lo = p.worldToLocal.MultiplyPoint3x4(origin);
    Vector3 ld = p.worldToLocal.MultiplyVector(dir);
    return Slab(lo, Inverse(ld), p.localMin, p.localMax, maxT, t);
}

template <class Visit>
void Cast(const Ray& ray, float maxDistance, Visit visit)
{
    float len = ray.direction.magnitude();
    if (!(len > 0) || !std::isfinite(len))
        return;
    EnsureSynced();
    Vector3 dir = ray.direction / len;
    Vector3 inv = Inverse(dir);
    for (const Pose& p : registry().poses) {
        float t;
        if (HitPose(p, ray.origin, inv, dir, maxDistance, t))
            visit(p, t, dir);
    }
}

} // namespace

void Collider::SetEnabled(bool enabled)
{
    if (isEnabled != enabled)
        MarkDirty();
    isEnabled = enabled;
}

void Collider::CopyFrom(const Component& source)
{
    Component::CopyFrom(source);
    SetEnabled(static_cast<const Collider&>(source).isEnabled);
}

void Collider::OnAttached()
{
    registry().colliders.push_back(this);
    MarkDirty();
}

void Collider::OnDetaching()
{
    auto& list = registry().colliders;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    MarkDirty();
}

void Collider::OnHierarchyChanged() { MarkDirty(); }

void BoxCollider::SetCenter(Vector3 center)
{
    boxCenter = center;
    MarkDirty();
}

void BoxCollider::SetSize(Vector3 size)
{
    boxSize = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    MarkDirty();
}

void BoxCollider::LocalBox(Vector3& min, Vector3& max) const
{
    Vector3 half = boxSize * 0.5f;
    min = boxCenter - half;
    max = boxCenter + half;
}

void BoxCollider::CopyFrom(const Component& source)
{
    Collider::CopyFrom(source);
    const auto& s = static_cast<const BoxCollider&>(source);
    SetCenter(s.boxCenter);
    SetSize(s.boxSize);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance)
{
    bool found = false;
    float best = maxDistance;
    Cast(ray, maxDistance, [&](const Pose& p, float t, const Vector3& dir) {
        if (!found || t < best) {
            found = true;
            best = t;
            hit.collider = p.collider;
            hit.distance = t;
            hit.point = ray.origin + dir * t;
        }
    });
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance)
{
    std::vector<RaycastHit> hits;
    Cast(ray, maxDistance, [&](const Pose& p, float t, const Vector3& dir) {
        hits.push_back({p.collider, ray.origin + dir * t, t});
    });
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

void Physics::SyncTransforms() { Sync(); }

int Physics::colliderCount()
{
    EnsureSynced();
    return static_cast<int>(registry().poses.size());
}

} // namespace stage
