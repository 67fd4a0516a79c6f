#pragma once
// Watches the tile under a unit each frame and reports changes of visibility (transparent tiles),
// safety zone and terrain, and the teleport the unit stands on.
#include <cstdint>
#include <functional>

#include "map/tile_map.h"
#include "stage/behaviour.h"

namespace game {

class UnitStateListener : public stage::GameBehaviour {
    STAGE_COMPONENT(UnitStateListener, stage::GameBehaviour)
public:
    using BoolCallback = std::function<void(bool)>;
    using IntCallback = std::function<void(std::int32_t)>;
    // Logged each frame while no grid is set.
    static constexpr const char* NO_TILE_MAP_WARNING = "请设置tileMap";

    UnitStateListener() = default;

    stage::Ref<TileMap> tileMap;
    bool visible = true;
    bool isSafty = false;
    std::uint8_t terrainType = 0;
    BoolCallback onVisibleChange;
    BoolCallback onSaftyChange;
    IntCallback onCheckTeleport;
    IntCallback onTerrainTypeChange;

    void SetTileMap(stage::Ref<TileMap> map) { tileMap = std::move(map); }
    // Each binding stores the callback and, with a grid set, reports the current tile: visibility
    // and terrain at once, safety only when it differs from the last report.
    void BindVisibleChangeAction(BoolCallback callback);
    void BindSaftyChangeAction(BoolCallback callback);
    void BindTerrainTypeChangeAction(IntCallback callback);
    void BindCheckTeleportAction(IntCallback callback);
    void Reset();

    void Update() override;
    void CopyFrom(const stage::Component& source) override;

private:
    stage::Vector3 UnitPosition() const;
    // The grid, or nullptr when none is set or it was destroyed.
    TileMap* Grid() const { return tileMap ? tileMap.Get() : nullptr; }
    void CheckSafety(const TileMap& grid, const stage::Vector3& p);
};

} // namespace game
