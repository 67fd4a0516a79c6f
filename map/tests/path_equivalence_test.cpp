// GetPathInPixel keeps its search state in its own compact form; here it is checked, query for
// query, against the search written out step by step over the cells themselves with the grid's
// cell-form operations (reset, CheckCellCanAdd, popHeap), on maps of several kinds. Paths must be
// identical point for point, and so must the search fields the cells show afterwards.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "map/tests/map_test_util.h"
#include "map/tile_map.h"

namespace game {
namespace {

using V2 = stage::Vector2;

std::string Str(const std::optional<std::vector<V2>>& path)
{
    if (!path)
        return "none";
    std::string s;
    for (const V2& p : *path)
        s += "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    return s;
}

// The cells of a grid, reached once through GetCell: GetCell brings a cell's fields in line with
// the grid's own search state, which would wipe what the step-by-step search leaves in them, so
// that search and the comparisons go through these pointers instead.
struct CellTable {
    explicit CellTable(TileMap& map, int rows, int cols) : cols(cols)
    {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                cells.push_back(&map.GetCell(x, y));
    }
    Cell& operator()(int x, int y) const { return *cells[static_cast<std::size_t>(y * cols + x)]; }
    int cols;
    std::vector<Cell*> cells;
};

// The path search over the cells' own fields: every cell of the grid reset, the start closed,
// neighbours in their fixed order, the cell-pointer heap, the stop on the end or on entering its
// merged block, the length limit, the raw path in the scratch list, then the smoothing.
std::optional<std::vector<V2>> StepByStepPath(TileMap& map, const CellTable& cell, int sx, int sy, int ex, int ey)
{
    if (map.TestWalkStraight(sx, sy, ex, ey))
        return std::vector<V2>{{static_cast<float>(ex), static_cast<float>(ey)}};
    const int sc = sx / 20, sr = sy / 20, ec = ex / 20, er = ey / 20;
    const auto inGrid = [&](int x, int y) { return x >= 0 && x < map.Columns && y >= 0 && y < map.Rows; };
    if (!inGrid(sc, sr) || !inGrid(ec, er))
        return std::nullopt;
    Cell& start = cell(sc, sr);
    Cell& end = cell(ec, er);
    if (start.walkable == 0 || end.walkable == 0)
        return std::nullopt;
    if (start.islandIdx >= 0 && start.islandIdx != end.islandIdx)
        return std::nullopt;
    for (int y = 0; y < map.Rows; ++y)
        for (int x = 0; x < map.Columns; ++x)
            cell(x, y).reset();
    std::vector<Cell*> open, closed{&start};
    start.closed = true;
    Cell* cur = &start;
    for (;;) {
        if (cur == &end) {
            cur = end.father_cell;
            break;
        }
        if (cur->firstTile >= 0 && cur->firstTile == end.firstTile)
            break;
        const int x = cur->x, y = cur->y;
        map.CheckCellCanAdd(open, closed, x - 1, y - 1, *cur, end, 14);
        map.CheckCellCanAdd(open, closed, x + 1, y + 1, *cur, end, 14);
        map.CheckCellCanAdd(open, closed, x + 1, y - 1, *cur, end, 14);
        map.CheckCellCanAdd(open, closed, x - 1, y + 1, *cur, end, 14);
        map.CheckCellCanAdd(open, closed, x, y - 1, *cur, end, 10);
        map.CheckCellCanAdd(open, closed, x, y + 1, *cur, end, 10);
        map.CheckCellCanAdd(open, closed, x - 1, y, *cur, end, 10);
        map.CheckCellCanAdd(open, closed, x + 1, y, *cur, end, 10);
        cur = TileMap::popHeap(open, closed);
        if (cur == nullptr)
            return std::nullopt;
    }
    std::vector<Cell*> tiles; // from current back to the first tile after the start
    for (Cell* c = cur; c != &start; c = c->father_cell)
        tiles.push_back(c);
    const std::size_t n = tiles.size();
    if (n + 1 >= TileMap::MAX_TMP_PATH_NUM)
        return std::nullopt;
    std::vector<V2>& raw = *map.m_astTmpPathPostions;
    if (raw.size() < n + 1)
        raw.resize(n + 1);
    for (std::size_t i = 0; i < n; ++i)
        raw[i] = TileMap::Tile2Pixel(tiles[n - 1 - i]->x, tiles[n - 1 - i]->y, true);
    raw[n] = {static_cast<float>(ex), static_cast<float>(ey)};
    return map.OptimizePath(sx, sy, static_cast<std::uint16_t>(n + 1));
}

// 8-connected components of the walkable tiles, numbered from 1 (0 for blocked tiles).
std::vector<std::uint8_t> Islands(const std::vector<std::uint8_t>& walk, int rows, int cols)
{
    std::vector<std::uint8_t> island(walk.size(), 0);
    int next = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (!walk[i] || island[i])
            continue;
        const auto label = static_cast<std::uint8_t>(1 + next++ % 250);
        std::deque<std::size_t> queue{i};
        island[i] = label;
        while (!queue.empty()) {
            const int x = static_cast<int>(queue.front() % static_cast<std::size_t>(cols));
            const int y = static_cast<int>(queue.front() / static_cast<std::size_t>(cols));
            queue.pop_front();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= cols || ny >= rows)
                        continue;
                    const auto j = static_cast<std::size_t>(ny * cols + nx);
                    if (walk[j] && !island[j]) {
                        island[j] = label;
                        queue.push_back(j);
                    }
                }
        }
    }
    return island;
}

struct MapKind {
    const char* name;
    int rows, cols, blockedPercent;
    bool merge, islands;
    int boundRows, boundCols; // bounds written smaller than the grid, 0 to keep them
    bool walls;               // long walls with gaps, for detours and far searches
};

stage::Ref<TileMap> Build(const MapKind& k, const std::vector<std::uint8_t>& walk)
{
    auto map = stage::MakeRef<TileMap>();
    map->Init(k.rows, k.cols);
    map->SetTileCollisionInfo(walk);
    if (k.islands) {
        EXPECT_TRUE(map->SetTileIslandIdxInfo(Islands(walk, k.rows, k.cols)));
    }
    if (k.merge)
        map->MergeTiles(0);
    if (k.boundRows)
        map->Rows = k.boundRows;
    if (k.boundCols)
        map->Columns = k.boundCols;
    return map;
}

TEST(GetPathInPixel, MatchesTheStepByStepSearchOverTheCells)
{
    const std::vector<MapKind> kinds = {
        {"random 25 %, merged, islands", 70, 90, 25, true, true, 0, 0, false},
        {"random 25 %, merged, islands unknown", 64, 64, 25, true, false, 0, 0, false},
        {"random 40 %", 50, 60, 40, false, false, 0, 0, false},
        {"open 5 %, merged", 80, 80, 5, true, true, 0, 0, false},
        {"walls with gaps, merged", 90, 70, 8, true, false, 0, 0, true},
        {"narrowed bounds", 60, 70, 20, true, false, 45, 52, false},
        {"one row", 1, 120, 10, false, false, 0, 0, false},
        {"one column", 90, 1, 10, false, false, 0, 0, false},
    };
    std::mt19937 rng(77);
    int searched = 0; // paths of more than the end alone
    for (const MapKind& k : kinds) {
        std::vector<std::uint8_t> walk(static_cast<std::size_t>(k.rows * k.cols));
        for (int y = 0; y < k.rows; ++y)
            for (int x = 0; x < k.cols; ++x) {
                    bool blocked = static_cast<int>(rng() % 100) < k.blockedPercent;
                    if (k.walls && y % 12 == 6 && x % 23 != (y / 12) % 23)
                        blocked = true;
                    walk[static_cast<std::size_t>(y * k.cols + x)] = blocked ? 0 : 1;
                }
        auto fast = Build(k, walk);
        auto cells = Build(k, walk);
        const CellTable stepCells(*cells, k.rows, k.cols);
        const int rows = fast->Rows, cols = fast->Columns;
        int found = 0;
        for (int q = 0; q < 150; ++q) {
            // Pixels mostly inside, a few just outside (the tiles of -19 ... -1 are tile 0) or
            // beyond the bounds.
            const auto px = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(20 * n + 40)) - 20; };
            const int sx = px(cols), sy = px(rows), ex = px(cols), ey = px(rows);
            const auto want = StepByStepPath(*cells, stepCells, sx, sy, ex, ey);
            const auto got = fast->GetPathInPixel(sx, sy, ex, ey);
            ASSERT_EQ(Str(got), Str(want)) << k.name << " query " << q << ": " << sx << "," << sy << " to " << ex
                                           << "," << ey;
            found += got.has_value();
            searched += got.has_value() && got->size() > 1;
            if (q % 5 != 0)
                continue;
            // The search fields every stored cell shows afterwards, those beyond narrowed bounds
            // included (read through GetCell, which also makes the next search rebuild its
            // copies of the grid).
            for (int y = 0; y < k.rows; ++y)
                for (int x = 0; x < k.cols; ++x) {
                    const Cell& a = fast->GetCell(x, y);
                    const Cell& b = stepCells(x, y);
                    ASSERT_EQ(a.G, b.G) << k.name << " query " << q << " tile " << x << "," << y;
                    ASSERT_EQ(a.F, b.F) << k.name << " query " << q << " tile " << x << "," << y;
                    ASSERT_EQ(a.opened, b.opened) << k.name << " query " << q << " tile " << x << "," << y;
                    ASSERT_EQ(a.closed, b.closed) << k.name << " query " << q << " tile " << x << "," << y;
                    ASSERT_EQ(a.father_cell == nullptr, b.father_cell == nullptr) << k.name << " query " << q;
                    if (a.father_cell) {
                        EXPECT_EQ(a.father_cell->x, b.father_cell->x) << k.name << " query " << q;
                        EXPECT_EQ(a.father_cell->y, b.father_cell->y) << k.name << " query " << q;
                    }
                }
        }
        EXPECT_GT(found, k.rows == 1 || k.cols == 1 ? 0 : 10) << k.name; // a line has few connected pairs
    }
    EXPECT_GT(searched, 200);
}

// Walkability written through a cell handed out by GetCell, and cells made blocked and walkable
// again between searches, reach the next search.
TEST(GetPathInPixel, MatchesTheStepByStepSearchAfterWalkabilityChanges)
{
    std::mt19937 rng(91);
    const int rows = 40, cols = 50;
    std::vector<std::uint8_t> walk(static_cast<std::size_t>(rows * cols));
    for (auto& w : walk)
        w = rng() % 100 < 20 ? 0 : 1;
    const MapKind k{"changing", rows, cols, 20, false, false, 0, 0, false};
    auto fast = Build(k, walk);
    auto cells = Build(k, walk);
    const CellTable stepCells(*cells, rows, cols);
    for (int q = 0; q < 200; ++q) {
        const int x = static_cast<int>(rng() % cols), y = static_cast<int>(rng() % rows);
        const std::uint8_t w = rng() % 100 < 25 ? 0 : 1;
        if (q % 2)
            fast->GetCell(x, y).walkable = w;
        else
            fast->SetTileCollision(x, y, w);
        cells->SetTileCollision(x, y, w);
        const int sx = static_cast<int>(rng() % (20 * cols)), sy = static_cast<int>(rng() % (20 * rows));
        const int ex = static_cast<int>(rng() % (20 * cols)), ey = static_cast<int>(rng() % (20 * rows));
        ASSERT_EQ(Str(fast->GetPathInPixel(sx, sy, ex, ey)), Str(StepByStepPath(*cells, stepCells, sx, sy, ex, ey)))
            << "query " << q;
    }
}

} // namespace
} // namespace game
