#pragma once
// Screen points and UI rectangles: where a pointer lands in a rectangle's own space.
//
// `camera` is the event camera of the rectangle's canvas: none for overlay canvases, whose
// world space is screen pixels.
#include "stage/render/camera.h"
#include "stage/ui_rect.h"
#include "util/math.h"

namespace stage {

class RectTransformUtility {
public:
    // The screen point on the rectangle's plane, in the rectangle's local space. False when the
    // ray misses the plane (edge-on or behind the camera); `local` is then zero.
    static bool ScreenPointToLocalPointInRectangle(const UIRect* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    static bool ScreenPointToWorldPointInRectangle(const UIRect* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& world);
    static bool RectangleContainsScreenPoint(const UIRect* rect, Vector2 screenPoint,
                                             const Camera* camera);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
    static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
    // The rectangle's screen-space bounding box (y up).
    static Rect ScreenRect(const UIRect* rect, const Camera* camera);
};

} // namespace stage
