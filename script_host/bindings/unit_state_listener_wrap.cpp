// "Game.UnitStateListener": reports visibility, safety, terrain and teleports of the tile under a
// unit to script callbacks. Created attached to a scene object.
#include "map/unit_state_listener.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"

namespace game {

const ClassDef& UnitStateListenerWrap::Def()
{
    static const ClassDef def = ClassBinding<UnitStateListener>("Game", "UnitStateListener")
                                    .Base("Stage.GameBehaviour")
                                    .Method<&UnitStateListener::SetTileMap>("SetTileMap")
                                    .Method<&UnitStateListener::BindVisibleChangeAction>("BindVisibleChangeAction")
                                    .Method<&UnitStateListener::BindSaftyChangeAction>("BindSaftyChangeAction")
                                    .Method<&UnitStateListener::BindTerrainTypeChangeAction>("BindTerrainTypeChangeAction")
                                    .Method<&UnitStateListener::BindCheckTeleportAction>("BindCheckTeleportAction")
                                    .Method<&UnitStateListener::Reset>("Reset")
                                    .Build();
    return def;
}

} // namespace game
