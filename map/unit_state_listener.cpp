/*
 * Turns the tile lookup under a unit into callbacks that fire on change. Update samples the unit's
 * position once and compares the grid's answers with the last reported values, while a binding
 * brings its own value up to date on the spot. Both paths share those values, so what a binding
 * has just reported is not repeated by the next Update unless the tile differs. The teleport check
 * keeps no such value.
 */
#include "map/unit_state_listener.h"

#include "stage/engine_log.h"
#include "stage/transform.h"

namespace game {

// Callbacks are called through a copy: a callback may clear or replace itself (Reset, a new
// binding) while it runs.
namespace {
template <typename F, typename... A>
void Call(const F& callback, A... args)
{
    F copy = callback;
    if (copy)
        copy(args...);
}
} // namespace

stage::Vector3 UnitStateListener::UnitPosition() const
{
    const stage::Transform* t = transform();
    // Without a transform the unit counts as standing at the origin.
    return t ? t->position() : stage::Vector3{};
}

void UnitStateListener::BindVisibleChangeAction(BoolCallback callback)
{
    onVisibleChange = std::move(callback);
    const TileMap* grid = Grid();
    if (onVisibleChange && grid) {
        // Stored before the call, so a callback that runs Reset leaves the reset value in place.
        visible = !grid->IsWorldPosTransparent(UnitPosition());
        Call(onVisibleChange, visible);
    }
}

void UnitStateListener::BindSaftyChangeAction(BoolCallback callback)
{
    onSaftyChange = std::move(callback);
    // isSafty starts false, so binding on a safe tile reports true at once and binding on an
    // unsafe one reports nothing.
    if (const TileMap* grid = Grid())
        CheckSafety(*grid, UnitPosition());
}

void UnitStateListener::BindTerrainTypeChangeAction(IntCallback callback)
{
    onTerrainTypeChange = std::move(callback);
    const TileMap* grid = Grid();
    if (onTerrainTypeChange && grid) {
        terrainType = grid->getTerrainType(UnitPosition());
        Call(onTerrainTypeChange, static_cast<std::int32_t>(terrainType));
    }
}

void UnitStateListener::BindCheckTeleportAction(IntCallback callback) { onCheckTeleport = std::move(callback); }

void UnitStateListener::Reset()
{
    visible = true;
    isSafty = false;
    terrainType = 0;
    tileMap = nullptr;
    onVisibleChange = nullptr;
    onSaftyChange = nullptr;
    onCheckTeleport = nullptr;
    onTerrainTypeChange = nullptr;
}

void UnitStateListener::CheckSafety(const TileMap& grid, const stage::Vector3& p)
{
    // Without a callback isSafty stays as it is, so it keeps meaning the last reported value.
    if (!onSaftyChange)
        return;
    const bool s = grid.IsWorldPosSafty(p);
    if (s != isSafty) {
        isSafty = s;
        Call(onSaftyChange, s);
    }
}

void UnitStateListener::Update()
{
    // Each step looks the grid up again: a callback may have reset the listener.
    if (!Grid()) {
        stage::EngineLog::LogWarning(NO_TILE_MAP_WARNING);
        return;
    }
    const stage::Vector3 p = UnitPosition();
    if (onVisibleChange && Grid()) {
        const bool t = Grid()->IsWorldPosTransparent(p);
        // Visible is the opposite of transparent: with t true and visible true, false != true
        // holds, so false is stored and reported.
        if (!t != visible) {
            visible = !t;
            Call(onVisibleChange, visible);
        }
    }
    if (onTerrainTypeChange && Grid()) {
        const std::uint8_t g = Grid()->getTerrainType(p);
        if (g != terrainType) {
            terrainType = g;
            Call(onTerrainTypeChange, static_cast<std::int32_t>(g));
        }
    }
    if (onCheckTeleport && Grid()) {
        // No last id is kept, so a positive id is reported on every Update while the unit stays
        // there.
        const std::int32_t id = Grid()->CheckTeleport(p);
        if (id > 0)
            Call(onCheckTeleport, id);
    }
    if (const TileMap* grid = Grid())
        CheckSafety(*grid, p);
}

void UnitStateListener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    // The cast is unchecked: source must be a UnitStateListener.
    const auto& other = static_cast<const UnitStateListener&>(source);
    tileMap = other.tileMap;
    visible = other.visible;
    isSafty = other.isSafty;
    terrainType = other.terrainType;
    onVisibleChange = other.onVisibleChange;
    onSaftyChange = other.onSaftyChange;
    onCheckTeleport = other.onCheckTeleport;
    onTerrainTypeChange = other.onTerrainTypeChange;
}

} // namespace game
