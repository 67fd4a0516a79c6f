// Path finding and grid building on large maps, each beside a plain baseline run in the same
// process on the same inputs, as interleaved repetitions (bench/paired_report.h):
//   - GetPathInPixel against two reference A* searches (8 neighbours, costs 10/14, heuristic
//     10 x Manhattan, a binary heap with lazy deletion): one clears its arrays before every query,
//     the other resets lazily with a generation stamp, as a skilled engineer would write it. Maps
//     of 1024 x 1024 tiles with 1 % obstacles (open), 25 % obstacles (random, also 512 x 512),
//     walls with doors, and a braided maze of 511 x 511;
//   - TestWalkStraight on long lines of an open map with and without merged blocks;
//   - MergeTiles against the level-by-level rule (every level scanned from the tiles).
// Maps and queries come from fixed seeds. A summary table follows the benchmark output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "bench/paired_report.h"
#include "map/tile_map.h"
#include "util/byte_array.h"

namespace {

using game::ByteArray;
using game::TileMap;

struct Grid {
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> walk;   // 1 walkable
    std::vector<std::int32_t> island; // 8-connected component, 0 for blocked
    int mainIsland = 0;
};

void LabelIslands(Grid& g)
{
    g.island.assign(g.walk.size(), 0);
    int next = 0, bestSize = 0;
    std::deque<int> queue;
    for (int i = 0; i < static_cast<int>(g.walk.size()); ++i) {
        if (!g.walk[static_cast<std::size_t>(i)] || g.island[static_cast<std::size_t>(i)])
            continue;
        const int label = ++next;
        int size = 0;
        g.island[static_cast<std::size_t>(i)] = label;
        queue.push_back(i);
        while (!queue.empty()) {
            const int c = queue.front();
            queue.pop_front();
            ++size;
            const int x = c % g.cols, y = c / g.cols;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= g.cols || ny >= g.rows)
                        continue;
                    const auto n = static_cast<std::size_t>(ny * g.cols + nx);
                    if (g.walk[n] && !g.island[n]) {
                        g.island[n] = label;
                        queue.push_back(static_cast<int>(n));
                    }
                }
        }
        if (size > bestSize) {
            bestSize = size;
            g.mainIsland = label;
        }
    }
}

Grid RandomGrid(int size, double blocked, unsigned seed)
{
    Grid g;
    g.cols = g.rows = size;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    g.walk.resize(static_cast<std::size_t>(size) * size);
    for (auto& w : g.walk)
        w = u(rng) < blocked ? 0 : 1;
    LabelIslands(g);
    return g;
}

// A maze carved by depth-first search on the odd tiles, then braided: a tenth of the remaining
// inner walls between two corridors are opened so that there are loops.
Grid MazeGrid(int size, unsigned seed)
{
    Grid g;
    g.cols = g.rows = size;
    g.walk.assign(static_cast<std::size_t>(size) * size, 0);
    std::mt19937 rng(seed);
    const int cells = (size - 1) / 2;
    std::vector<char> seen(static_cast<std::size_t>(cells) * cells, 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    g.walk[static_cast<std::size_t>(1 * size + 1)] = 1;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!stack.empty()) {
        const int c = stack.back();
        const int cx = c % cells, cy = c / cells;
        int options[4], n = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + dirs[d][0], ny = cy + dirs[d][1];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[static_cast<std::size_t>(ny * cells + nx)])
                options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[rng() % static_cast<unsigned>(n)];
        const int nx = cx + dirs[d][0], ny = cy + dirs[d][1];
        seen[static_cast<std::size_t>(ny * cells + nx)] = 1;
        g.walk[static_cast<std::size_t>((2 * cy + 1 + dirs[d][1]) * size + 2 * cx + 1 + dirs[d][0])] = 1;
        g.walk[static_cast<std::size_t>((2 * ny + 1) * size + 2 * nx + 1)] = 1;
        stack.push_back(ny * cells + nx);
    }
    for (int y = 1; y < size - 1; ++y)
        for (int x = 1; x < size - 1; ++x) {
            const auto i = static_cast<std::size_t>(y * size + x);
            if (g.walk[i] || rng() % 10 != 0)
                continue;
            const bool horizontal = g.walk[i - 1] && g.walk[i + 1];
            const bool vertical = g.walk[i - static_cast<std::size_t>(size)] && g.walk[i + static_cast<std::size_t>(size)];
            if (horizontal != vertical)
                g.walk[i] = 1;
        }
    LabelIslands(g);
    return g;
}

// Rooms: walls along every 32nd row and column (shifted a little at random), each wall segment
// between two crossings with one or two doors of 2 to 4 tiles, and 2 % scattered obstacles.
Grid WalledGrid(int size, unsigned seed)
{
    Grid g;
    g.cols = g.rows = size;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    g.walk.resize(static_cast<std::size_t>(size) * size);
    for (auto& w : g.walk)
        w = u(rng) < 0.02 ? 0 : 1;
    const int room = 32;
    std::vector<int> lines;
    for (int at = room; at < size - 4; at += room)
        lines.push_back(at + static_cast<int>(rng() % 5) - 2);
    const auto set = [&](int x, int y, std::uint8_t v) { g.walk[static_cast<std::size_t>(y) * size + x] = v; };
    for (const int line : lines)
        for (int i = 0; i < size; ++i) {
            set(line, i, 0); // vertical wall
            set(i, line, 0); // horizontal wall
        }
    // Doors: in every segment of every wall.
    std::vector<int> cuts{0};
    cuts.insert(cuts.end(), lines.begin(), lines.end());
    cuts.push_back(size);
    for (const int line : lines)
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const int from = cuts[k] + 1, to = cuts[k + 1] - 1;
            if (to - from < 6)
                continue;
            const int doors = 1 + static_cast<int>(rng() % 2);
            for (int d = 0; d < doors; ++d) {
                const int width = 2 + static_cast<int>(rng() % 3);
                const int at = from + static_cast<int>(rng() % static_cast<unsigned>(to - from - width));
                for (int i = at; i < at + width; ++i) {
                    set(line, i, 1);
                    set(i, line, 1);
                }
            }
        }
    LabelIslands(g);
    return g;
}

ByteArray::Bytes TileData(const Grid& g)
{
    ByteArray out(std::nullopt, ByteArray::Bytes(4 + 2 * g.walk.size()));
    out.WriteInt16(20);
    out.WriteInt16(20);
    for (std::size_t i = 0; i < g.walk.size(); ++i) {
        out.WriteByte(0);
        // Island numbers above 255 wrap into 2 ... 255 (the main island is 1): the record holds a
        // byte, and the queries below stay on the main island.
        const int island = g.island[i] == 0 ? 0 : (g.island[i] == g.mainIsland ? 1 : 2 + g.island[i] % 254);
        out.WriteByte(static_cast<std::uint8_t>(island));
    }
    return out.GetWriteBytes();
}

stage::Ref<TileMap> BuildMap(const Grid& g)
{
    auto map = stage::MakeRef<TileMap>();
    ByteArray bytes(TileData(g), std::nullopt);
    map->SetTileData(g.cols * 20, g.rows * 20, 20, bytes);
    return map;
}

struct Query {
    int sx, sy, ex, ey; // pixels
};

std::vector<Query> ConnectedQueries(const Grid& g, int count, unsigned seed)
{
    std::vector<int> main;
    for (std::size_t i = 0; i < g.island.size(); ++i)
        if (g.island[i] == g.mainIsland)
            main.push_back(static_cast<int>(i));
    std::mt19937 rng(seed);
    std::vector<Query> out;
    for (int q = 0; q < count; ++q) {
        const int a = main[rng() % main.size()], b = main[rng() % main.size()];
        out.push_back({a % g.cols * 20 + static_cast<int>(rng() % 20), a / g.cols * 20 + static_cast<int>(rng() % 20),
                       b % g.cols * 20 + static_cast<int>(rng() % 20), b / g.cols * 20 + static_cast<int>(rng() % 20)});
    }
    return out;
}

// The reference: textbook A* on the same grid with the same costs and heuristic.
class ReferenceAStar {
public:
    explicit ReferenceAStar(const Grid& grid)
        : g(grid), cost(grid.walk.size()), parent(grid.walk.size()), closed(grid.walk.size())
    {
    }

    // Tiles from start to end, or empty when there is no path.
    void Clear()
    {
        std::fill(cost.begin(), cost.end(), INT_MAX);
        std::fill(parent.begin(), parent.end(), -1);
        std::fill(closed.begin(), closed.end(), 0);
    }

    const std::vector<int>& Find(int sx, int sy, int ex, int ey)
    {
        path.clear();
        closedCount = 0;
        std::fill(cost.begin(), cost.end(), INT_MAX);
        std::fill(parent.begin(), parent.end(), -1);
        std::fill(closed.begin(), closed.end(), 0);
        using Entry = std::pair<int, int>; // F, tile
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        const int start = sy * g.cols + sx, goal = ey * g.cols + ex;
        cost[static_cast<std::size_t>(start)] = 0;
        open.emplace(0, start);
        static const int steps[8][3] = {{-1, -1, 14}, {1, 1, 14}, {1, -1, 14}, {-1, 1, 14},
                                        {0, -1, 10},  {0, 1, 10}, {-1, 0, 10}, {1, 0, 10}};
        while (!open.empty()) {
            const int c = open.top().second;
            open.pop();
            if (closed[static_cast<std::size_t>(c)])
                continue;
            closed[static_cast<std::size_t>(c)] = 1;
            ++closedCount;
            if (c == goal)
                break;
            const int x = c % g.cols, y = c / g.cols;
            for (const auto& s : steps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= g.cols || ny >= g.rows)
                    continue;
                const int n = ny * g.cols + nx;
                if (!g.walk[static_cast<std::size_t>(n)] || closed[static_cast<std::size_t>(n)])
                    continue;
                const int ng = cost[static_cast<std::size_t>(c)] + s[2];
                if (ng >= cost[static_cast<std::size_t>(n)])
                    continue;
                cost[static_cast<std::size_t>(n)] = ng;
                parent[static_cast<std::size_t>(n)] = c;
                open.emplace(ng + 10 * (std::abs(ex - nx) + std::abs(ey - ny)), n);
            }
        }
        if (!closed[static_cast<std::size_t>(goal)])
            return path;
        for (int c = goal; c != -1; c = parent[static_cast<std::size_t>(c)])
            path.push_back(c);
        std::reverse(path.begin(), path.end());
        return path;
    }

    std::size_t closedCount = 0;

private:
    const Grid& g;
    std::vector<int> cost, parent;
    std::vector<char> closed;
    std::vector<int> path;
};

// The same search resetting lazily: each tile's record carries the number of the query that
// last wrote it (and a closed bit), so a query starts without touching the grid, and a record of
// an older query reads as untouched.
class LazyReferenceAStar {
public:
    explicit LazyReferenceAStar(const Grid& grid) : g(grid), node(grid.walk.size()) {}

    const std::vector<int>& Find(int sx, int sy, int ex, int ey)
    {
        path.clear();
        closedCount = 0;
        if (++generation == 0x7fffffffu) { // the stamps would repeat: clear once for real
            std::fill(node.begin(), node.end(), Node{});
            generation = 1;
        }
        const std::uint32_t seen = generation << 1, closed = seen | 1;
        open.clear(); // a binary heap in a vector, reused by every query
        const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
        const int start = sy * g.cols + sx, goal = ey * g.cols + ex;
        node[static_cast<std::size_t>(start)] = {seen, 0, -1};
        open.emplace_back(0, start);
        static const int steps[8][3] = {{-1, -1, 14}, {1, 1, 14}, {1, -1, 14}, {-1, 1, 14},
                                        {0, -1, 10},  {0, 1, 10}, {-1, 0, 10}, {1, 0, 10}};
        bool found = false;
        while (!open.empty()) {
            std::pop_heap(open.begin(), open.end(), later);
            const int c = open.back().second;
            open.pop_back();
            Node& cn = node[static_cast<std::size_t>(c)];
            if (cn.stamp == closed)
                continue;
            cn.stamp = closed;
            ++closedCount;
            if (c == goal) {
                found = true;
                break;
            }
            const int x = c % g.cols, y = c / g.cols;
            for (const auto& s : steps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= g.cols || ny >= g.rows)
                    continue;
                const int n = ny * g.cols + nx;
                if (!g.walk[static_cast<std::size_t>(n)])
                    continue;
                Node& nn = node[static_cast<std::size_t>(n)];
                const int ng = cn.cost + s[2];
                if (nn.stamp == closed || (nn.stamp == seen && ng >= nn.cost))
                    continue;
                nn = {seen, ng, c};
                open.emplace_back(ng + 10 * (std::abs(ex - nx) + std::abs(ey - ny)), n);
                std::push_heap(open.begin(), open.end(), later);
            }
        }
        if (!found)
            return path;
        for (int c = goal; c != -1; c = node[static_cast<std::size_t>(c)].parent)
            path.push_back(c);
        std::reverse(path.begin(), path.end());
        return path;
    }

    std::size_t closedCount = 0;

private:
    struct Node {
        std::uint32_t stamp = 0; // generation << 1 | closed
        std::int32_t cost = 0;
        std::int32_t parent = -1;
    };
    using Entry = std::pair<int, int>; // F, tile
    const Grid& g;
    std::vector<Node> node;
    std::vector<Entry> open;
    std::uint32_t generation = 0;
    std::vector<int> path;
};

constexpr int QUERY_COUNT = 200; // queries of every path case

struct PathCase {
    std::string name;
    Grid grid;
    stage::Ref<TileMap> map;
    std::vector<Query> queries;
};

PathCase& Case(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<PathCase>> cases;
    auto& slot = cases[name];
    if (!slot) {
        slot = std::make_unique<PathCase>();
        slot->name = name;
        if (name == "random 512")
            slot->grid = RandomGrid(512, 0.25, 1);
        else if (name == "random 1024")
            slot->grid = RandomGrid(1024, 0.25, 2);
        else if (name == "open 1024")
            slot->grid = RandomGrid(1024, 0.01, 5);
        else if (name == "walled 1024")
            slot->grid = WalledGrid(1024, 6);
        else
            slot->grid = MazeGrid(511, 3);
        slot->map = BuildMap(slot->grid);
        slot->queries = ConnectedQueries(slot->grid, QUERY_COUNT, 4);
    }
    return *slot;
}

// Each iteration answers the whole query set, so that both searches are timed on the same mix
// of short and long queries whatever the iteration count; times are then per query.
void PathOurs(benchmark::State& state, const std::string& name)
{
    PathCase& c = Case(name);
    std::size_t found = 0, done = 0, closedCells = 0;
    for (auto _ : state) {
        for (const Query& q : c.queries) {
            auto path = c.map->GetPathInPixel(q.sx, q.sy, q.ex, q.ey);
            found += path.has_value();
            ++done;
            closedCells += c.map->LastSearchClosedCount();
            benchmark::DoNotOptimize(path);
        }
    }
    state.counters["closed"] = done ? static_cast<double>(closedCells) / static_cast<double>(done) : 0;
    state.counters["us_per_query"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["found_pct"] = done ? 100.0 * static_cast<double>(found) / static_cast<double>(done) : 0;
}

template <typename Reference>
void PathReference(benchmark::State& state, const std::string& name)
{
    PathCase& c = Case(name);
    Reference ref(c.grid);
    std::size_t found = 0, done = 0, closedCells = 0;
    for (auto _ : state) {
        for (const Query& q : c.queries) {
            const auto& path = ref.Find(q.sx / 20, q.sy / 20, q.ex / 20, q.ey / 20);
            found += !path.empty();
            ++done;
            closedCells += ref.closedCount;
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.counters["us_per_query"] = benchmark::Counter(static_cast<double>(done), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["found_pct"] = done ? 100.0 * static_cast<double>(found) / static_cast<double>(done) : 0;
    state.counters["closed"] = done ? static_cast<double>(closedCells) / static_cast<double>(done) : 0;
}

// --- Straight walks: long lines across an open 1024 x 1024 map, merged into blocks or not ---

struct LineCase {
    stage::Ref<TileMap> merged, plain;
    std::vector<Query> lines;
};

LineCase& Lines()
{
    static LineCase c = [] {
        LineCase l;
        Grid g = RandomGrid(1024, 0.0, 9);
        l.merged = BuildMap(g); // SetTileData merges: one 1024 block
        l.plain = stage::MakeRef<TileMap>();
        l.plain->Init(1024, 1024); // same walkability, no blocks, islands unknown
        std::mt19937 rng(10);
        for (int i = 0; i < 256; ++i) {
            const int y0 = static_cast<int>(rng() % 1024), y1 = static_cast<int>(rng() % 1024);
            l.lines.push_back({static_cast<int>(rng() % 100) * 20 + 5, y0 * 20 + 7,
                               (924 + static_cast<int>(rng() % 100)) * 20 + 13, y1 * 20 + 3});
        }
        return l;
    }();
    return c;
}

void WalkStraight(benchmark::State& state, bool merged)
{
    LineCase& c = Lines();
    TileMap& map = merged ? *c.merged : *c.plain;
    std::size_t i = 0, free = 0;
    for (auto _ : state) {
        const Query& q = c.lines[i++ % c.lines.size()];
        free += map.TestWalkStraight(q.sx, q.sy, q.ex, q.ey);
    }
    state.counters["free_pct"] = 100.0 * static_cast<double>(free) / static_cast<double>(std::max<std::size_t>(i, 1));
}

// --- Building: SetTileData (which merges) and MergeTiles against the level-by-level rule ---

// The merge rule applied literally to a plain row-major array of cells: each level scans its
// blocks' tiles and overwrites firstTile.
void LiteralMerge(std::vector<game::Cell>& cells, int rows, int cols)
{
    int level = 0;
    for (;;) {
        ++level;
        const int size = 1 << level;
        const int bc = cols / size, br = rows / size;
        if (br < 1)
            return;
        int merged = 0;
        for (int by = 0; by < br; ++by)
            for (int bx = 0; bx < bc; ++bx) {
                bool all = true;
                for (int y = by * size; all && y < (by + 1) * size; ++y)
                    for (int x = bx * size; x < (bx + 1) * size; ++x)
                        if (cells[static_cast<std::size_t>(y * cols + x)].walkable == 0) {
                            all = false;
                            break;
                        }
                if (!all)
                    continue;
                for (int y = by * size; y < (by + 1) * size; ++y)
                    for (int x = bx * size; x < (bx + 1) * size; ++x)
                        cells[static_cast<std::size_t>(y * cols + x)].firstTile = by * size * cols + bx * size;
                ++merged;
            }
        if (merged <= 3)
            return;
    }
}

Grid& BuildGrid()
{
    static Grid g = RandomGrid(1024, 0.02, 12);
    return g;
}

void SetTileDataBench(benchmark::State& state)
{
    const ByteArray::Bytes data = TileData(BuildGrid());
    for (auto _ : state) {
        auto map = stage::MakeRef<TileMap>();
        ByteArray bytes(data, std::nullopt);
        map->SetTileData(1024 * 20, 1024 * 20, 20, bytes);
        benchmark::DoNotOptimize(map.Get());
    }
}

void MergeBench(benchmark::State& state, bool literal)
{
    const Grid& g = BuildGrid();
    auto map = BuildMap(g);
    std::vector<game::Cell> cells(g.walk.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i].x = static_cast<int>(i) % g.cols;
        cells[i].y = static_cast<int>(i) / g.cols;
        cells[i].walkable = g.walk[i];
    }
    for (auto _ : state) {
        if (literal)
            LiteralMerge(cells, g.rows, g.cols);
        else
            map->MergeTiles(0);
    }
    if (literal) // same blocks as the grid's own merge
        for (std::size_t i = 0; i < cells.size(); i += 997)
            if (cells[i].firstTile != map->GetCell(cells[i].x, cells[i].y).firstTile)
                state.SkipWithError("the merges differ");
}

// What the lazy reset saves: clearing the search fields of every cell of the grid, as a search
// that resets the grid first would do before each query.
void EagerCellReset(benchmark::State& state, const std::string& name)
{
    PathCase& c = Case(name);
    std::vector<game::Cell> cells(c.grid.walk.size());
    for (auto _ : state) {
        for (game::Cell& cell : cells)
            cell.reset();
        benchmark::DoNotOptimize(cells.data());
    }
}

} // namespace

const char* const PATH_CASES[] = {"open 1024", "random 512", "random 1024", "walled 1024", "maze 511"};

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 7);
    benchmark::Initialize(&args.argc, args.argv);
    for (const std::string name : PATH_CASES) {
        benchmark::RegisterBenchmark(("GetPathInPixel/" + name).c_str(), PathOurs, name)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("LazyReferenceAStar/" + name).c_str(), PathReference<LazyReferenceAStar>, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ReferenceAStar/" + name).c_str(), PathReference<ReferenceAStar>, name)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("EagerCellReset/" + name).c_str(), EagerCellReset, name)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("TestWalkStraight/merged blocks", WalkStraight, true);
    benchmark::RegisterBenchmark("TestWalkStraight/no blocks", WalkStraight, false);
    benchmark::RegisterBenchmark("SetTileData+MergeTiles/1024", SetTileDataBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MergeTiles/1024", MergeBench, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LiteralMerge/1024", MergeBench, true)->Unit(benchmark::kMillisecond);

    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double perQuery = 1e-3 / QUERY_COUNT; // ns per iteration -> us per query
    bench::RepetitionReporter::PrintHeader("us per query for paths, us per call otherwise");
    for (const std::string name : PATH_CASES) {
        reporter.PrintPair(("path, " + name + " vs lazy reset").c_str(), "GetPathInPixel/" + name,
                           "LazyReferenceAStar/" + name, perQuery);
        reporter.PrintPair(("path, " + name + " vs full reset").c_str(), "GetPathInPixel/" + name,
                           "ReferenceAStar/" + name, perQuery);
    }
    reporter.PrintPair("straight walk, 1024 map", "TestWalkStraight/merged blocks", "TestWalkStraight/no blocks", 1e-3);
    reporter.PrintPair("MergeTiles, 1024 map", "MergeTiles/1024", "LiteralMerge/1024", 1e-3);
    std::printf("\ntiles closed per query (ours, lazy reference) and the cost of a reset of every cell before a query\n");
    for (const std::string name : PATH_CASES) {
        const auto ours = reporter.Counter("GetPathInPixel/" + name, "closed");
        const auto ref = reporter.Counter("LazyReferenceAStar/" + name, "closed");
        const auto found = reporter.Counter("GetPathInPixel/" + name, "found_pct");
        const auto reset = reporter.Time("EagerCellReset/" + name, 1e-3);
        const auto path = reporter.Time("GetPathInPixel/" + name, perQuery);
        if (ours && ref && found && reset && path)
            std::printf("%-16s closed %8.0f vs %8.0f, found %5.1f %%, reset %8.1f us (%.0f %% of our query)\n",
                        name.c_str(), ours->median, ref->median, found->median, reset->median,
                        100.0 * reset->median / path->median);
    }
    if (const auto t = reporter.Time("SetTileData+MergeTiles/1024", 1e-6))
        std::printf("%-36s %s ms\n", "SetTileData + MergeTiles, 1024", bench::RepetitionReporter::Format(*t).c_str());
    return 0;
}
