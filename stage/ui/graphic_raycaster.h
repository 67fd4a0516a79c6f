#pragma once
// The graphic raycaster: which UI graphics lie under a screen point.
//
// It walks the frame's draw list in reverse drawing order (topmost first) over the raycast
// targets it recorded: graphics with `raycastTarget` whose canvas groups all block raycasts.
// A hit must lie inside the masks that clip the graphic and inside the graphic's rectangle as
// seen through its canvas's event camera. The list is rebuilt when it is older than the frame
// (or than the last Player::Reset); targets are first sorted out by the screen bounds the list
// recorded, so hits answer for where graphics were when the list was built this frame.
//
// A canvas object may carry a `GraphicRaycaster` component: while it is active and enabled the
// canvas's graphics (those whose nearest canvas it is) take hits; disabled or inactive, they take
// none. Canvases without the component take hits through the host's default raycaster, so
// scenes built without one keep working.
#include <vector>

#include "stage/ui/graphic.h"
#include "stage/ui/pointer_events.h"

namespace stage {

class GraphicRaycaster final : public UIBehaviour {
    STAGE_COMPONENT(GraphicRaycaster, UIBehaviour)
public:
    GraphicRaycaster() = default;

    // Whether the graphics of `canvas` may take hits (see above).
    static bool ServesCanvas(const Canvas* canvas);

    // Appends every hit under `data.position`, topmost first.
    static void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);
    // The topmost hit (invalid when none).
    static RaycastResult RaycastTopmost(Vector2 screenPoint);
    // Adds `Raycast` to the event system's raycasters once (later calls do nothing); the host
    // calls it at start-up so pointer events reach UI graphics.
    static void RegisterWithEventSystem();
};

} // namespace stage
