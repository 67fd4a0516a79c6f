/*
 * Stores a map as a row-major array of cells and keeps copies of walkability, island and block
 * data beside it, in arrays with a one-node border. Init, InitByPixel and SetTileData build a
 * complete cell array first and swap it in through ReplaceGrid, which also refills those copies.
 * Setters write a cell and its copy together; GetCell hands out a writable cell instead and sets
 * walkMirrorDirty, so that MergeTiles refills the copies before reading them. Rows and Columns
 * bound the bulk setters and the merging, while tileRows and tileColumns describe the stored
 * array, and the two pairs may differ. World queries go through World2Tile and then flip the row,
 * because stored rows count against the forward axis.
 */
#include "map/tile_map.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include <unistd.h>

#include "stage/engine_log.h"
#include "stage/transform.h"
#include "map/truncate.h"
#include "util/host_error.h"

namespace game {
namespace {

std::string OutOfRange(std::int64_t x, std::int64_t y, std::int32_t columns, std::int32_t rows)
{
    return "TileMap: tile (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
           std::to_string(columns) + " x " + std::to_string(rows) + " grid";
}

// Tile count along one axis: the ceiling of a float division, or -1 when it is no size at all
// (a zero or non-finite cell size), which the size check then rejects.
std::int64_t CeilCount(float total, float cell)
{
    // 100 / 32 gives 3.125 and so 4 tiles: a partly covered last tile counts as a whole one.
    const float q = std::ceil(total / cell);
    // The upper bound is 2^31 and exclusive because a float cannot hold 2^31 - 1. A result that
    // passes fits an int32, which the callers rely on when they narrow it.
    if (!std::isfinite(q) || q < -2147483648.0f || q >= 2147483648.0f)
        return -1;
    return static_cast<std::int64_t>(q);
}

// Each cell carries its own coordinates, since RebuildMirrors, SetWalkable and SyncSearchFields
// find its node from c.x and c.y alone.
Cell MakeCell(std::int32_t x, std::int32_t y)
{
    Cell c;
    c.x = x;
    c.y = y;
    return c;
}

} // namespace

TileMap::TileMap() = default;

// The source must be a TileMap, as the cast is unchecked. When the source has no tiles, the cells
// and search arrays here stay as they are and only the plain settings are taken over.
void TileMap::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& other = static_cast<const TileMap&>(source);
    Rows = other.Rows;
    Columns = other.Columns;
    TileWidth = other.TileWidth;
    TileHeight = other.TileHeight;
    meterScale = other.meterScale;
    mapHeightPixel = other.mapHeightPixel;
    teleportValidDistance = other.teleportValidDistance;
    tpInfos = other.tpInfos;
    if (!other.tiles.empty()) {
        tiles = other.tiles;
        for (Cell& c : tiles)
            c.reset(); // predecessors would point into the other grid
        // The stored size has to be set before AllocateNodes, which derives the stride from it,
        // and RebuildMirrors has to follow, because AllocateNodes leaves every node blocked.
        tileRows = other.tileRows;
        tileColumns = other.tileColumns;
        AllocateNodes();
        RebuildMirrors();
        EnsureScratch();
    }
}

// Gives the origin and the two axes that tile coordinates run along: x along right, y along
// forward. Without a transform the map lies at the world origin with x on world x and y on world
// z.
TileMap::Frame TileMap::MapFrame() const
{
    if (const stage::Transform* t = transform())
        return {t->position(), t->right(), t->forward()};
    return {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
}

Cell& TileMap::At(std::int64_t x, std::int64_t y)
{
    // The check uses the stored size, not Rows and Columns, so bounds set larger than the array
    // raise HostError here instead of indexing past it.
    if (x < 0 || x >= tileColumns || y < 0 || y >= tileRows)
        throw HostError(OutOfRange(x, y, tileColumns, tileRows));
    // Row-major order: with 10 stored columns, tile (3, 2) is element 2 * 10 + 3 = 23.
    return tiles[static_cast<std::size_t>(y) * static_cast<std::size_t>(tileColumns) + static_cast<std::size_t>(x)];
}

const Cell& TileMap::At(std::int64_t x, std::int64_t y) const
{
    // The non-const overload only reads members, so casting const away changes nothing and keeps
    // the range check in one place.
    return const_cast<TileMap*>(this)->At(x, y);
}

// Search results live in the nodes, so they are copied into the cell at the moment someone asks
// for it. The reference points into tiles and must not be kept across a call that replaces the
// grid.
Cell& TileMap::GetCell(std::int32_t x, std::int32_t y)
{
    Cell& c = At(x, y);
    SyncSearchFields(c);
    walkMirrorDirty = true; // the caller may write `walkable`
    return c;
}

// Translates a search node into the cell's G, F, opened, closed and father_cell. The node's stamp
// holds the search mark, the closed flag, the direction of arrival and the blocked bit in one
// number.
void TileMap::SyncSearchFields(Cell& c)
{
    const std::size_t node = NodeOf(c.x, c.y);
    // Walkability shares the stamp, so its bit is masked out; otherwise a blocked node could pass
    // for one touched by the latest search.
    const std::uint32_t stamp = nodes[node].stamp & ~NODE_BLOCKED;
    // A stamp below the current open mark was left by an earlier search. The cell then reads as
    // untouched, without the nodes having to be cleared between searches.
    if (stamp < OpenMark()) {
        c.reset();
        return;
    }
    const bool start = node == lastStartNode;
    if (start)
        c.father_cell = nullptr;
    else {
        // The predecessor is the neighbour the node was reached from.
        const auto stride = static_cast<std::ptrdiff_t>(nodeStride);
        // The order must match the direction numbers stored in the stamps. With 10 columns the
        // stride is 12 and tile (3, 2) is node 3 * 12 + 4 = 40; direction 7 is the step +1, so the
        // predecessor is node 39, which converts back to x = 39 % 12 - 1 = 2 and y = 39 / 12 - 1 =
        // 2.
        const std::ptrdiff_t steps[8] = {-stride - 1, stride + 1, -stride + 1, stride - 1, -stride, stride, -1, 1};
        const auto father = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(node) - steps[stamp & NODE_DIRECTION]);
        c.father_cell = &tiles[IndexOf(static_cast<std::int64_t>(father % nodeStride) - 1,
                                       static_cast<std::int64_t>(father / nodeStride) - 1)];
    }
    c.G = nodes[node].G;
    // F adds 10 per tile of horizontal plus vertical distance to the last end. With G = 24 and an
    // end 3 columns and 2 rows away, F is 24 + 50 = 74. The start keeps F = 0 and is reported as
    // not opened.
    c.F = start ? 0 : c.G + 10 * (std::abs(lastEndX - c.x) + std::abs(lastEndY - c.y));
    c.opened = !start;
    c.closed = (stamp & NODE_CLOSED) != 0;
}

// Sizes the search arrays from tileRows and tileColumns, with one extra node on each side: 10
// columns by 5 rows need a stride of 12 and 7 * 12 = 84 nodes. All start blocked, and
// RebuildMirrors opens tile nodes only, so the border stays blocked and a step off the edge lands
// on a blocked node.
void TileMap::AllocateNodes()
{
    nodeStride = static_cast<std::size_t>(tileColumns) + 2;
    const std::size_t count = (static_cast<std::size_t>(tileRows) + 2) * nodeStride;
    nodes.assign(count, SearchNode{NODE_BLOCKED, 0, 0, -1});
    islandMirror.assign(count, -1);
    nodeRows = static_cast<std::size_t>(tileRows) + 2;
    walkByColumn.assign(WalkByColumnSize(nodeRows, nodeStride), 0);
    walkByRow.assign(WalkByRowSize(nodeRows, nodeStride), 0);
    // The heap keeps a raw pointer to the nodes, so it has to be set again whenever the node array
    // is reallocated or replaced.
    openHeap.SetSlots(NodeSlot{nodes.data()});
}

// Copies walkability, block and island from the cells into the node arrays. The arrays must
// already have the size and stride of the current grid. Only the blocked bit of a stamp changes,
// so the state of the latest search survives.
void TileMap::RebuildMirrors()
{
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const std::size_t node = NodeOf(tiles[i].x, tiles[i].y);
        SearchNode& n = nodes[node];
        n.stamp = (n.stamp & ~NODE_BLOCKED) | (tiles[i].walkable != 0 ? 0 : NODE_BLOCKED);
        n.block = tiles[i].firstTile;
        islandMirror[node] = tiles[i].islandIdx;
        SetWalkBit(node, tiles[i].walkable != 0);
    }
    walkMirrorDirty = false;
}

// Walkability is held in the cell, in the bit arrays and in the node's stamp; writing all three
// here is what lets walkMirrorDirty stay untouched. Any nonzero value counts as walkable for the
// copies, while the cell keeps the exact byte.
void TileMap::SetWalkable(Cell& c, std::uint8_t walkable)
{
    c.walkable = walkable;
    SetWalkBit(NodeOf(c.x, c.y), walkable != 0);
    SearchNode& n = nodes[NodeOf(c.x, c.y)];
    n.stamp = (n.stamp & ~NODE_BLOCKED) | (walkable != 0 ? 0 : NODE_BLOCKED);
}

// Allocates the path buffer on first use and does nothing later, so each initialiser may call it
// freely.
void TileMap::EnsureScratch()
{
    if (!m_astTmpPathPostions) {
        m_astTmpPathPostions.emplace();
        m_astTmpPathPostions->reserve(MAX_TMP_PATH_NUM);
    }
}

// Takes 64-bit values so that the -1 from CeilCount arrives unchanged. A bad size is logged, not
// thrown, and the callers then return with the old grid still in place.
bool TileMap::SizeOk(std::int64_t rows, std::int64_t columns) const
{
    if (rows < 1 || columns < 1) {
        stage::EngineLog::LogError(SIZE_ERROR);
        return false;
    }
    return true;
}

// Expects rows * columns cells in row-major order. Running out of memory for the search arrays
// raises HostError while the old grid is still whole.
void TileMap::ReplaceGrid(CellArray&& cells, std::int32_t rows, std::int32_t columns)
{
    // Everything the new grid needs is allocated before anything of the old one changes.
    const std::size_t stride = static_cast<std::size_t>(columns) + 2;
    const std::size_t nodeCount = (static_cast<std::size_t>(rows) + 2) * stride;
    decltype(nodes) newNodes;
    decltype(islandMirror) newIslands;
    decltype(walkByColumn) newByColumn, newByRow;
    const std::size_t newNodeRows = static_cast<std::size_t>(rows) + 2;
    try {
        newNodes.assign(nodeCount, SearchNode{NODE_BLOCKED, 0, 0, -1}); // stamp 0 below: every node reads as reset
        newIslands.assign(nodeCount, -1);
        newByColumn.assign(WalkByColumnSize(newNodeRows, stride), 0);
        newByRow.assign(WalkByRowSize(newNodeRows, stride), 0);
    } catch (const std::bad_alloc&) {
        throw HostError("TileMap: no memory for the search state of " + std::to_string(cells.size()) + " tiles");
    }
    nodes = std::move(newNodes);
    islandMirror = std::move(newIslands);
    walkByColumn = std::move(newByColumn);
    walkByRow = std::move(newByRow);
    nodeRows = newNodeRows;
    nodeStride = stride;
    // The old node array is gone after the move above, so the heap must point at the new one
    // before its next use.
    openHeap.SetSlots(NodeSlot{nodes.data()});
    tiles = std::move(cells);
    tileRows = rows;
    tileColumns = columns;
    // Reads the new tiles through the new stride, so it can only run once both are in place.
    RebuildMirrors();
    // The bounds are reset to the stored size, dropping any different values written to them
    // before.
    Rows = rows;
    Columns = columns;
}

namespace {
// A grid of rows × columns cells built by `fill`; a size that cannot be held raises HostError
// before anything changes.
template <typename Fill>
CellArray BuildCells(std::int64_t rows, std::int64_t columns, Fill&& fill)
{
    // A grid larger than the machine's memory is refused before anything is taken: asking for it
    // would only fail late (or, with memory overcommitted, take the process down while filling).
    const double tileBytes = static_cast<double>(TileMap::BYTES_PER_TILE);
    // Worked out in double because rows * columns * bytes could overflow a 64-bit integer for
    // extreme sizes.
    const double needed = static_cast<double>(rows) * static_cast<double>(columns) * tileBytes;
    const double memory = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) * static_cast<double>(::sysconf(_SC_PAGESIZE));
    // sysconf gives -1 for a value it cannot tell. An unknown page count thus makes the product
    // negative, and the check is skipped instead of refusing every grid.
    if (memory > 0 && needed > memory)
        throw HostError("TileMap: a grid of " + std::to_string(columns) + " x " + std::to_string(rows) + " tiles needs " +
                        std::to_string(static_cast<long long>(needed / 1048576.0)) + " MiB, more than the " +
                        std::to_string(static_cast<long long>(memory / 1048576.0)) + " MiB of memory here");
    CellArray cells;
    try {
        // With the full capacity reserved, the push_back calls in fill never reallocate, so a
        // failed allocation of the cells shows up here, where it becomes a HostError.
        cells.reserve(static_cast<std::size_t>(rows * columns));
    } catch (const std::bad_alloc&) {
        throw HostError("TileMap: a grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " tiles does not fit in memory");
    } catch (const std::length_error&) {
        throw HostError("TileMap: a grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " tiles does not fit in memory");
    }
    // fill must append exactly one row, in order of x; At finds tiles by position and depends on
    // it.
    for (std::int64_t y = 0; y < rows; ++y)
        fill(cells, static_cast<std::int32_t>(y));
    return cells;
}
} // namespace

// Builds a grid in which every tile is walkable and one unit wide and high. A size below 1 is
// logged and leaves the old grid and tile size alone.
void TileMap::Init(std::int32_t rows, std::int32_t columns)
{
    EnsureScratch();
    if (!SizeOk(rows, columns))
        return;
    auto cells = BuildCells(rows, columns, [columns](CellArray& out, std::int32_t y) {
        for (std::int32_t x = 0; x < columns; ++x) {
            out.push_back(MakeCell(x, y));
            out.back().walkable = 1;
        }
    });
    ReplaceGrid(std::move(cells), rows, columns);
    TileWidth = 1.0f;
    TileHeight = 1.0f;
}

// Derives the grid from pixel sizes: a width of 1000 with cells of 32 gives 31.25, so 32 columns.
// meterScale and mapHeightPixel are stored before the size check and therefore change even when
// the size is refused.
void TileMap::InitByPixel(std::int32_t mapWidth, std::int32_t mapHeight, float cellWidth, float cellHeight,
                          std::int32_t meterSize)
{
    meterScale = meterSize;
    mapHeightPixel = mapHeight;
    EnsureScratch();
    const std::int64_t columns = CeilCount(static_cast<float>(mapWidth), cellWidth);
    const std::int64_t rows = CeilCount(static_cast<float>(mapHeight), cellHeight);
    if (!SizeOk(rows, columns))
        return;
    Init(static_cast<std::int32_t>(rows), static_cast<std::int32_t>(columns));
    // Has to follow Init, which sets both sizes to 1. A cell of 32 pixels at 100 pixels per meter
    // becomes 0.32 wide.
    TileWidth = cellWidth / static_cast<float>(meterSize);
    TileHeight = cellHeight / static_cast<float>(meterSize);
}

// The data starts with two 16-bit numbers, the tile width and height in pixels, followed by two
// bytes per tile, row by row: flags, then island. The reads advance byteArray, so their order is
// the format.
void TileMap::SetTileData(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t meterSize, ByteArray& byteArray)
{
    const std::int16_t w = byteArray.ReadInt16();
    const std::int16_t h = byteArray.ReadInt16();
    const std::int64_t columns = CeilCount(static_cast<float>(mapWidth), static_cast<float>(w));
    const std::int64_t rows = CeilCount(static_cast<float>(mapHeight), static_cast<float>(h));
    meterScale = meterSize;
    mapHeightPixel = mapHeight;
    EnsureScratch();
    if (!SizeOk(rows, columns))
        return;

    const std::int64_t remaining = byteArray.ReadLength() - byteArray.ReadPosition();
    // SizeOk has made columns at least 1, so the division is defined. With 101 bytes left and 10
    // columns, 101 / 2 / 10 = 5 rows fit and a sixth is refused.
    if (rows > remaining / 2 / columns) // rows × columns × 2 bytes, without overflow
        throw EndOfDataError("TileMap: the tile data holds " + std::to_string(remaining) +
                             " bytes of records, too few for a " + std::to_string(columns) + " x " +
                             std::to_string(rows) + " grid (2 bytes per tile)");
    // The records are read a row at a time; the grid is replaced only once all of them are in, so
    // short data leaves the previous grid whole.
    const auto rowBytes = static_cast<std::size_t>(columns) * 2;
    auto cells = BuildCells(rows, columns, [&](CellArray& out, std::int32_t y) {
        std::size_t done = 0;
        std::int32_t x = 0;
        while (done < rowBytes) {
            // A row can be longer than the int that ReadBytes takes, so it is read in pieces of at
            // most 1 MiB. Both rowBytes and the limit are even, so no two-byte record is split
            // between pieces.
            const std::size_t chunk = std::min<std::size_t>(rowBytes - done, 1u << 20);
            const ByteArray::Bytes bytes = byteArray.ReadBytes(static_cast<int>(chunk));
            if (bytes.size() != chunk)
                throw EndOfDataError("TileMap: the tile data ends at row " + std::to_string(y) + " of " +
                                     std::to_string(rows) + " (" + std::to_string(columns) + " columns)");
            for (std::size_t i = 0; i < chunk; i += 2, ++x) {
                // Bit 0 is transparency, bit 1 safety and bit 2 the terrain type: flags of 0x05
                // mean transparent, not a safety tile, terrain 1.
                const std::uint8_t flags = bytes[i];
                const std::uint8_t island = bytes[i + 1];
                Cell c = MakeCell(x, y);
                c.transparent = (flags & 0x01) != 0;
                c.isSafety = (flags & 0x02) != 0;
                c.terrainType = static_cast<std::uint8_t>((flags >> 2) & 0x01);
                c.islandIdx = island;
                // Walkability is not stored in the data but follows from the island: 0 is blocked,
                // any other number is walkable.
                c.walkable = island != 0 ? 1 : 0;
                out.push_back(c);
            }
            done += chunk;
        }
    });
    ReplaceGrid(std::move(cells), static_cast<std::int32_t>(rows), static_cast<std::int32_t>(columns));
    TileWidth = static_cast<float>(w) / static_cast<float>(meterSize);
    // The height is doubled here, and CheckTeleport halves world z again when it turns a position
    // back into pixels.
    TileHeight = static_cast<float>(h) / static_cast<float>(meterSize) * 2.0f;
    MergeTiles(0);
}

// Levels start at usMaxBlockIdx + 1, so 0 begins with blocks of 2 x 2 tiles, then 4 x 4 and so on.
// Tiles in a fully walkable block get the index of its top-left tile as firstTile; tiles in no
// such block keep the value they had.
void TileMap::MergeTiles(std::uint16_t usMaxBlockIdx)
{
    // Which blocks merge at each level is computed first, the smallest level from the tiles and
    // every next one from the four blocks of the level below it; then each tile is written once,
    // with the block of the largest merged level that contains it (what overwriting level after
    // level leaves).
    struct Level {
        // size is the block's edge in tiles; bc and br count whole blocks across and down. With 10
        // columns and size 4, bc is 2 and columns 8 and 9 belong to no block of this level.
        std::int32_t size = 0, bc = 0, br = 0;
        std::vector<std::uint8_t> merged; // br × bc
    };
    std::vector<Level> levels;
    // Bounds written larger than the stored grid would make the block tables as large as the
    // bounds (2 GB for 2^31 - 1 columns) for tiles that do not exist: an error before anything is
    // taken. Inside the stored grid the tables take at most a third of a byte per tile, and the
    // walkability copy in the search nodes is read (a dense array).
    RequireBoundsInStoredGrid("MergeTiles");
    // The blocks are computed from the nodes, not the cells, so a walkable value written through
    // GetCell must be copied over first.
    if (walkMirrorDirty)
        RebuildMirrors();
    const auto walkableAt = [&](std::int32_t x, std::int32_t y) { return NodeWalkable(NodeOf(x, y)); };
    std::uint16_t level = usMaxBlockIdx;
    for (;;) {
        level = static_cast<std::uint16_t>(level + 1);
        // 2^level as a 16-bit value is 0 from level 16 on: no block size, nothing more to merge.
        if (level >= 16)
            break;
        Level cur;
        cur.size = 1 << level;
        cur.bc = Columns / cur.size;
        cur.br = Rows / cur.size;
        if (cur.br < 1)
            break;
        if (cur.bc < 1)
            break; // no block fits across (bounds of no or negative width): nothing merges
        cur.merged.assign(static_cast<std::size_t>(cur.bc) * static_cast<std::size_t>(cur.br), 0);
        int count = 0;
        // Null for the first level, which therefore scans its tiles; later levels find the one of
        // half their size here.
        const Level* below = levels.empty() || levels.back().size * 2 != cur.size ? nullptr : &levels.back();
        for (std::int32_t by = 0; by < cur.br; ++by) {
            for (std::int32_t bx = 0; bx < cur.bc; ++bx) {
                bool all = true;
                if (below) {
                    const auto at = [&](std::int32_t sx, std::int32_t sy) {
                        return below->merged[static_cast<std::size_t>(sy) * below->bc + sx] != 0;
                    };
                    // Block (bx, by) consists of the four smaller blocks starting at (2bx, 2by).
                    // Halving rounds down, so these exist: 10 columns give 5 blocks of size 2 and
                    // 2 of size 4, which use the smaller blocks 0 to 3.
                    all = at(2 * bx, 2 * by) && at(2 * bx + 1, 2 * by) && at(2 * bx, 2 * by + 1) &&
                          at(2 * bx + 1, 2 * by + 1);
                } else {
                    for (std::int32_t y = by * cur.size; all && y < (by + 1) * cur.size; ++y)
                        for (std::int32_t x = bx * cur.size; x < (bx + 1) * cur.size; ++x)
                            if (!walkableAt(x, y)) {
                                all = false;
                                break;
                            }
                }
                if (all) {
                    cur.merged[static_cast<std::size_t>(by) * cur.bc + bx] = 1;
                    ++count;
                }
            }
        }
        levels.push_back(std::move(cur));
        // A block of the next level needs four merged ones from this level, so three or fewer end
        // the climb.
        if (count <= 3)
            break;
    }

    if (levels.empty())
        return;
    // Row by row: the row's values from the smallest level up (larger blocks overwrite smaller
    // ones), then one sequential pass over the row's cells.
    constexpr std::int32_t KEEP = std::numeric_limits<std::int32_t>::min();
    std::vector<std::int32_t> rowValues(static_cast<std::size_t>(std::max(Columns, 0)));
    // The smallest level reaches furthest down: 7 rows give 3 blocks of size 2, so rows 0 to 5 can
    // change and row 6 cannot.
    const std::int32_t lastRow = levels.front().br * levels.front().size; // rows any block covers
    for (std::int32_t y = 0; y < lastRow; ++y) {
        std::fill(rowValues.begin(), rowValues.end(), KEEP);
        bool any = false;
        for (const Level& cur : levels) {
            const std::int32_t by = y / cur.size;
            // Larger blocks may end higher up than the smallest ones, so a row can lie below the
            // last whole block of this level.
            if (by >= cur.br || cur.bc == 0)
                continue;
            const std::uint8_t* merged = cur.merged.data() + static_cast<std::size_t>(by) * cur.bc;
            for (std::int32_t bx = 0; bx < cur.bc; ++bx) {
                if (!merged[bx])
                    continue;
                // Index of the block's top-left tile: with 10 columns and size 4, block (1, 1)
                // gives 1 * 4 * 10 + 1 * 4 = 44, which is tile (4, 4).
                const std::int32_t first = by * cur.size * Columns + bx * cur.size;
                std::fill_n(rowValues.begin() + bx * cur.size, cur.size, first);
                any = true;
            }
        }
        if (!any)
            continue;
        At(Columns - 1, y); // the row lies inside the stored grid
        const std::size_t row = IndexOf(0, y), nodeRow = NodeOf(0, y);
        for (std::int32_t x = 0; x < Columns; ++x) {
            const std::int32_t v = rowValues[static_cast<std::size_t>(x)];
            if (v == KEEP)
                continue;
            tiles[row + static_cast<std::size_t>(x)].firstTile = v;
            // The node's copy is written along with the cell, so no rebuild is needed afterwards.
            nodes[nodeRow + static_cast<std::size_t>(x)].block = v;
        }
    }
}

// --- Per-tile setters ---

void TileMap::SetTileCollision(std::int32_t x, std::int32_t y, std::uint8_t walkable) { SetWalkable(At(x, y), walkable); }

// Writes the island to the cell and its copy, then reports whether it agrees with walkability: an
// island needs walkable to be exactly 1, and island 0 needs 0. The value is stored even when the
// answer is false.
bool TileMap::SetTileIslandIdx(std::int32_t x, std::int32_t y, std::uint8_t islandIdx)
{
    Cell& c = At(x, y);
    c.islandIdx = islandIdx;
    islandMirror[NodeOf(x, y)] = islandIdx;
    return (islandIdx != 0 && c.walkable == 1) || (islandIdx == 0 && c.walkable == 0);
}

void TileMap::setTileTransparent(std::int32_t x, std::int32_t y, bool value) { At(x, y).transparent = value; }
void TileMap::setTileTerrain(std::int32_t x, std::int32_t y, std::uint8_t value) { At(x, y).terrainType = value; }
void TileMap::setTileSafty(std::int32_t x, std::int32_t y, bool value) { At(x, y).isSafety = value; }

// --- Bulk setters ---

// Calls f(x, y, index) for the tiles in row-major order while index < arraySize, stopping when
// f returns false. Tiles that the bounds name but the stored grid lacks are skipped.
template <typename F>
void TileMap::ForEachTileIndex(std::size_t arraySize, F&& f)
{
    for (std::int64_t y = 0; y < Rows; ++y) {
        for (std::int64_t x = 0; x < Columns; ++x) {
            // The index counts by Columns, the width the caller's array is laid out in, not by the
            // stored width.
            const auto index = static_cast<std::size_t>(y * Columns + x);
            // A short array changes only the leading tiles; elements beyond the bounds are
            // ignored.
            if (index >= arraySize)
                return;
            // A skipped tile still uses up its index, so the elements after it stay aligned with
            // their tiles.
            if (x >= tileColumns || y >= tileRows)
                continue;
            if (!f(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), index))
                return;
        }
    }
}

void TileMap::SetTileCollisionInfo(const std::optional<Bytes>& walkableArray)
{
    if (!walkableArray)
        return;
    ForEachTileIndex(walkableArray->size(), [&](std::int32_t x, std::int32_t y, std::size_t i) {
        SetWalkable(At(x, y), (*walkableArray)[i]);
        return true;
    });
}

// Compares each island with the walkability already stored, so the collision data must be set
// first. It stops at the first mismatch: that tile is written, the ones after it are not. No array
// counts as success.
bool TileMap::SetTileIslandIdxInfo(const std::optional<Bytes>& islandIdxArray)
{
    if (!islandIdxArray)
        return true;
    bool ok = true;
    ForEachTileIndex(islandIdxArray->size(), [&](std::int32_t x, std::int32_t y, std::size_t i) {
        ok = SetTileIslandIdx(x, y, (*islandIdxArray)[i]);
        return ok;
    });
    return ok;
}

void TileMap::SetTileTransparentInfo(const std::optional<Bools>& transparentArray)
{
    if (!transparentArray)
        return;
    ForEachTileIndex(transparentArray->size(), [&](std::int32_t x, std::int32_t y, std::size_t i) {
        At(x, y).transparent = (*transparentArray)[i];
        return true;
    });
}

void TileMap::SetTileTerrainInfo(const std::optional<Bytes>& terrainArray)
{
    if (!terrainArray)
        return;
    ForEachTileIndex(terrainArray->size(), [&](std::int32_t x, std::int32_t y, std::size_t i) {
        At(x, y).terrainType = (*terrainArray)[i];
        return true;
    });
}

void TileMap::SetTileSaftyInfo(const std::optional<Bools>& saftyArray)
{
    if (!saftyArray)
        return;
    ForEachTileIndex(saftyArray->size(), [&](std::int32_t x, std::int32_t y, std::size_t i) {
        At(x, y).isSafety = (*saftyArray)[i];
        return true;
    });
}

// Collision comes before islands because the island check reads it. A mismatch only affects the
// result; transparency, terrain and safety are still applied.
bool TileMap::SetTileInfo(const std::optional<Bytes>& walkableArray, const std::optional<Bytes>& islandIdxArray,
                          const std::optional<Bools>& transparentArray, const std::optional<Bytes>& terrainArray,
                          const std::optional<Bools>& saftyArray)
{
    SetTileCollisionInfo(walkableArray);
    const bool islandsOk = SetTileIslandIdxInfo(islandIdxArray);
    SetTileTransparentInfo(transparentArray);
    SetTileTerrainInfo(terrainArray);
    SetTileSaftyInfo(saftyArray);
    return islandsOk;
}

// --- Queries ---

bool TileMap::CheckPointInMap(std::int16_t x, std::int16_t y) const { return InGrid(x, y); }

// Reads the cell itself, so a change made through GetCell counts at once, before the copies are
// refilled. A cell marked dynamic is refused even when it is walkable.
bool TileMap::IsValidGrid(std::int32_t x, std::int32_t y) const
{
    if (!InGrid(x, y))
        return false;
    const Cell& c = At(x, y);
    return c.walkable != 0 && !c.dynamic;
}

bool TileMap::IsWalkablePositionPixel(std::int32_t pixelX, std::int32_t pixelY) const
{
    return IsValidGrid(PixelX2TileX(pixelX), PixelY2TileY(pixelY));
}

bool TileMap::IsTransparentGrid(std::int32_t x, std::int32_t y) const { return InGrid(x, y) && At(x, y).transparent; }
bool TileMap::IsSaftyGrid(std::int32_t x, std::int32_t y) const { return InGrid(x, y) && At(x, y).isSafety; }

namespace {
// Column and stored row of the tile under a world position.
struct WorldTile {
    // Either value may lie outside the map, so it has to pass InGrid before it is given to At.
    std::int64_t x, row;
};
} // namespace

static WorldTile TileUnder(const TileMap& map, const stage::Vector3& vec)
{
    const stage::Vector2 t = map.World2Tile(vec, true);
    // World rows count up along forward and stored rows count down: with 10 rows, a world y of 3.7
    // truncates to 3 and becomes row 10 - 1 - 3 = 6.
    return {TruncToInt(t.x), static_cast<std::int64_t>(map.Rows) - 1 - TruncToInt(t.y)};
}

bool TileMap::IsWorldPosTransparent(const stage::Vector3& vec) const
{
    const WorldTile t = TileUnder(*this, vec);
    return InGrid(t.x, t.row) && At(t.x, t.row).transparent;
}

bool TileMap::IsWorldPosSafty(const stage::Vector3& vec) const
{
    const WorldTile t = TileUnder(*this, vec);
    return InGrid(t.x, t.row) && At(t.x, t.row).isSafety;
}

// Outside the grid the answer is 0, the same as for a tile of terrain 0.
std::uint8_t TileMap::getTerrainType(const stage::Vector3& vec) const
{
    const WorldTile t = TileUnder(*this, vec);
    return InGrid(t.x, t.row) ? At(t.x, t.row).terrainType : 0;
}

// --- Conversions ---

stage::Vector3 TileMap::Tile2World(float x, float y) const
{
    // Starts at the map's position and walks x tiles along right and y tiles along forward. With
    // the default frame, a tile width of 0.5 and a height of 1, (4, 3) becomes (2, 0, 3).
    const Frame fr = MapFrame();
    const stage::Vector3 p = fr.position, r = fr.right, f = fr.forward;
    const float rx = x * TileWidth;
    const float fy = y * TileHeight;
    return {p.x + r.x * rx + f.x * fy, p.y + r.y * rx + f.y * fy, p.z + r.z * rx + f.z * fy};
}

// Undoes Tile2World by projecting the offset from the map's position onto the two axes, which
// requires them to be perpendicular unit vectors. An offset perpendicular to both axes has no
// effect.
stage::Vector2 TileMap::World2Tile(const stage::Vector3& vec, bool setToInt) const
{
    const Frame fr = MapFrame();
    const stage::Vector3 p = fr.position, r = fr.right, f = fr.forward;
    const stage::Vector3 d{vec.x - p.x, vec.y - p.y, vec.z - p.z};
    // Each component is divided before it is multiplied. Another order can round differently, and
    // near a tile's edge that would change the truncated result.
    float x = d.x / TileWidth * r.x + d.y / TileWidth * r.y + d.z / TileWidth * r.z;
    float y = d.x / TileHeight * f.x + d.y / TileHeight * f.y + d.z / TileHeight * f.z;
    if (setToInt) {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    return {x, y};
}

stage::Vector2 TileMap::Pixel2Tile(std::int32_t pixelX, std::int32_t pixelY)
{
    return {static_cast<float>(PixelX2TileX(pixelX)), static_cast<float>(PixelY2TileY(pixelY))};
}

stage::Vector2 TileMap::Tile2Pixel(std::int32_t tileX, std::int32_t tileY, bool center)
{
    return {static_cast<float>(TileX2PixelX(tileX, center)), static_cast<float>(TileY2PixelY(tileY, center))};
}

// --- Teleports ---

void TileMap::SetTeleportInfos(std::int32_t validDistance, const std::vector<stage::Vector2>& teleportPosList,
                               const std::vector<std::int32_t>& teleportIdList)
{
    // Checked before anything is stored, since the loop reads an id for every position. Surplus
    // ids are ignored.
    if (teleportIdList.size() < teleportPosList.size())
        throw HostError("SetTeleportInfos: " + std::to_string(teleportPosList.size()) + " positions but only " +
                        std::to_string(teleportIdList.size()) + " ids");
    teleportValidDistance = validDistance;
    std::vector<TeleportInfo> infos;
    infos.reserve(teleportPosList.size());
    for (std::size_t i = 0; i < teleportPosList.size(); ++i)
        infos.push_back({teleportPosList[i], teleportIdList[i]});
    // Replaces the whole previous list. An empty input leaves an empty list, for which
    // CheckTeleport returns 0 just as it does when none was set.
    tpInfos = std::move(infos);
}

// Converts the position to map pixels and returns the id of the first teleport in list order
// within range, not the nearest. 0 means none. It uses world x and z directly, without the map's
// frame.
std::int32_t TileMap::CheckTeleport(const stage::Vector3& posWorld) const
{
    if (!tpInfos)
        return 0;
    const float scale = static_cast<float>(meterScale);
    const float px = static_cast<float>(TruncToInt(static_cast<double>(posWorld.x * scale) + 0.5));
    // Pixel y runs down from the top of the map while z runs up. At 100 pixels per meter and a map
    // height of 1000, z = 4 gives 1000 - 4 * 100 * 0.5 = 800. Adding 0.5 before truncating rounds
    // to the nearest pixel.
    const float py = static_cast<float>(
        TruncToInt(static_cast<double>(static_cast<float>(mapHeightPixel) - posWorld.z * scale * 0.5f) + 0.5));
    for (const TeleportInfo& tp : *tpInfos) {
        const float dx = px - tp.pos.x;
        const float dy = py - tp.pos.y;
        // The limit is exclusive: a teleport 5 pixels away is found with a valid distance of 6 but
        // not with 5.
        if (std::sqrt(dx * dx + dy * dy) < static_cast<float>(teleportValidDistance))
            return tp.id;
    }
    return 0;
}

// Direction from the first point to the second in degrees, from -180 to 180, with 0 along positive
// x. The points must differ, because dx is divided by their distance.
float TileMap::GetAngle(float px1, float py1, float px2, float py2)
{
    const double dx = static_cast<double>(px2) - px1;
    const double dy = static_cast<double>(py2) - py1;
    if (dy == 0 && dx < 0)
        return 180.0f;
    const double length = std::sqrt(dx * dx + dy * dy);
    double angle = std::acos(dx / length) * 180.0 / 3.14159265358979323846;
    // acos gives only 0 to 180, so the sign of dy picks the side: from (0, 0) to (1, -1) it yields
    // 45, which becomes -45.
    if (dy < 0)
        angle = -angle;
    return static_cast<float>(angle);
}

} // namespace game
