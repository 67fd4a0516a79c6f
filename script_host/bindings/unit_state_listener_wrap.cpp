// "Game.UnitStateListener": reports visibility, safety, terrain and teleports of the tile under a
// unit to script callbacks. Created attached to a scene object.
#include "map/unit_state_listener.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"

namespace game {

// No constructor entry is listed, because a listener comes into being by being attached. The order
// of the script's calls matters: a callback bound while no grid is set is only stored, so the map
// has to come before the Bind calls if the first report is wanted at once.
const ClassDef& UnitStateListenerWrap::Def()
{
    // An Args or Doc call describes the entry just before it, so moving a Method line means moving
    // its labels too. The quoted names are the script interface: `BindSaftyChangeAction` follows
    // the C++ member's spelling, and changing the string alone would break scripts that use it.
    static const ClassDef def = ClassBinding<UnitStateListener>("Game", "UnitStateListener")
                                    .Base("Stage.GameBehaviour")
                                    .Method<&UnitStateListener::SetTileMap>("SetTileMap")
                                        .Args("map")
                                    .Method<&UnitStateListener::BindVisibleChangeAction>("BindVisibleChangeAction")
                                        .Args("callback(visible)")
                                        .Doc("Each binding stores the callback and, with a grid set, reports the current tile.")
                                    .Method<&UnitStateListener::BindSaftyChangeAction>("BindSaftyChangeAction")
                                        .Args("callback(safe)")
                                    .Method<&UnitStateListener::BindTerrainTypeChangeAction>("BindTerrainTypeChangeAction")
                                        .Args("callback(terrainType)")
                                    .Method<&UnitStateListener::BindCheckTeleportAction>("BindCheckTeleportAction")
                                        .Args("callback(teleportId)")
                                    .Method<&UnitStateListener::Reset>("Reset")
                                    .Build();
    return def;
}

} // namespace game
