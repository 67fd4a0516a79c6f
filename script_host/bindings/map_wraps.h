#pragma once
// The wrapper classes of the map's bound classes (module "Game"): the tile grid and the unit
// state and viewport components, each with its table in its own <class>_wrap.cpp.
#include "script_host/bindings/wraps.h"

namespace game {

BIND_DECLARE_WRAP(TileMap)
BIND_DECLARE_WRAP(UnitStateListener)
BIND_DECLARE_WRAP(MapViewportChecker)
BIND_DECLARE_WRAP(RangeLoader)
BIND_DECLARE_WRAP(WebPMapLoader)

} // namespace game
