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
                .Doc("Script-visible bounds of the grid.")
            .Field<&TileMap::Columns>("Columns")
            .Field<&TileMap::TileWidth>("TileWidth")
                .Doc("World units per tile along the map object's right axis.")
            .Field<&TileMap::TileHeight>("TileHeight")
                .Doc("World units per tile along its forward axis.")
            .Getter<&TileMap::Width>("Width")
            .Getter<&TileMap::Height>("Height")
            .Method<&TileMap::InitByPixel>("InitByPixel")
                .Args("mapWidth", "mapHeight", "cellWidth", "cellHeight", "meterSize")
            .Method<&TileMap::Init>("Init")
                .Args("rows", "columns")
            .Method<&TileMap::CheckPointInMap>("CheckPointInMap")
                .Args("x", "y")
            .Method<&TileMap::SetTileCollision>("SetTileCollision")
                .Args("x", "y", "walkable")
                .Doc("Tile setters (x = column, y = row).")
            .Method<[](TileMap& m, Bytes walkable, Bytes islands, Bools transparent, Bytes terrain, Bools safety) {
                return m.SetTileInfo(walkable, islands, transparent, terrain, safety);
            }>("SetTileInfo")
                    .Args("walkable", "islands", "transparent", "terrain", "safety")
            .Method<&TileMap::IsWalkablePositionPixel>("IsWalkablePositionPixel")
                .Args("pixelX", "pixelY")
            .Method<&SetTileData>("SetTileData")
                .Args("mapWidth", "mapHeight", "meterSize", "byteArray")
            .Method<&TileMap::MergeTiles>("MergeTiles")
                .Args("usMaxBlockIdx")
                .Doc("Marks aligned all-walkable square blocks (`firstTile`), doubling the block size while more than three blocks of a size merge.")
            .Method<&TileMap::SetTeleportInfos>("SetTeleportInfos")
                .Args("validDistance", "teleportPosList", "teleportIdList")
                .Doc("The id list must have at least as many entries as the position list (HostError otherwise).")
            .Method<&TileMap::SearchValidNabor>("SearchValidNabor")
                .Args("curPosPixel", "toPosPixel")
            .Method<&TileMap::SearchValidGrid>("SearchValidGrid")
                .Args("startX", "startY", "endX", "endY", "checkBlock", "checkConnected")
            .Method<&TileMap::SearchValidGridForJoystick>("SearchValidGridForJoystick")
                .Args("startX", "startY", "endX", "endY")
            .Method<&TileMap::IsConnectedPixel>("IsConnectedPixel")
                .Args("startX", "startY", "endX", "endY")
            .Method<&TileMap::TestWalkStraight>("TestWalkStraight")
                .Args("startX", "startY", "endX", "endY")
            .Method<&TileMap::GetPathInPixel>("GetPathInPixel")
                .Args("startX", "startY", "endX", "endY")
                .Doc("The walking path from start to end (map pixels) without the start; none when there is none.")
            .Build();
    return def;
}

} // namespace game
