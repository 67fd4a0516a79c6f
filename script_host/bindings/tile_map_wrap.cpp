// "Game.TileMap": the walkability grid of the map and its path finding. Components are created
// attached to a scene object (`AddComponent`), so scripts cannot construct it. Host-only members
// (per-position queries, conversions, the search steps) are not bound.
#include "map/tile_map.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"

namespace game {

namespace {

using Bytes = std::optional<std::vector<std::uint8_t>>;
using Bools = std::optional<std::vector<bool>>;

void SetTileData(TileMap& map, std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t meterSize,
                 std::shared_ptr<ByteArray> byteArray)
{
    if (!byteArray)
        throw HostError("ArgumentNullException: byteArray is none");
    map.SetTileData(mapWidth, mapHeight, meterSize, *byteArray);
}

} // namespace

const ClassDef& TileMapWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TileMap>("Game", "TileMap")
            .Base("Stage.GameBehaviour")
            .Field<&TileMap::Rows>("Rows")
            .Field<&TileMap::Columns>("Columns")
            .Field<&TileMap::TileWidth>("TileWidth")
            .Field<&TileMap::TileHeight>("TileHeight")
            .Getter<&TileMap::Width>("Width")
            .Getter<&TileMap::Height>("Height")
            .Method<&TileMap::InitByPixel>("InitByPixel")
            .Method<&TileMap::Init>("Init")
            .Method<&TileMap::CheckPointInMap>("CheckPointInMap")
            .Method<&TileMap::SetTileCollision>("SetTileCollision")
            .Method<[](TileMap& m, Bytes walkable, Bytes islands, Bools transparent, Bytes terrain, Bools safety) {
                return m.SetTileInfo(walkable, islands, transparent, terrain, safety);
            }>("SetTileInfo")
            .Method<&TileMap::IsWalkablePositionPixel>("IsWalkablePositionPixel")
            .Method<&SetTileData>("SetTileData")
            .Method<&TileMap::MergeTiles>("MergeTiles")
            .Method<&TileMap::SetTeleportInfos>("SetTeleportInfos")
            .Method<&TileMap::SearchValidNabor>("SearchValidNabor")
            .Method<&TileMap::SearchValidGrid>("SearchValidGrid")
            .Method<&TileMap::SearchValidGridForJoystick>("SearchValidGridForJoystick")
            .Method<&TileMap::IsConnectedPixel>("IsConnectedPixel")
            .Method<&TileMap::TestWalkStraight>("TestWalkStraight")
            .Method<&TileMap::GetPathInPixel>("GetPathInPixel")
            .Build();
    return def;
}

} // namespace game
