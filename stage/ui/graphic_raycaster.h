#pragma once
// The graphic raycaster: which UI graphics lie under a screen point.
//
// It walks the frame's draw list in reverse drawing order (topmost first) over the raycast
// targets it recorded: graphics with `raycastTarget` whose canvas groups all block raycasts.
// A hit must lie inside the masks that clip the graphic and inside the graphic's rectangle as
// seen through its canvas's event camera. The list is rebuilt when it is older than the frame
// (or than the last Player::Reset); targets are first sorted out by the screen bounds the list
// recorded, so hits answer for where graphics were when the list was built this frame.
#include <vector>

#include "stage/ui/pointer_events.h"

namespace stage {

class GraphicRaycaster {
public:
    // Appends every hit under `data.position`, topmost first.
    static void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);
    // The topmost hit (invalid when none).
    static RaycastResult RaycastTopmost(Vector2 screenPoint);
    // Adds `Raycast` to the event system's raycasters once (later calls do nothing); the host
    // calls it at start-up so pointer events reach UI graphics.
    static void RegisterWithEventSystem();
};

} // namespace stage
