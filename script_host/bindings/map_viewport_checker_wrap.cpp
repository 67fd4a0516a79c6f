// "Game.MapViewportChecker": reports its object's position to a script callback after moves.
// Created attached to a scene object.
#include "map/map_viewport_checker.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"

namespace game {

// Lets a script set the distance and the listener through methods, with no field or getter to read
// them back. SetListener can run the callback before it returns, so whatever the callback uses has
// to be ready before the call. Def builds the table once and returns the same one afterwards.
const ClassDef& MapViewportCheckerWrap::Def()
{
    static const ClassDef def = ClassBinding<MapViewportChecker>("Game", "MapViewportChecker")
                                    .Base("Stage.GameBehaviour")
                                    .Method<&MapViewportChecker::SetCheckDis>("SetCheckDis")
                                        .Args("dis")
                                    .Method<&MapViewportChecker::SetListener>("SetListener")
                                        .Args("listener(x, y, z)")
                                        .Doc("Stores the listener and, unless the last position is the origin, reports it at once.")
                                    .Method<&MapViewportChecker::Reset>("Reset")
                                    .Build();
    return def;
}

} // namespace game
