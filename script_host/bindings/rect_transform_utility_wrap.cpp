// The binding table of "Stage.RectTransformUtility".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Camera;
using stage::RectTransformUtility;
using stage::UIRect;
using stage::Vector2;
using stage::Vector3;

// The out parameter of the engine's calls becomes the result: the point, or zero when the screen
// point does not reach the rectangle's plane (RectangleContainsScreenPoint tells the cases apart).
const ClassDef& RectTransformUtilityWrap::Def()
{
    static const ClassDef def =
        ClassBinding<RectTransformUtility>("Stage", "RectTransformUtility")
            .Static<[](UIRect* rect, Vector2 screen, Camera* camera) {
                Vector2 local;
                RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera, local);
                return local;
            }>("ScreenPointToLocalPointInRectangle")
            .Static<[](UIRect* rect, Vector2 screen, Camera* camera) {
                Vector3 world;
                RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screen, camera, world);
                return world;
            }>("ScreenPointToWorldPointInRectangle")
            .Static<[](UIRect* rect, Vector2 screen, Camera* camera) {
                return RectTransformUtility::RectangleContainsScreenPoint(rect, screen, camera);
            }>("RectangleContainsScreenPoint")
            .Static<[](Camera* camera, Vector3 world) { return RectTransformUtility::WorldToScreenPoint(camera, world); }>(
                "WorldToScreenPoint")
            .Build();
    return def;
}

} // namespace game
