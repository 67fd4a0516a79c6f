/*
 * Converts between screen points and points on a UI rectangle by casting a ray through the screen
 * point and intersecting it with the rectangle's plane. The hit test builds on the local-point
 * conversion, which builds on the world-point one, so a missed plane comes back as false through
 * the whole chain. A null camera means that world x and y are already screen pixels. The functions
 * keep no state between calls.
 */
#include "stage/ui/rect_transform_utility.h"

#include <cmath>

#include "stage/transform.h"

namespace stage {

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 p)
{
    if (camera)
        return camera->ScreenPointToRay({p.x, p.y, 0});
    // Starts far in front of the canvas, so an untilted plane at z 0 is met at t = 100000 and not
    // behind the origin, where it would be rejected.
    return {{p.x, p.y, -100000.0f}, {0, 0, 1}};
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world)
{
    return camera ? camera->WorldToScreenPoint(world).xy() : world.xy();
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const UIRect* rect, Vector2 p,
                                                              const Camera* camera, Vector3& world)
{
    world = {};
    if (!rect)
        return false;
    const Ray ray = ScreenPointToRay(camera, p);
    const Vector3 normal = rect->rotation() * Vector3::back();
    const Vector3 origin = rect->position();
    const float denom = Vector3::Dot(ray.direction, normal);
    if (!std::isfinite(denom) || std::fabs(denom) < 1e-8f)
        return false;
    // The normal's sign cancels in this quotient, so a rectangle turned away from the viewer is
    // still hit. A negative t means the plane lies behind the ray's start.
    const float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    if (!std::isfinite(t) || t < 0)
        return false;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const UIRect* rect, Vector2 p,
                                                              const Camera* camera, Vector2& local)
{
    local = {};
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, p, camera, world))
        return false;
    local = rect->InverseTransformPoint(world).xy();
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const UIRect* rect, Vector2 p,
                                                        const Camera* camera)
{
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, p, camera, local))
        return false;
    const Rect r = rect->rect();
    // Edges inclusive on both sides, so a pointer on the border still hits.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Rect RectTransformUtility::ScreenRect(const UIRect* rect, const Camera* camera)
{
    if (!rect)
        return {};
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // Inverted infinities let the first finite corner replace both bounds.
    Vector2 mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
    for (const Vector3& c : corners) {
        Vector2 s = WorldToScreenPoint(camera, c);
        mn = Vector2::Min(mn, s);
        mx = Vector2::Max(mx, s);
    }
    if (!std::isfinite(mn.x) || !std::isfinite(mn.y) || !std::isfinite(mx.x) || !std::isfinite(mx.y))
        return {};
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

} // namespace stage
