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

// Gives scripts the tile grid: sizing it, filling it tile by tile, by layers or from a byte block,
// and asking it for walkable points and paths. Most entries name a TileMap member directly; this
// adapter and one lambda stand in where the script's arguments need a check or explicit types
// first. Two kinds of coordinates meet in the table, tile numbers (column, row) and map pixels,
// and the argument names and help texts tell which one a call expects.
void SetTileData(TileMap& map, std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t meterSize,
                 std::shared_ptr<ByteArray> byteArray)
{
    // A script may pass none, which arrives as an empty pointer. It has to be refused before the
    // dereference below, and the throw leaves the map untouched.
    if (!byteArray)
        throw HostError("ArgumentNullException: byteArray is none");
    // The map receives the array object itself, not the pointer. The by-value shared_ptr parameter
    // keeps that object alive until the call returns.
    map.SetTileData(mapWidth, mapHeight, meterSize, *byteArray);
}

} // namespace

// Builds the table on the first call and returns the same object afterwards. Mind the argument
// order when adding entries: Init takes rows before columns, while the tile calls take x (column)
// before y (row). After Init(3, 5) the first tile number therefore runs along the 5 columns and
// the second along the 3 rows.
const ClassDef& TileMapWrap::Def()
{
    // Row and column counts and the tile sizes are bound as fields with no setter named, whereas
    // Width and Height are getters over a product: 50 columns of TileWidth 2 read as a Width of
    // 100. Each Args and Doc line belongs to the entry just above it, so an entry has to move
    // together with them.
    static const ClassDef def =
        ClassBinding<TileMap>("Game", "TileMap")
            .Base("Stage.GameBehaviour")
            .Field<&TileMap::Rows>("Rows")
                .Doc("Number of tile rows.")
            .Field<&TileMap::Columns>("Columns")
                .Doc("Number of tile columns.")
            .Field<&TileMap::TileWidth>("TileWidth")
                .Doc("World units per tile along the map object's right axis.")
            .Field<&TileMap::TileHeight>("TileHeight")
                .Doc("World units per tile along its forward axis.")
            .Getter<&TileMap::Width>("Width")
                .Doc("The grid's width in world units (TileWidth x Columns).")
            .Getter<&TileMap::Height>("Height")
                .Doc("The grid's depth in world units (TileHeight x Rows).")
            .Method<&TileMap::InitByPixel>("InitByPixel")
                .Args("mapWidth", "mapHeight", "cellWidth", "cellHeight", "meterSize")
                .Doc("Sizes the grid from the map size in pixels and the tile size.")
            .Method<&TileMap::Init>("Init")
                .Args("rows", "columns")
                .Doc("Replaces the grid by one of rows x columns tiles.")
            .Method<&TileMap::CheckPointInMap>("CheckPointInMap")
                .Args("x", "y")
                .Doc("The tile (column, row) lies inside the grid.")
            .Method<&TileMap::SetTileCollision>("SetTileCollision")
                .Args("x", "y", "walkable")
                .Doc("Tile setters (x = column, y = row).")
            .Method<[](TileMap& m, Bytes walkable, Bytes islands, Bools transparent, Bytes terrain, Bools safety) {
                // Each of the five layers is an optional, so a script can supply some and leave
                // out others. A layer left out arrives as an empty optional, which is distinct
                // from a list with no elements; the lambda passes that difference on unchanged.
                return m.SetTileInfo(walkable, islands, transparent, terrain, safety);
            }>("SetTileInfo")
                    .Args("walkable", "islands", "transparent", "terrain", "safety")
            .Method<&TileMap::IsWalkablePositionPixel>("IsWalkablePositionPixel")
                .Args("pixelX", "pixelY")
                .Doc("The tile under the point (map pixels) is walkable.")
            .Method<&SetTileData>("SetTileData")
                .Args("mapWidth", "mapHeight", "meterSize", "byteArray")
                .Doc("Reads the tile data: cell width and height, then one 2-byte record per tile (short data raises an error and keeps the grid).")
            .Method<&TileMap::MergeTiles>("MergeTiles")
                .Args("usMaxBlockIdx")
                .Doc("Marks aligned all-walkable square blocks (`firstTile`), doubling the block size while more than three blocks of a size merge.")
            .Method<&TileMap::SetTeleportInfos>("SetTeleportInfos")
                .Args("validDistance", "teleportPosList", "teleportIdList")
                .Doc("Sets the teleport points; the id list needs at least as many entries as the position list.")
            .Method<&TileMap::SearchValidNabor>("SearchValidNabor")
                .Args("curPosPixel", "toPosPixel")
                .Doc("A point just off an invalid tile in the direction of travel.")
            .Method<&TileMap::SearchValidGrid>("SearchValidGrid")
                .Args("startX", "startY", "endX", "endY", "checkBlock", "checkConnected")
                .Doc("The end if usable, else the nearest usable point towards it.")
            .Method<&TileMap::SearchValidGridForJoystick>("SearchValidGridForJoystick")
                .Args("startX", "startY", "endX", "endY")
                .Doc("Where joystick steering can take the unit from the start towards the end.")
            .Method<&TileMap::IsConnectedPixel>("IsConnectedPixel")
                .Args("startX", "startY", "endX", "endY")
                .Doc("The two points (map pixels) can reach each other.")
            .Method<&TileMap::TestWalkStraight>("TestWalkStraight")
                .Args("startX", "startY", "endX", "endY")
                .Doc("A straight walk between the two points (map pixels) is free.")
            .Method<&TileMap::GetPathInPixel>("GetPathInPixel")
                .Args("startX", "startY", "endX", "endY")
                .Doc("The walking path from start to end (map pixels) without the start; none when there is none.")
            .Build();
    return def;
}

} // namespace game
