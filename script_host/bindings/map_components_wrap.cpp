// "Game.UnitStateListener", "Game.MapViewportChecker", "Game.RangeLoader": components that watch
// positions on the map and call script callbacks. Created attached to a scene object.
#include "map/map_viewport_checker.h"
#include "map/range_loader.h"
#include "map/unit_state_listener.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"

namespace game {

// A range callback read from a script function keeps the function's identity, so two entries
// added with the same function share a key.
template <>
struct Marshal<RangeLoader::ChangeCallback, void> {
    // Taken from the marshaller of plain bool functions, so a range callback is matched against
    // script arguments by the same parameter kind.
    static constexpr ParamType PARAM = Marshal<std::function<void(bool)>>::PARAM;
    static RangeLoader::ChangeCallback Read(rix_state* ctx, int i)
    {
        // Two std::function objects cannot be compared with each other, so the function's address,
        // held as a number, stands in for it. It must come from the same index i as the callable
        // below, or the pair would describe two different functions.
        const auto identity = reinterpret_cast<std::uintptr_t>(getptr(ctx, i));
        return {DelegateBinder::Get<void(bool)>(ctx, i), identity};
    }
    static RangeLoader::ChangeCallback FromVar(const VarValue& v)
    {
        // A VarValue gives no stack index to take an address from, so the identity is 0. Callbacks
        // that come this way all have that same number and cannot be told apart by it.
        return {Marshal<std::function<void(bool)>>::FromVar(v), 0};
    }
};

// Each kind of change has its own Bind method, so a script can connect just the ones it needs. No
// field or getter is bound, so the listener's state cannot be read back through this table.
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

const ClassDef& MapViewportCheckerWrap::Def()
{
    static const ClassDef def = ClassBinding<MapViewportChecker>("Game", "MapViewportChecker")
                                    .Base("Stage.GameBehaviour")
                                    .Method<&MapViewportChecker::SetCheckDis>("SetCheckDis")
                                    .Method<&MapViewportChecker::SetListener>("SetListener")
                                    .Method<&MapViewportChecker::Reset>("Reset")
                                    .Build();
    return def;
}

// Where these members take a ChangeCallback, it is read by the Marshal specialisation above. That
// specialisation has to stay ahead of this table, because C++ requires it to be declared before
// the first use that would instantiate the general template.
const ClassDef& RangeLoaderWrap::Def()
{
    static const ClassDef def = ClassBinding<RangeLoader>("Game", "RangeLoader")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&RangeLoader::frame>("frame")
                                    .Field<&RangeLoader::listener>("listener")
                                    .Method<&RangeLoader::Add>("Add")
                                    .Method<&RangeLoader::Remove>("Remove")
                                    .Method<&RangeLoader::Clear>("Clear")
                                    .Method<&RangeLoader::GetInRangeList>("GetInRangeList")
                                    .Build();
    return def;
}

} // namespace game
