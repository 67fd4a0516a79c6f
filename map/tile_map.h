#pragma once
// The walkability grid of the map currently shown, and its path finding.
//
// Sections: constants and fields · builders · per-tile and bulk setters · queries · conversions ·
// teleports · path finding (tile_map_path.cpp).
//
// Three coordinate systems meet here: map-image pixels (x right, y down, a tile is 20 × 20
// pixels for every pixel-based operation), tiles (column, row; row 0 at the top of the image)
// and world positions (the map object's position is the map's bottom-left corner; world tiles
// count rows from the bottom). Pixel to tile is integer division truncating toward zero, so
// pixels −19 … −1 fall into tile 0.
//
// The path search is not reentrant (main thread only). It keeps its working state in a compact
// array beside the cells (cost so far, predecessor, open and closed flags and a copy of the
// walkability, stamped with the search's generation number, beside the tile's place in the open
// heap and a copy of its merged block), so a query touches 16 bytes per tile instead of whole
// cells, and no tile is cleared before a search: a node whose stamp is not the current
// generation reads as reset. The cells' own search fields show the last search's state whenever
// a cell is obtained through GetCell. The results are those of resetting every cell before each
// search; the tests compare a grid that has run many searches with a fresh one. The
// straight-walk test (hundreds of calls a query in the path smoothing) reads its own dense
// copies: walkability as bits, merged blocks, islands.
// All copies are rebuilt before use once a cell was handed out for writing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/cell.h"
#include "map/huge_page_allocator.h"
#include "map/path_heap.h"
#include "map/truncate.h"
#include "stage/behaviour.h"
#include "util/byte_array.h"
#include "util/math.h"

namespace game {

using CellArray = std::vector<Cell, HugePageAllocator<Cell>>;

// The grid is a component of the map's scene object, whose position is the map's bottom-left
// corner and whose right and forward axes are the map's horizontal and vertical axes. Unattached
// (as in plain grid use) it sits at the origin with the world's axes.
class TileMap : public stage::GameBehaviour {
    STAGE_COMPONENT(TileMap, stage::GameBehaviour)
public:
    using Bytes = std::vector<std::uint8_t>;
    using Bools = std::vector<bool>;

    static constexpr std::uint16_t MAX_TMP_PATH_NUM = 1024;
    static constexpr std::uint16_t MIN_SCENE_BLOCK_SZIE = 20;
    static constexpr stage::Vector2 INVALID_VEC2{-1.0f, -1.0f};
    // The error logged for a grid without rows or columns.
    static constexpr const char* SIZE_ERROR = "错误的大小定义!";
    // Straight-walk tests sample eight tiles at a time with AVX2 where the processor has it;
    // false keeps them on the SSE2 path (the answers are the same; tests check both).
    static inline bool useWideLineSampling = true;

    TileMap();

    // Script-visible bounds of the grid. Writing them changes the bounds every check uses but
    // does not resize the cells; a cell outside the stored grid then raises an error.
    std::int32_t Rows = 0;
    std::int32_t Columns = 0;
    float TileWidth = 1.0f;  // world units per tile along the map object's right axis
    float TileHeight = 1.0f; // world units per tile along its forward axis
    std::int32_t meterScale = 0;     // map pixels per world unit (horizontal)
    std::int32_t mapHeightPixel = 0; // height of the map image in pixels
    // Raw path of the last search; created by the first builder call, grown, never shrunk.
    std::optional<std::vector<stage::Vector2>> m_astTmpPathPostions;
    std::optional<std::vector<TeleportInfo>> tpInfos;
    std::int32_t teleportValidDistance = 70; // map pixels
    stage::Vector2 lastForwardDesc{};

    float Width() const { return TileWidth * static_cast<float>(Columns); }
    float Height() const { return TileHeight * static_cast<float>(Rows); }

    // --- Builders (each replaces the whole grid) ---
    void Init(std::int32_t rows, std::int32_t columns);
    void InitByPixel(std::int32_t mapWidth, std::int32_t mapHeight, float cellWidth, float cellHeight,
                     std::int32_t meterSize);
    // Reads the tile data: cell width and height (16-bit), then one 2-byte record per tile, rows
    // from the top. Short data raises EndOfDataError and leaves the previous grid in place.
    void SetTileData(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t meterSize, ByteArray& byteArray);
    // Marks aligned all-walkable square blocks (`firstTile`), doubling the block size while more
    // than three blocks of a size merge.
    void MergeTiles(std::uint16_t usMaxBlockIdx);

    // --- Per-tile setters (x = column, y = row); outside the stored grid raises HostError ---
    void SetTileCollision(std::int32_t x, std::int32_t y, std::uint8_t walkable);
    // Stores the index; true when it agrees with walkability.
    bool SetTileIslandIdx(std::int32_t x, std::int32_t y, std::uint8_t islandIdx);
    void setTileTransparent(std::int32_t x, std::int32_t y, bool value);
    void setTileTerrain(std::int32_t x, std::int32_t y, std::uint8_t value);
    void setTileSafty(std::int32_t x, std::int32_t y, bool value);

    // --- Bulk setters: row-major arrays; absent skips, short fills a prefix, extra is ignored ---
    void SetTileCollisionInfo(const std::optional<Bytes>& walkableArray);
    // Stops at the first index that disagrees with walkability and returns false.
    bool SetTileIslandIdxInfo(const std::optional<Bytes>& islandIdxArray);
    void SetTileTransparentInfo(const std::optional<Bools>& transparentArray);
    void SetTileTerrainInfo(const std::optional<Bytes>& terrainArray);
    void SetTileSaftyInfo(const std::optional<Bools>& saftyArray);
    bool SetTileInfo(const std::optional<Bytes>& walkableArray, const std::optional<Bytes>& islandIdxArray,
                     const std::optional<Bools>& transparentArray, const std::optional<Bytes>& terrainArray,
                     const std::optional<Bools>& saftyArray);

    // --- Queries ---
    bool CheckPointInMap(std::int16_t x, std::int16_t y) const;
    // Inside the grid, walkable and not dynamically blocked: what every search calls "valid".
    bool IsValidGrid(std::int32_t x, std::int32_t y) const;
    bool IsWalkablePositionPixel(std::int32_t pixelX, std::int32_t pixelY) const;
    bool IsTransparentGrid(std::int32_t x, std::int32_t y) const;
    bool IsSaftyGrid(std::int32_t x, std::int32_t y) const;
    bool IsWorldPosTransparent(const stage::Vector3& vec) const;
    bool IsWorldPosSafty(const stage::Vector3& vec) const;
    std::uint8_t getTerrainType(const stage::Vector3& vec) const;

    // The cell at column x, row y of the stored grid, with its search fields as the last search
    // left them. Raises HostError outside the stored grid.
    Cell& GetCell(std::int32_t x, std::int32_t y);

    // --- Conversions ---
    stage::Vector3 Tile2World(float x, float y) const;
    stage::Vector2 World2Tile(const stage::Vector3& vec, bool setToInt) const;
    static std::int32_t PixelX2TileX(std::int32_t pixelX) { return pixelX / MIN_SCENE_BLOCK_SZIE; }
    static std::int32_t PixelY2TileY(std::int32_t pixelY) { return pixelY / MIN_SCENE_BLOCK_SZIE; }
    static stage::Vector2 Pixel2Tile(std::int32_t pixelX, std::int32_t pixelY);
    // Inline: the path smoothing converts four tiles a straight-walk test.
    static std::int32_t TileX2PixelX(std::int32_t tileX, bool center)
    {
        const double v = center ? (tileX + 0.5) * MIN_SCENE_BLOCK_SZIE + 0.5
                                : static_cast<double>(tileX) * MIN_SCENE_BLOCK_SZIE + 0.5;
        return TruncToInt(v);
    }
    static std::int32_t TileY2PixelY(std::int32_t tileY, bool center) { return TileX2PixelX(tileY, center); }
    static stage::Vector2 Tile2Pixel(std::int32_t tileX, std::int32_t tileY, bool center);

    // --- Teleports ---
    // The id list must have at least as many entries as the position list (HostError otherwise).
    void SetTeleportInfos(std::int32_t validDistance, const std::vector<stage::Vector2>& teleportPosList,
                          const std::vector<std::int32_t>& teleportIdList);
    // Id of the first teleport (in list order) strictly nearer than `teleportValidDistance`
    // pixels to the position, 0 for none.
    std::int32_t CheckTeleport(const stage::Vector3& posWorld) const;

    // Angle in degrees of the vector from (px1, py1) to (px2, py2).
    static float GetAngle(float px1, float py1, float px2, float py2);

    // --- Path finding (map pixels) ---
    bool TestWalkStraight(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY) const;
    bool IsConnectedPixel(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY);
    // Walking path without the start; the last point is the exact end. None when there is none.
    std::optional<std::vector<stage::Vector2>> GetPathInPixel(std::int32_t startX, std::int32_t startY,
                                                              std::int32_t endX, std::int32_t endY);
    // Shortens the raw path held in the first `tmpPathNum` scratch points.
    std::vector<stage::Vector2> OptimizePath(std::int32_t startX, std::int32_t startY, std::uint16_t tmpPathNum);
    stage::Vector2 SearchValidGrid(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                   bool checkBlock, bool checkConnected);
    stage::Vector3 SearchValidGridInternal(std::int32_t startX, std::int32_t startY, std::int32_t endPosX,
                                           std::int32_t endPosY, stage::Vector2 checkBlockPos) const;
    stage::Vector2 SearchValidGridForJoystick(std::int32_t startX, std::int32_t startY, std::int32_t endX,
                                              std::int32_t endY);
    stage::Vector2 SearchValidNabor(stage::Vector2 curPosPixel, stage::Vector2 toPosPixel) const;

    // The search's steps in their cell form, for host code running a search over the cells' own
    // fields (GetPathInPixel runs the same steps on its compact state).
    // One neighbour step: considers the cell at (x, y) reached from `cell`.
    void CheckCellCanAdd(std::vector<Cell*>& openList, std::vector<Cell*>& closeList, std::int32_t x,
                         std::int32_t y, Cell& cell, Cell& endCell, std::int32_t walkSize);
    // Takes the cheapest open cell (none when the heap is empty) and closes it.
    static Cell* popHeap(std::vector<Cell*>& openList, std::vector<Cell*>& closeList);
    // Places `cell` at `position` (appending past the end) and sifts it up.
    static void InsertHeap(std::vector<Cell*>& openList, Cell* cell, std::size_t position);

    // Memory a grid takes per tile (rounded up): the cell, its search node (with its heap slot
    // and merged block), and the copies of its island and walkability.
    static constexpr std::size_t BYTES_PER_TILE = sizeof(Cell) + 16 + 4 + 1;

    // Cells the last path search closed, for measurements.
    std::size_t LastSearchClosedCount() const { return lastClosedCount; }


    void CopyFrom(const stage::Component& source) override;

private:
    struct Frame {
        stage::Vector3 position, right, forward;
    };
    Frame MapFrame() const;
    bool InGrid(std::int64_t x, std::int64_t y) const { return x >= 0 && x < Columns && y >= 0 && y < Rows; }
    // The stored cell; raises HostError outside the stored grid.
    Cell& At(std::int64_t x, std::int64_t y);
    const Cell& At(std::int64_t x, std::int64_t y) const;
    // Search state of one tile, 8 bytes: the cost from the start and a stamp that says, for the
    // running search, whether the tile is untouched, open or closed, from which neighbour it was
    // reached, and whether it is blocked. The nodes form the grid with a one-tile frame of
    // blocked nodes around it, so that the eight neighbours of any tile can be read without
    // bounds tests.
    //   stamp = blocked << 31 | generation << 4 | closed << 3 | direction (0 ... 7)
    // A stamp below the generation's open mark reads as reset; blocked stamps and closed ones
    // compare above the closed mark, so one comparison refuses both. The blocked bit mirrors the
    // cell's `walkable` and survives the lazy reset (and a search's state survives the bit).
    // Beside the search state, in the same 16 bytes, the tile's place in the open heap and its
    // merged block: the heap rewrites places at every move and the search reads the block of
    // every tile it expands, and kept with the state those touch cache lines the search has in
    // hand already rather than lines of arrays of their own.
    struct SearchNode {
        std::uint32_t stamp = 0;
        std::int32_t G = 0;        // meaningful only when the stamp is of the current generation
        std::uint32_t slot = 0;    // place in the open heap while open (see PathHeap::UpdateKey)
        std::int32_t block = -1;   // the tile's firstTile, -1 on the frame
    };
    static_assert(sizeof(SearchNode) == 16, "BYTES_PER_TILE counts 16 bytes of search node a tile");
    static constexpr std::uint32_t NODE_BLOCKED = 1u << 31, NODE_CLOSED = 8, NODE_DIRECTION = 7, NODE_GEN_SHIFT = 4;
    static constexpr std::uint32_t NODE_GEN_LIMIT = 1u << (31 - NODE_GEN_SHIFT);
    // Places of open tiles in the heap, kept in their nodes.
    struct NodeSlot {
        SearchNode* nodes = nullptr;
        std::uint32_t& operator()(std::uint32_t node) const { return nodes[node].slot; }
    };
    std::uint32_t OpenMark() const { return searchGeneration << NODE_GEN_SHIFT; }
    // The node of the stored tile (x, y).
    std::size_t NodeOf(std::int64_t x, std::int64_t y) const
    {
        return static_cast<std::size_t>(y + 1) * nodeStride + static_cast<std::size_t>(x + 1);
    }
    bool NodeWalkable(std::size_t node) const { return (nodes[node].stamp & NODE_BLOCKED) == 0; }
    // The search proper, from the start node to the end node (both walkable); Bounded when the
    // written bounds are narrower than the stored grid, so that neighbours need testing against
    // them. Returns the node the raw path ends on, or none when the open list runs dry.
    template <bool Bounded>
    std::optional<std::size_t> Search(std::size_t startNode, std::size_t endNode);
    std::size_t IndexOf(std::int64_t x, std::int64_t y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(tileColumns) + static_cast<std::size_t>(x);
    }
    void SetWalkable(Cell& cell, std::uint8_t walkable);
    void RebuildMirrors();
    // Search state for the stored grid and its frame: every node reset, the frame blocked.
    void AllocateNodes();
    // Copies a tile's search state into its cell.
    void SyncSearchFields(Cell& cell);
    // Raises HostError naming `operation` when the written bounds exceed the stored grid.
    void RequireBoundsInStoredGrid(const char* operation) const;
    // Starts a search: a new generation, so every cell reads as reset.
    void BeginSearch();
    void EnsureScratch();
    bool SizeOk(std::int64_t rows, std::int64_t columns) const;
    void ReplaceGrid(CellArray&& cells, std::int32_t rows, std::int32_t columns);
    template <typename F>
    void ForEachTileIndex(std::size_t arraySize, F&& f);

    CellArray tiles; // row-major, tileRows × tileColumns
    std::int32_t tileRows = 0;
    std::int32_t tileColumns = 0;
    // Search state (with its copies of walkability and the merged block), one entry per node
    // (the stored grid and its frame, row-major, `nodeStride` = tileColumns + 2 entries a row).
    // The copies are rebuilt before a search when a cell was handed out for writing (GetCell).
    std::vector<SearchNode, HugePageAllocator<SearchNode>> nodes;
    // For the straight-walk test, which the path smoothing runs hundreds of times a query: the
    // island index (-1 on the frame) and walkability of every node, so that neither its end
    // tests nor its line samples read the large cells. Walkability is kept as bits (set when
    // walkable; the frame is blocked), small enough to stay near the core while the smoothing
    // samples lines, in two layouts, one for each kind of line, so that the eight samples the
    // vector form takes at once (one per column, or per row, in a row) read neighbouring words:
    //   - `walkByColumn`, for lines with a sample per column: word band × nodeStride + x holds
    //     column x of rows 32 band ... 32 band + 31, node (x, y) at bit y % 32;
    //   - `walkByRow`, for lines with a sample per row: word band × nodeRows + y holds row y of
    //     columns 32 band ... 32 band + 31, node (x, y) at bit x % 32.
    // The word of a sample is then the word of its column (or row) plus its band times a
    // constant; sixteen neighbouring words share a cache line.
    std::vector<std::int32_t, HugePageAllocator<std::int32_t>> islandMirror;
    std::vector<std::uint32_t> walkByColumn, walkByRow;
    std::size_t nodeRows = 0;
    static constexpr std::size_t WALK_BAND = 32;
    // Stored grids narrower than this (in tiles, both ways) have the vector line samples: their
    // centre pixels stay below 2^24, exact in single precision.
    static constexpr std::int32_t WIDE_LIMIT = 1 << 19;
    bool WalkBitAt(std::size_t x, std::size_t y) const
    {
        return ((walkByColumn[(y / WALK_BAND) * nodeStride + x] >> (y % WALK_BAND)) & 1u) != 0;
    }
    void SetWalkBit(std::size_t node, bool walkable)
    {
        const std::size_t y = node / nodeStride, x = node % nodeStride;
        const auto set = [walkable](std::uint32_t& w, std::size_t bit) {
            const std::uint32_t mask = std::uint32_t{1} << bit;
            w = walkable ? (w | mask) : (w & ~mask);
        };
        set(walkByColumn[(y / WALK_BAND) * nodeStride + x], y % WALK_BAND);
        set(walkByRow[(x / WALK_BAND) * nodeRows + y], x % WALK_BAND);
    }
    // Sizes of the two layouts for a grid of nodeRows × stride nodes.
    static std::size_t WalkByColumnSize(std::size_t rows, std::size_t stride)
    {
        return (rows + WALK_BAND - 1) / WALK_BAND * stride;
    }
    static std::size_t WalkByRowSize(std::size_t rows, std::size_t stride)
    {
        return (stride + WALK_BAND - 1) / WALK_BAND * rows;
    }
    // The straight-walk test's line samples from the copies: k = 1 ... count along the major
    // axis (rows when Steep), the minor coordinate from the line b + m × (centre pixel). True
    // when every sampled tile is walkable. Tiles outside the stored grid raise, as in the cells.
    // TestWalkStraight between the tiles (sc, sr) and (ec, er).
    bool WalkStraightTiles(std::int32_t sc, std::int32_t sr, std::int32_t ec, std::int32_t er) const;
    template <bool Steep>
    bool SampleLineFree(std::int32_t major0, std::int32_t step, std::int32_t count, float m, float b) const;
    // The same samples eight to a 256-bit vector, on processors with AVX2 (SampleLineFree picks
    // it at run time), for a line whose samples all lie in the stored grid and whose values stay
    // below 2^22 in magnitude (SampleLineFree checks both).
    template <bool Steep>
    bool SampleLineWide(std::int32_t major0, std::int32_t step, std::int32_t count, float m, float b) const;
    std::size_t nodeStride = 0;
    bool walkMirrorDirty = false;
    // Generation of the running (or last) search, below NODE_GEN_LIMIT; 0 is never used.
    std::uint32_t searchGeneration = 1;
    std::int32_t lastEndX = 0, lastEndY = 0; // end tile of the last search
    std::size_t lastStartNode = 0;           // its start, the one closed node without a predecessor
    PathHeap<NodeSlot> openHeap; // the search's open list, reused by every query
    std::vector<std::uint8_t> dropped;
    struct TilePoint {
        std::int32_t column, row;
    };
    std::vector<TilePoint> tmpPathTiles; // the tiles of the points OptimizePath works on
    std::size_t lastClosedCount = 0;
};

} // namespace game
