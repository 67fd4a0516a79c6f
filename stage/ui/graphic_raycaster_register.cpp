// Kept in its own file: it is the only part of the raycaster that needs the event system.
#include "stage/ui/graphic_raycaster.h"

#include "stage/render/frame_renderer.h"

namespace stage {

void GraphicRaycaster::RegisterWithEventSystem()
{
    static bool registered = false;
    if (registered)
        return;
    // The hits change only with the drawn targets, which the frame renderer's token follows.
    EventSystem::current().AddRaycaster(&GraphicRaycaster::Raycast, [] { return FrameRenderer::Get().HitsToken(); });
    registered = true;
}

} // namespace stage
