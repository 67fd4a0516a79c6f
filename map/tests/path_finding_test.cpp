#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "map/tests/map_test_util.h"
#include "map/tile_map.h"
#include "util/host_error.h"

namespace game {
namespace {

using testing::GridFromText;
using testing::Px;
using V2 = stage::Vector2;

bool Same(V2 a, V2 b) { return a.x == b.x && a.y == b.y; }
V2 P(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

std::string Str(const std::optional<std::vector<V2>>& path)
{
    if (!path)
        return "none";
    std::string s;
    for (const V2& p : *path)
        s += "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + ")";
    return s;
}

// --- Straight walks ---

TEST(TestWalkStraight, SameTileAndUnwalkableStart)
{
    auto map = GridFromText({"#..", "...", "..#"});
    EXPECT_TRUE(map->TestWalkStraight(25, 25, 38, 31));
    // Only the end tile's walkability is tested, not the start's.
    EXPECT_TRUE(map->TestWalkStraight(Px(0), Px(0), Px(2), Px(0)));
    EXPECT_FALSE(map->TestWalkStraight(Px(0), Px(0), Px(2), Px(2)));
    EXPECT_FALSE(map->TestWalkStraight(Px(0), Px(1), Px(3), Px(1))); // end outside
    EXPECT_FALSE(map->TestWalkStraight(-21, Px(1), Px(1), Px(1)));  // start outside
}

TEST(TestWalkStraight, SamplesOneTilePerStepOfTheLongerAxis)
{
    // A blocked tile the line from (0,0) to (4,2) passes through, and one beside it.
    //   row 0: . . . . .
    //   row 1: . . # . .
    //   row 2: . . . . .
    auto map = GridFromText({".....", "..#..", "....."});
    EXPECT_FALSE(map->TestWalkStraight(Px(0), Px(0), Px(4), Px(2)));
    // Exact diagonals sample the diagonal tiles only, so corners can be cut.
    auto corner = GridFromText({".#", "#."});
    EXPECT_TRUE(corner->TestWalkStraight(Px(0), Px(0), Px(1), Px(1)));
    // Steep line: columns from the line at each row centre. From (0,0) to (1,3) the samples are
    // rows 1..3 at x = 10 + 20/60 * (py - 10) + 0.5: (0,1) (1,2) (1,3).
    auto steep = GridFromText({"..", "#.", ".#", ".."});
    EXPECT_FALSE(steep->TestWalkStraight(Px(0), Px(0), Px(1), Px(3)));
    auto steepOpen = GridFromText({"..", ".#", "#.", ".."});
    EXPECT_TRUE(steepOpen->TestWalkStraight(Px(0), Px(0), Px(1), Px(3)));
}

TEST(TestWalkStraight, MergedBlockAndIslandShortCuts)
{
    // 8 x 8, all walkable, with one blocked tile inside the lower-right 4 x 4 block.
    auto map = stage::MakeRef<TileMap>();
    map->Init(8, 8);
    map->MergeTiles(0);
    // All in one block: true without sampling, even through a tile blocked afterwards.
    map->SetTileCollision(3, 3, 0);
    EXPECT_TRUE(map->TestWalkStraight(Px(0), Px(0), Px(7), Px(7)));
    // Island indices: different islands are refused before sampling.
    auto islands = GridFromText({"......", "......"});
    islands->SetTileIslandIdx(0, 0, 2);
    islands->SetTileIslandIdx(5, 0, 3);
    EXPECT_FALSE(islands->TestWalkStraight(Px(0), Px(0), Px(5), Px(0)));
    EXPECT_TRUE(islands->TestWalkStraight(Px(3), Px(0), Px(0), Px(0))); // start island -1: samples
}

// --- A* ---

// The straight-walk test as the rule reads, one sample at a time, on a plain walkability array
// (no blocks, no islands): the line through the two tile centres in single precision.
bool LiteralWalk(const std::vector<std::uint8_t>& walk, int cols, int rows, int startX, int startY, int endX, int endY)
{
    const int sc = startX / 20, sr = startY / 20, ec = endX / 20, er = endY / 20;
    const auto in = [&](int c, int r) { return c >= 0 && c < cols && r >= 0 && r < rows; };
    if (!in(sc, sr) || !in(ec, er))
        return false;
    const auto walkable = [&](int c, int r) { return walk[static_cast<std::size_t>(r * cols + c)] != 0; };
    if (!walkable(ec, er))
        return false;
    const float sx = static_cast<float>(sc * 20 + 10), sy = static_cast<float>(sr * 20 + 10);
    const float ex = static_cast<float>(ec * 20 + 10), ey = static_cast<float>(er * 20 + 10);
    const int dx = std::abs(ec - sc), dy = std::abs(er - sr);
    const int stepX = ec > sc ? 1 : -1, stepY = er > sr ? 1 : -1;
    if (dx < dy) {
        const float m = (ex - sx) / (ey - sy), b = (sx * ey - sy * ex) / (ey - sy);
        for (int k = 1; k <= dy; ++k) {
            const int r = sr + k * stepY;
            const float line = b + m * static_cast<float>(r * 20 + 10);
            if (!walkable(static_cast<int>(static_cast<double>(line) + 0.5) / 20, r))
                return false;
        }
        return true;
    }
    if (dx == 0)
        return true;
    const float m = (ey - sy) / (ex - sx), b = (sy * ex - sx * ey) / (ex - sx);
    for (int k = 1; k <= dx; ++k) {
        const int c = sc + k * stepX;
        const float line = b + m * static_cast<float>(c * 20 + 10);
        if (!walkable(c, static_cast<int>(static_cast<double>(line) + 0.5) / 20))
            return false;
    }
    return true;
}

// Long lines in every direction on sparse and dense random grids: the grouped sampling on the
// walkability copies answers as the one-by-one rule on the cells, before and after a cell was
// handed out for writing (which sends the test back to the cells).
TEST(TestWalkStraight, LongLinesMatchTheOneByOneRuleOnRandomGrids)
{
    std::mt19937 rng(21);
    for (const double blocked : {0.002, 0.02, 0.2}) {
        const int cols = 150 + static_cast<int>(rng() % 150), rows = 150 + static_cast<int>(rng() % 150);
        auto map = stage::MakeRef<TileMap>();
        map->Init(rows, cols);
        std::vector<std::uint8_t> walk(static_cast<std::size_t>(rows * cols), 1);
        std::uniform_real_distribution<double> u(0, 1);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                if (u(rng) < blocked) {
                    walk[static_cast<std::size_t>(y * cols + x)] = 0;
                    map->SetTileCollision(x, y, 0);
                }
        std::vector<std::array<int, 4>> lines;
        for (int i = 0; i < 3000; ++i) {
            // Mostly inside, some a little outside (negative pixels and past the edges).
            const auto px = [&](int tiles) { return static_cast<int>(rng() % static_cast<unsigned>((tiles + 4) * 20)) - 40; };
            lines.push_back({px(cols), px(rows), px(cols), px(rows)});
        }
        int free = 0;
        for (const auto& l : lines) {
            const bool expected = LiteralWalk(walk, cols, rows, l[0], l[1], l[2], l[3]);
            free += expected;
            ASSERT_EQ(map->TestWalkStraight(l[0], l[1], l[2], l[3]), expected)
                << blocked << ": " << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3];
        }
        if (blocked < 0.1) {
            EXPECT_GT(free, 100) << blocked; // long free lines were among them
        }
        map->GetCell(0, 0);              // the copies are no longer trusted
        for (const auto& l : lines)
            ASSERT_EQ(map->TestWalkStraight(l[0], l[1], l[2], l[3]), LiteralWalk(walk, cols, rows, l[0], l[1], l[2], l[3]));
    }
}

// Open ground whose tiles keep changing both ways between the tests: the bit copy the samples
// read follows every change, on a grid whose sides are multiples of neither the bits' squares
// nor the vector width.
// Runs a line check on both sampling paths (eight tiles at a time where AVX2 exists, SSE2).
class LineSampling : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { TileMap::useWideLineSampling = GetParam(); }
    void TearDown() override { TileMap::useWideLineSampling = true; }
};
INSTANTIATE_TEST_SUITE_P(TestWalkStraight, LineSampling, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Sse2"; });

TEST_P(LineSampling, LinesFollowTilesChangedBackAndForth)
{
    std::mt19937 rng(8);
    const int cols = 197, rows = 131; // neither a multiple of the squares nor of the bit blocks
    auto map = stage::MakeRef<TileMap>();
    map->Init(rows, cols);
    std::vector<std::uint8_t> walk(static_cast<std::size_t>(rows * cols), 1);
    const auto set = [&](int x, int y, std::uint8_t w) {
        walk[static_cast<std::size_t>(y * cols + x)] = w;
        map->SetTileCollision(x, y, w);
    };
    std::vector<std::array<int, 2>> changed;
    for (int round = 0; round < 40; ++round) {
        // Block a few tiles, free most of the ones blocked before.
        for (int i = 0; i < 30; ++i) {
            const int x = static_cast<int>(rng() % static_cast<unsigned>(cols)), y = static_cast<int>(rng() % static_cast<unsigned>(rows));
            set(x, y, 0);
            changed.push_back({x, y});
        }
        for (std::size_t i = 0; i < changed.size(); ++i)
            if (rng() % 3 != 0) {
                set(changed[i][0], changed[i][1], 1);
                changed[i] = changed.back();
                changed.pop_back();
                --i;
            }
        for (int i = 0; i < 200; ++i) {
            const int sx = static_cast<int>(rng() % static_cast<unsigned>(cols * 20)), sy = static_cast<int>(rng() % static_cast<unsigned>(rows * 20));
            const int ex = static_cast<int>(rng() % static_cast<unsigned>(cols * 20)), ey = static_cast<int>(rng() % static_cast<unsigned>(rows * 20));
            ASSERT_EQ(map->TestWalkStraight(sx, sy, ex, ey), LiteralWalk(walk, cols, rows, sx, sy, ex, ey))
                << round << ": " << sx << "," << sy << " -> " << ex << "," << ey;
        }
    }
}

TEST(GetPathInPixel, StraightWalkGivesTheEndAlone)
{
    auto map = GridFromText({"....", "...."});
    EXPECT_EQ(Str(map->GetPathInPixel(5, 5, 71, 33)), "(71,33)");
    EXPECT_EQ(Str(map->GetPathInPixel(5, 5, 7, 9)), "(7,9)");
}

TEST(GetPathInPixel, RefusesOutsideUnwalkableAndOtherIslands)
{
    auto map = GridFromText({"..#..", "..#..", "..#.."});
    EXPECT_FALSE(map->GetPathInPixel(Px(0), Px(0), Px(4), Px(0))); // walled off
    EXPECT_FALSE(map->GetPathInPixel(Px(0), Px(0), Px(2), Px(1))); // end blocked
    EXPECT_FALSE(map->GetPathInPixel(Px(0), Px(0), Px(9), Px(1))); // end outside
    auto open = GridFromText({".#.", "...", "..."});
    open->SetTileIslandIdx(0, 0, 2);
    open->SetTileIslandIdx(2, 0, 3);
    EXPECT_FALSE(open->GetPathInPixel(Px(0), Px(0), Px(2), Px(0)));
    EXPECT_FALSE(open->IsConnectedPixel(Px(0), Px(0), Px(2), Px(0)));
    open->SetTileIslandIdx(2, 0, 2);
    EXPECT_TRUE(open->GetPathInPixel(Px(0), Px(0), Px(2), Px(0)));
    EXPECT_TRUE(open->IsConnectedPixel(Px(0), Px(0), Px(2), Px(0)));
}

TEST(GetPathInPixel, EqualCostsResolveByNeighbourOrderAndHeapTies)
{
    // From (1,1) to (1,3) around the blocked (1,2): (2,2) and (0,2) both have F 34. (2,2) is
    // expanded second-of-four diagonals but reaches the heap first; (0,2) comes later with the
    // same F and must not rise above it, so the walk goes right.
    auto map = GridFromText({"...", "...", ".#.", "...", "..."});
    EXPECT_EQ(Str(map->GetPathInPixel(Px(1), Px(1), Px(1), Px(3))), "(50,50)(30,70)");
    // The mirror image goes right as well (to (2,2) = the second diagonal (x+1, y+1)).
    EXPECT_EQ(Str(map->GetPathInPixel(Px(1), Px(3), Px(1), Px(1))), "(10,50)(30,30)");
}

TEST(GetPathInPixel, RawPathStopsOnEnteringTheEndsMergedBlock)
{
    // Left: a wall with a gap at the bottom; right: a walkable 4 x 4 block (columns 4-7).
    std::vector<std::string> rows = {
        "...#....",
        "...#....",
        "...#....",
        "...#....",
        "........",
        "........",
    };
    auto map = GridFromText(rows);
    map->MergeTiles(0);
    ASSERT_EQ(map->GetCell(6, 1).firstTile, 4);
    const auto path = map->GetPathInPixel(Px(0), Px(0), Px(6), Px(1));
    ASSERT_TRUE(path);
    EXPECT_TRUE(Same(path->back(), {static_cast<float>(Px(6)), static_cast<float>(Px(1))}));
    // The raw path's last tile centre lies in the end's block but is not the end tile.
    const auto& raw = *map->m_astTmpPathPostions;
    std::size_t n = 0;
    while (!Same(raw[n], {static_cast<float>(Px(6)), static_cast<float>(Px(1))}))
        ++n;
    ASSERT_GE(n, 1u);
    const int cx = static_cast<int>(raw[n - 1].x) / 20, cy = static_cast<int>(raw[n - 1].y) / 20;
    EXPECT_EQ(map->GetCell(cx, cy).firstTile, 4);
    EXPECT_FALSE(cx == 6 && cy == 1);
}

// A single-tile corridor in which every tile has exactly two walkable neighbours (of eight),
// so the path is unique: rows 0, 2, 4, ... joined by diagonal connectors at alternate ends.
struct Snake {
    stage::Ref<TileMap> map;
    std::vector<std::pair<int, int>> order; // corridor tiles in walking order
};

Snake MakeSnake(int width, int corridorRows)
{
    Snake s;
    const int rows = corridorRows * 2 - 1;
    s.map = stage::MakeRef<TileMap>();
    s.map->Init(rows, width);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            s.map->SetTileCollision(x, y, 0);
    for (int r = 0; r < corridorRows; ++r) {
        const int y = 2 * r;
        const bool rightward = r % 2 == 0;
        const int from = r == 0 ? 0 : 1, to = width - 2;
        for (int i = 0; i <= to - from; ++i) {
            const int x = rightward ? from + i : to - i;
            s.map->SetTileCollision(x, y, 1);
            s.order.emplace_back(x, y);
        }
        if (r + 1 < corridorRows) {
            const int cx = rightward ? width - 1 : 0;
            s.map->SetTileCollision(cx, y + 1, 1);
            s.order.emplace_back(cx, y + 1);
        }
    }
    return s;
}

TEST(GetPathInPixel, RefusesPathsOf1023IntermediateTilesAndAccepts1022)
{
    Snake s = MakeSnake(40, 30);
    ASSERT_GT(s.order.size(), 1030u);
    const auto [sx, sy] = s.order[0];
    // End at order index 1023: 1022 tiles between start and end.
    const auto [ax, ay] = s.order[1023];
    const auto accepted = s.map->GetPathInPixel(Px(sx), Px(sy), Px(ax), Px(ay));
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(Same(accepted->back(), {static_cast<float>(Px(ax)), static_cast<float>(Px(ay))}));
    const auto [rx, ry] = s.order[1024];
    EXPECT_FALSE(s.map->GetPathInPixel(Px(sx), Px(sy), Px(rx), Px(ry)));
    // Islands unknown: connectivity is decided by the search, limit included.
    EXPECT_TRUE(s.map->IsConnectedPixel(Px(sx), Px(sy), Px(ax), Px(ay)));
    EXPECT_FALSE(s.map->IsConnectedPixel(Px(sx), Px(sy), Px(rx), Px(ry)));
}

TEST(GetPathInPixel, SnakePathKeepsEveryTurnAndEndsExactly)
{
    Snake s = MakeSnake(8, 3); // 7 + 1 + 6 + 1 + 6 tiles
    const auto [sx, sy] = s.order.front();
    const auto [ex, ey] = s.order.back();
    const auto path = s.map->GetPathInPixel(Px(sx) - 3, Px(sy) + 4, Px(ex) + 2, Px(ey) - 1);
    // The start reaches (6,0) straight but not the connector (7,1); smoothing then drops every
    // point whose neighbours see each other: (6,2) ... (2,2) between (7,1), (5,2) and (1,2), and
    // (1,4) ... (5,4) after (2,4). The exact end comes last.
    EXPECT_EQ(Str(path), "(130,10)(150,30)(110,50)(30,50)(10,70)(50,90)(132,89)");
}

// --- Heap ---

std::vector<Cell> CellsWithF(std::initializer_list<int> fs)
{
    std::vector<Cell> cells;
    int i = 0;
    for (int f : fs) {
        Cell c;
        c.F = f;
        c.x = i++;
        cells.push_back(c);
    }
    return cells;
}

TEST(PathHeap, EqualKeysDoNotRiseAndPopTiesGoRight)
{
    std::vector<Cell> cells = CellsWithF({5, 5, 5, 3, 5});
    std::vector<Cell*> heap, closed;
    TileMap::InsertHeap(heap, &cells[0], 0);
    TileMap::InsertHeap(heap, &cells[1], heap.size()); // equal to the parent: stays
    EXPECT_EQ(heap[0], &cells[0]);
    TileMap::InsertHeap(heap, &cells[2], heap.size());
    TileMap::InsertHeap(heap, &cells[3], heap.size()); // 3 rises to the top
    EXPECT_EQ(heap[0], &cells[3]);
    EXPECT_EQ(heap[1], &cells[0]);
    EXPECT_EQ(heap[3], &cells[1]);

    // Pop the 3: the hole moves to the right child (cells[2]) on the tie of 5 against 5.
    EXPECT_EQ(TileMap::popHeap(heap, closed), &cells[3]);
    EXPECT_TRUE(cells[3].closed);
    ASSERT_EQ(closed.size(), 1u);
    ASSERT_EQ(heap.size(), 3u);
    EXPECT_EQ(heap[0], &cells[2]);
    EXPECT_EQ(heap[1], &cells[0]);
    EXPECT_EQ(heap[2], &cells[1]); // the last element, reinserted into the hole
    EXPECT_EQ(TileMap::popHeap(heap, closed), &cells[2]);
    EXPECT_EQ(TileMap::popHeap(heap, closed), &cells[1]); // tie: right child moved up
    EXPECT_EQ(TileMap::popHeap(heap, closed), &cells[0]);
    EXPECT_EQ(TileMap::popHeap(heap, closed), nullptr);
    EXPECT_EQ(closed.size(), 4u);
}

TEST(PathHeap, PopRefillsFromTheLastElementAndKeepsOrder)
{
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<Cell> cells(1 + rng() % 40);
        for (Cell& c : cells)
            c.F = static_cast<int>(rng() % 10);
        std::vector<Cell*> heap, closed;
        for (Cell& c : cells)
            TileMap::InsertHeap(heap, &c, heap.size());
        int last = -1;
        while (Cell* c = TileMap::popHeap(heap, closed)) {
            EXPECT_GE(c->F, last);
            last = c->F;
        }
        EXPECT_EQ(closed.size(), cells.size());
    }
}

TEST(PathHeap, SetFTakesTheFirstPredecessorAndOnlyStrictlyBetterOnes)
{
    Cell a, b, end, c;
    a.G = 10;
    b.G = 6;
    end.x = 3;
    end.y = 4;
    c.x = 1;
    c.y = 1;
    EXPECT_EQ(c.SetF(a, end, 14, false), 24 + 50);
    EXPECT_EQ(c.father_cell, nullptr);
    EXPECT_EQ(c.SetF(a, end, 14, true), 74);
    EXPECT_EQ(c.father_cell, &a);
    EXPECT_EQ(c.SetF(b, end, 18, true), 74); // equal: kept
    EXPECT_EQ(c.father_cell, &a);
    EXPECT_EQ(c.SetF(b, end, 10, true), 66);
    EXPECT_EQ(c.father_cell, &b);
    EXPECT_EQ(c.G, 16);
    EXPECT_EQ(c.F, 66);
}

// --- Path smoothing ---

TEST(OptimizePath, DropsLeadingPointsSmoothesAndKeepsTheEnd)
{
    auto map = GridFromText({"........", "........"});
    auto& raw = *map->m_astTmpPathPostions;
    raw = {{30, 10}, {50, 10}, {70, 10}, {77, 33}};
    // Everything is reachable straight from the start: only the end remains.
    EXPECT_EQ(Str(map->OptimizePath(10, 10, 4)), "(77,33)");
    // One point asked: the end.
    EXPECT_EQ(Str(map->OptimizePath(10, 10, 1)), "(30,10)");
    EXPECT_THROW(map->OptimizePath(10, 10, 5), HostError);

    // A wall row 1 column 2 blocks the start from reaching beyond (30,10) ... build one that
    // forces the smoothing phase: start blocked from P1, P0->P2 free.
    auto walled = GridFromText({".#....", "......", "......"});
    auto& r2 = *walled->m_astTmpPathPostions;
    r2 = {{10, 30}, {30, 50}, {50, 50}, {70, 50}, {90, 30}, {110, 10}};
    // From (10,10): straight to (10,30) free; to (30,50) free as well; to (50,50): samples
    // columns 1 (row 1, free) and 2 (row 2) - free, and so on. Check the result is a prefix-free,
    // end-keeping list whose every leg walks straight.
    const auto out = walled->OptimizePath(10, 10, 6);
    ASSERT_FALSE(out.empty());
    EXPECT_TRUE(Same(out.back(), {110, 10}));
    int fx = 10, fy = 10;
    for (const V2& p : out) {
        EXPECT_TRUE(walled->TestWalkStraight(fx, fy, static_cast<int>(p.x), static_cast<int>(p.y)));
        fx = static_cast<int>(p.x);
        fy = static_cast<int>(p.y);
    }
}

// The smoothing written out with the public straight-walk test, on raw paths of every sort: walks
// of neighbouring tiles (as the search writes them) and scattered points, some off the grid or at
// negative pixels, with ends that are not tile centres.
std::vector<V2> LiteralOptimize(const TileMap& map, const std::vector<V2>& p, int sx, int sy, int total)
{
    const auto walk = [&](int fx, int fy, V2 to) {
        return map.TestWalkStraight(fx, fy, static_cast<int>(to.x), static_cast<int>(to.y));
    };
    int count = total, first = 0;
    std::vector<bool> dropped(static_cast<std::size_t>(total), false);
    while (count >= 2 && walk(sx, sy, p[static_cast<std::size_t>(first + 1)])) {
        ++first;
        --count;
    }
    if (count >= 3) {
        int anchor = first;
        for (int a = first + 1; a <= total - 2; ++a) {
            const V2 from = p[static_cast<std::size_t>(anchor)];
            if (walk(static_cast<int>(from.x), static_cast<int>(from.y), p[static_cast<std::size_t>(a + 1)])) {
                dropped[static_cast<std::size_t>(a)] = true;
                if (--count < 3)
                    break;
            } else {
                anchor = a;
            }
        }
    }
    std::vector<V2> out;
    for (int i = first; i < total && static_cast<int>(out.size()) < count; ++i)
        if (!dropped[static_cast<std::size_t>(i)])
            out.push_back(p[static_cast<std::size_t>(i)]);
    return out;
}

TEST(OptimizePath, MatchesTheRuleWrittenWithStraightWalkTests)
{
    std::mt19937 rng(33);
    const int cols = 140, rows = 110;
    auto map = stage::MakeRef<TileMap>();
    map->Init(rows, cols);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            if (rng() % 100 < 6)
                map->SetTileCollision(x, y, 0);
    map->MergeTiles(0);
    for (int q = 0; q < 400; ++q) {
        std::vector<V2> raw;
        const int n = 2 + static_cast<int>(rng() % 300);
        int x = static_cast<int>(rng() % cols), y = static_cast<int>(rng() % rows);
        const bool scattered = q % 4 == 0;
        for (int i = 0; i < n; ++i) {
            if (scattered) {
                raw.push_back(P(static_cast<int>(rng() % (20 * cols + 80)) - 40, static_cast<int>(rng() % (20 * rows + 80)) - 40));
                continue;
            }
            x = std::clamp(x + static_cast<int>(rng() % 3) - 1, 0, cols - 1);
            y = std::clamp(y + static_cast<int>(rng() % 3) - 1, 0, rows - 1);
            raw.push_back(P(Px(x), Px(y)));
        }
        raw.back() = P(x * 20 + static_cast<int>(rng() % 20), y * 20 + static_cast<int>(rng() % 20));
        const int sx = static_cast<int>(rng() % (20 * cols)), sy = static_cast<int>(rng() % (20 * rows));
        *map->m_astTmpPathPostions = raw;
        const auto want = LiteralOptimize(*map, raw, sx, sy, n);
        const auto got = map->OptimizePath(sx, sy, static_cast<std::uint16_t>(n));
        ASSERT_EQ(Str(got), Str(want)) << "path " << q;
    }
}

TEST(OptimizePath, EndPointEqualToTheInvalidMarkIsKept)
{
    // A walk around a wall to the pixel (-1, -1), which lies in tile (0, 0).
    auto map = GridFromText({"..", "#.", ".."});
    const auto path = map->GetPathInPixel(Px(0), Px(2), -1, -1);
    ASSERT_TRUE(path);
    EXPECT_TRUE(Same(path->back(), TileMap::INVALID_VEC2));
}

// --- Usable points ---

TEST(SearchValidGrid, ValidEndIsReturnedAsIs)
{
    auto map = GridFromText({"....", "...."});
    EXPECT_TRUE(Same(map->SearchValidGrid(5, 5, 67, 33, false, false), {67, 33}));
    EXPECT_TRUE(Same(map->SearchValidGrid(5, 5, 67, 33, true, true), {67, 33}));
}

TEST(SearchValidGrid, RingSearchOrderOnInvalidEnds)
{
    struct Case {
        std::vector<std::string> rows;
        V2 expected;
    };
    // End tile (2,2) blocked in each; the first qualifying tile of the nearest ring wins: top
    // side before bottom, before left and right; within a side the axis tile first.
    const std::vector<Case> cases = {
        {{".....", ".....", "..#..", ".....", "....."}, {50, 30}}, // (2,1) above
        {{".....", "..#..", "..#..", ".....", "....."}, {50, 70}}, // (2,3) below
        {{".....", "..#..", "..#..", "..#..", "....."}, {30, 50}}, // (1,2) left, before any corner
        {{".....", "..#..", ".##..", "..#..", "....."}, {70, 50}}, // (3,2) right
        {{".....", "..#..", ".###.", "..#..", "....."}, {30, 30}}, // corner (e.x-1, e.y-1)
        {{".....", ".###.", ".###.", ".###.", "....."}, {50, 10}}, // ring 2: (2,0)
        {{"#####", "#####", "#####", "#####", "#####"}, TileMap::INVALID_VEC2},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto map = GridFromText(cases[i].rows);
        const V2 got = map->SearchValidGrid(Px(0), Px(0), Px(2) + 3, Px(2) - 4, false, false);
        EXPECT_TRUE(Same(got, cases[i].expected)) << "case " << i << ": " << got.x << "," << got.y;
    }
}

TEST(SearchValidGrid, ConnectedRequirementSkipsOtherIslands)
{
    auto map = GridFromText({"..#..", "..#..", ".##..", "..#.."});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            map->SetTileIslandIdx(x, y, map->IsValidGrid(x, y) ? (x < 2 ? 1 : 2) : 0);
    // End on (2,2) (blocked), start on island 1: the ring's first valid tile is (3,2) on island
    // 2; asked for a connected point, the first island-1 tile in ring order is the corner (1,1).
    EXPECT_TRUE(Same(map->SearchValidGrid(Px(0), Px(0), Px(2), Px(2), false, false), P(Px(3), Px(2))));
    EXPECT_TRUE(Same(map->SearchValidGrid(Px(0), Px(0), Px(2), Px(2), false, true), P(Px(1), Px(1))));
}

// The ring search as the rule reads, over every offset of every ring.
V2 LiteralRing(TileMap& map, int startX, int startY, int endX, int endY, bool checkConnected)
{
    const long ex = endX / 20, ey = endY / 20;
    const long R = std::max({ex, map.Columns - ex, ey, map.Rows - ey});
    for (long i = 1; i <= R - 1; ++i)
        for (long d = 0; d <= i; ++d) {
            const long t[8][2] = {{ex - d, ey - i}, {ex + d, ey - i}, {ex - d, ey + i}, {ex + d, ey + i},
                                  {ex - i, ey - d}, {ex + i, ey - d}, {ex - i, ey + d}, {ex + i, ey + d}};
            for (const auto& p : t) {
                if (!map.IsValidGrid(static_cast<int>(p[0]), static_cast<int>(p[1])))
                    continue;
                const int cx = static_cast<int>(p[0]) * 20 + 10, cy = static_cast<int>(p[1]) * 20 + 10;
                if (!checkConnected || map.IsConnectedPixel(startX, startY, cx, cy))
                    return {static_cast<float>(cx), static_cast<float>(cy)};
            }
        }
    return TileMap::INVALID_VEC2;
}

TEST(SearchValidGrid, MatchesTheFullRingScanForEndsInsideAndFarOutside)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
        const int rows = 3 + static_cast<int>(rng() % 20), cols = 3 + static_cast<int>(rng() % 20);
        auto map = stage::MakeRef<TileMap>();
        map->Init(rows, cols);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                if (rng() % 100 < 70)
                    map->SetTileCollision(x, y, 0);
        for (int q = 0; q < 10; ++q) {
            const int range = q < 5 ? 20 * cols : 20 * (cols + 60);
            const int endX = static_cast<int>(rng() % (2 * range)) - range / 2;
            const int endY = static_cast<int>(rng() % (40 * rows + 2000)) - 1000;
            const bool connected = q % 2 == 0;
            const V2 got = map->SearchValidGrid(Px(0), Px(0), endX, endY, false, connected);
            if (map->IsValidGrid(endX / 20, endY / 20) &&
                (!connected || map->IsConnectedPixel(Px(0), Px(0), endX, endY)))
                continue; // the end itself
            const V2 want = LiteralRing(*map, Px(0), Px(0), endX, endY, connected);
            ASSERT_TRUE(Same(got, want)) << "round " << round << " end " << endX << "," << endY;
        }
    }
}

TEST(SearchValidGridInternal, BisectsTowardTheEndAndFallsBackToTheStart)
{
    // Row 0: walkable up to column 5, blocked from 6.
    auto map = GridFromText({"......####"});
    const stage::Vector3 r = map->SearchValidGridInternal(Px(0), Px(0), Px(9), Px(0), TileMap::INVALID_VEC2);
    // Midpoints: 100 (usable), 145 (blocked, tile 7), 123 (tile 6, blocked), 112 (usable) -> 112
    // and 123 are within 20, so 112 is returned... the start of the last interval.
    EXPECT_EQ(r.z, 0.0f);
    EXPECT_EQ(static_cast<int>(r.y), Px(0));
    EXPECT_TRUE(map->IsValidGrid(static_cast<int>(r.x) / 20, 0));
    EXPECT_GE(r.x, 100.0f);

    // Every midpoint unusable: the start itself, and the joystick search reports nothing.
    auto lone = GridFromText({".#########"});
    const stage::Vector3 s = lone->SearchValidGridInternal(Px(0), Px(0), Px(9), Px(0), P(Px(0), Px(0)));
    EXPECT_EQ(s.x, Px(0));
    EXPECT_EQ(s.y, Px(0));
    lone->lastForwardDesc = {1, 2};
    EXPECT_TRUE(Same(lone->SearchValidGridForJoystick(Px(0), Px(0), Px(9), Px(0)), TileMap::INVALID_VEC2));
    EXPECT_TRUE(Same(lone->lastForwardDesc, {1, 2}));
}

TEST(SearchValidGridInternal, BlockCheckRequiresAStraightWalkFromTheCheckPoint)
{
    // The end's tile is valid but walled off from the start by column 3.
    auto map = GridFromText({"...#..", "...#..", "...#.."});
    const stage::Vector3 noCheck = map->SearchValidGridInternal(Px(0), Px(1), Px(5), Px(1), TileMap::INVALID_VEC2);
    EXPECT_EQ(noCheck.x, Px(5));
    const stage::Vector3 checked = map->SearchValidGridInternal(Px(0), Px(1), Px(5), Px(1), P(Px(0), Px(1)));
    EXPECT_LT(checked.x, 60.0f); // stays left of the wall
    EXPECT_TRUE(map->TestWalkStraight(Px(0), Px(1), static_cast<int>(checked.x), static_cast<int>(checked.y)));
}

TEST(SearchValidGridForJoystick, ReachableEndOrFarthestUsablePoint)
{
    auto map = GridFromText({"......####"});
    EXPECT_TRUE(Same(map->SearchValidGridForJoystick(Px(0), Px(0), 95, 15), {95, 15}));
    EXPECT_TRUE(Same(map->lastForwardDesc, {95, 15}));
    const V2 r = map->SearchValidGridForJoystick(Px(0), Px(0), Px(9), Px(0));
    EXPECT_FALSE(Same(r, TileMap::INVALID_VEC2));
    EXPECT_TRUE(Same(map->lastForwardDesc, r));
    EXPECT_LT(r.x, 120.0f);
}

TEST(SearchValidNabor, ValidTileReturnsTheCurrentPoint)
{
    auto map = GridFromText({"...", "...", "..."});
    EXPECT_TRUE(Same(map->SearchValidNabor({33.7f, 21.2f}, {0, 0}), {33.7f, 21.2f}));
}

TEST(SearchValidNabor, BorderCrossingsThenSidePoints)
{
    // Tile (2,2) blocked in a 5 x 5 grid.
    auto map = GridFromText({".....", ".....", "..#..", ".....", "....."});
    // Moving right along y = 47: the right border at (60, 47) in tile (3,2).
    EXPECT_TRUE(Same(map->SearchValidNabor({45, 47}, {65, 47}), {60, 47}));
    // Slope 1 from (41,44): right border (60,63) is accepted first, then the top border (37,40)
    // is strictly nearer and replaces it; the bottom border (57,60) is farther.
    EXPECT_TRUE(Same(map->SearchValidNabor({41, 44}, {61, 64}), {37, 40}));

    // Left and right neighbours blocked too: no border crossing of a horizontal move lands on a
    // valid tile, so the side points decide: the nearer of (45,40) and (45,60).
    auto row = GridFromText({".....", ".....", ".###.", ".....", "....."});
    EXPECT_TRUE(Same(row->SearchValidNabor({45, 47}, {5, 47}), {45, 40}));
    EXPECT_TRUE(Same(row->SearchValidNabor({45, 53}, {5, 53}), {45, 60}));
    // Nothing around: the invalid mark.
    auto closed = GridFromText({"###", "###", "###"});
    EXPECT_TRUE(Same(closed->SearchValidNabor({30, 30}, {50, 50}), TileMap::INVALID_VEC2));
}

// --- Paths against an independent check ---

// An independent straight-line check in double precision: one sample per row or column of the
// longer axis between the two tile centres.
bool LineFree(TileMap& map, int fromX, int fromY, int toX, int toY)
{
    const int sc = fromX / 20, sr = fromY / 20, ec = toX / 20, er = toY / 20;
    if (!map.IsValidGrid(ec, er) && map.GetCell(ec, er).walkable == 0)
        return false;
    const double x0 = sc * 20 + 10, y0 = sr * 20 + 10, x1 = ec * 20 + 10, y1 = er * 20 + 10;
    const int steps = std::max(std::abs(ec - sc), std::abs(er - sr));
    for (int k = 1; k <= steps; ++k) {
        int c, r;
        if (std::abs(ec - sc) >= std::abs(er - sr)) {
            c = sc + k * (ec > sc ? 1 : -1);
            const double px = c * 20 + 10;
            r = static_cast<int>(y0 + (y1 - y0) * (px - x0) / (x1 - x0) + 0.5) / 20;
        } else {
            r = sr + k * (er > sr ? 1 : -1);
            const double py = r * 20 + 10;
            c = static_cast<int>(x0 + (x1 - x0) * (py - y0) / (y1 - y0) + 0.5) / 20;
        }
        if (map.GetCell(c, r).walkable == 0)
            return false;
    }
    return true;
}

// Breadth-first reachability over eight neighbours, diagonals allowed past blocked corners.
bool Reachable(TileMap& map, int sc, int sr, int ec, int er)
{
    std::vector<char> seen(static_cast<std::size_t>(map.Rows * map.Columns), 0);
    std::deque<std::pair<int, int>> queue{{sc, sr}};
    seen[static_cast<std::size_t>(sr * map.Columns + sc)] = 1;
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        if (x == ec && y == er)
            return true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (!map.IsValidGrid(nx, ny) || seen[static_cast<std::size_t>(ny * map.Columns + nx)])
                    continue;
                seen[static_cast<std::size_t>(ny * map.Columns + nx)] = 1;
                queue.emplace_back(nx, ny);
            }
    }
    return false;
}

TEST(GetPathInPixel, PathsWalkAndEndExactlyOnMapsOfManyKinds)
{
    struct MapCase {
        const char* name;
        int rows, cols, blockedPercent;
        bool merge;
    };
    const std::vector<MapCase> kinds = {
        {"open", 30, 40, 0, true},      {"sparse", 30, 40, 10, true}, {"dense", 30, 40, 35, false},
        {"very dense", 25, 25, 45, false}, {"sparse merged", 40, 40, 15, true},
    };
    std::mt19937 rng(2024);
    for (const MapCase& k : kinds) {
        auto map = stage::MakeRef<TileMap>();
        map->Init(k.rows, k.cols);
        for (int y = 0; y < k.rows; ++y)
            for (int x = 0; x < k.cols; ++x)
                if (static_cast<int>(rng() % 100) < k.blockedPercent)
                    map->SetTileCollision(x, y, 0);
        if (k.merge)
            map->MergeTiles(0);
        int found = 0;
        for (int q = 0; q < 60; ++q) {
            const int sx = static_cast<int>(rng() % (20 * k.cols)), sy = static_cast<int>(rng() % (20 * k.rows));
            const int ex = static_cast<int>(rng() % (20 * k.cols)), ey = static_cast<int>(rng() % (20 * k.rows));
            const auto path = map->GetPathInPixel(sx, sy, ex, ey);
            const bool walkableEnds = map->IsValidGrid(sx / 20, sy / 20) && map->IsValidGrid(ex / 20, ey / 20);
            const bool reachable = walkableEnds && Reachable(*map, sx / 20, sy / 20, ex / 20, ey / 20);
            if (!path) {
                EXPECT_FALSE(reachable) << k.name << " query " << q;
                continue;
            }
            ++found;
            ASSERT_FALSE(path->empty());
            EXPECT_TRUE(Same(path->back(), {static_cast<float>(ex), static_cast<float>(ey)})) << k.name;
            int fx = sx, fy = sy;
            for (const V2& p : *path) {
                EXPECT_TRUE(LineFree(*map, fx, fy, static_cast<int>(p.x), static_cast<int>(p.y)))
                    << k.name << " query " << q << " leg to " << p.x << "," << p.y << " of " << Str(path);
                fx = static_cast<int>(p.x);
                fy = static_cast<int>(p.y);
            }
        }
        EXPECT_GT(found, 0) << k.name;
    }
}

TEST(GetPathInPixel, ReusedGridGivesTheSameResultsAsAFreshOne)
{
    // The cells are reset lazily between searches; a grid that has run many searches must answer
    // exactly like a fresh copy of itself.
    std::mt19937 rng(5);
    const int rows = 48, cols = 64;
    std::vector<std::uint8_t> walk(static_cast<std::size_t>(rows * cols));
    for (auto& w : walk)
        w = rng() % 100 < 30 ? 0 : 1;
    const auto build = [&] {
        auto m = stage::MakeRef<TileMap>();
        m->Init(rows, cols);
        m->SetTileCollisionInfo(walk);
        m->MergeTiles(0);
        return m;
    };
    auto reused = build();
    for (int q = 0; q < 80; ++q) {
        const int sx = static_cast<int>(rng() % (20 * cols)), sy = static_cast<int>(rng() % (20 * rows));
        const int ex = static_cast<int>(rng() % (20 * cols)), ey = static_cast<int>(rng() % (20 * rows));
        auto fresh = build();
        ASSERT_EQ(Str(reused->GetPathInPixel(sx, sy, ex, ey)), Str(fresh->GetPathInPixel(sx, sy, ex, ey)))
            << "query " << q;
        const Cell& a = reused->GetCell(ex / 20, ey / 20);
        const Cell& b = fresh->GetCell(ex / 20, ey / 20);
        EXPECT_EQ(a.F, b.F);
        EXPECT_EQ(a.G, b.G);
        EXPECT_EQ(a.opened, b.opened);
        EXPECT_EQ(a.closed, b.closed);
    }
}

} // namespace
} // namespace game

namespace game {
namespace {

// The search's keyed heap must order exactly like the cell-pointer heap operations, including
// keys that drop while their cell stays in place.
struct SlotArray {
    std::vector<std::uint32_t>* slots;
    std::uint32_t& operator()(std::uint32_t cell) const { return (*slots)[cell]; }
};

TEST(PathHeap, KeyedHeapOrdersLikeTheCellHeapWithDroppingKeys)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = 1 + rng() % 60;
        std::vector<Cell> cells(n);
        std::vector<std::uint32_t> slots(n);
        PathHeap<SlotArray> keyed(SlotArray{&slots});
        std::vector<Cell*> heap, closed;
        std::vector<bool> inHeap(n, false), done(n, false);
        for (int step = 0; step < 300; ++step) {
            const unsigned op = rng() % 3;
            const std::uint32_t c = static_cast<std::uint32_t>(rng() % n);
            if (op == 0 && !inHeap[c] && !done[c]) {
                cells[c].F = static_cast<int>(rng() % 8);
                TileMap::InsertHeap(heap, &cells[c], heap.size());
                keyed.Insert(c, cells[c].F, keyed.Count());
                inHeap[c] = true;
            } else if (op == 1 && inHeap[c] && cells[c].F > 0) {
                cells[c].F -= 1 + static_cast<int>(rng() % static_cast<unsigned>(cells[c].F)); // drops in place
                keyed.UpdateKey(c, cells[c].F);
            } else if (op == 2 && !heap.empty()) {
                Cell* a = TileMap::popHeap(heap, closed);
                const std::uint32_t b = keyed.Pop();
                ASSERT_EQ(a, &cells[b]) << "round " << round << " step " << step;
                inHeap[b] = false;
                done[b] = true;
            }
            ASSERT_EQ(heap.size(), keyed.Count());
        }
    }
}

// Tile data read through the binary buffer, islands and merged blocks included; the script test
// of the binding asks the same question and expects the same points.
TEST(GetPathInPixel, PathOnAGridBuiltFromTileData)
{
    const char* rows[] = {
        "..........",
        "..........",
        "..#######.",
        "..#.....#.",
        "..#.###.#.",
        "....#...#.",
        "..###.###.",
        "..........",
    };
    std::vector<testing::TileRecord> records;
    for (const char* r : rows)
        for (const char* p = r; *p; ++p)
            records.push_back({0, static_cast<std::uint8_t>(*p == '#' ? 0 : 1)});
    const auto data = testing::TileData(20, 20, records);
    ByteArray bytes(data, std::nullopt);
    auto map = stage::MakeRef<TileMap>();
    map->SetTileData(200, 160, 20, bytes);
    ASSERT_EQ(map->Columns, 10);
    ASSERT_EQ(map->Rows, 8);
    EXPECT_EQ(map->GetCell(0, 0).firstTile, 0); // the 2 x 2 blocks of the open top-left
    const auto path = map->GetPathInPixel(15, 15, 110, 75); // into the walled room
    // Down the open left side, in through the gap at (3,4) and along the room's top row; the
    // straight line from (2,5) to the end would cross (4,4), so (4,3) stays.
    EXPECT_EQ(Str(path), "(30,90)(50,110)(90,70)(110,75)");
    EXPECT_TRUE(map->IsConnectedPixel(15, 15, 110, 75));
}

} // namespace
} // namespace game
