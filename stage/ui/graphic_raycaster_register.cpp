// Kept in its own file: it is the only part of the raycaster that needs the event system.
#include "stage/ui/graphic_raycaster.h"

namespace stage {

void GraphicRaycaster::RegisterWithEventSystem()
{
    static bool registered = false;
    if (registered)
        return;
    EventSystem::current().AddRaycaster(&GraphicRaycaster::Raycast);
    registered = true;
}

} // namespace stage
