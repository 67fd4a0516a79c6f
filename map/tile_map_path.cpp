// Path finding on the tile grid: straight-walk test, connectivity, A* with path smoothing, and
// the searches for a usable point near an unusable one. All points are map pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/tile_map.h"
#include "map/truncate.h"
#include "util/host_error.h"

namespace game {
namespace {

constexpr std::int32_t STRAIGHT_COST = 10;
constexpr std::int32_t DIAGONAL_COST = 14;

bool SamePoint(const stage::Vector2& a, const stage::Vector2& b) { return a.x == b.x && a.y == b.y; }

stage::Vector2 Point(std::int64_t x, std::int64_t y) { return {static_cast<float>(x), static_cast<float>(y)}; }

} // namespace

void TileMap::BeginSearch()
{
    // The bounds may have been written larger than the stored grid; resetting those cells fails
    // just as reading them would.
    if (Rows > tileRows || Columns > tileColumns)
        throw HostError("TileMap: the bounds " + std::to_string(Columns) + " x " + std::to_string(Rows) +
                        " exceed the stored grid of " + std::to_string(tileColumns) + " x " +
                        std::to_string(tileRows) + " tiles");
    if (walkMirrorDirty)
        RebuildMirrors();
    if (++searchGeneration >= (1u << (32 - NODE_GEN_SHIFT))) {
        // The stamps would repeat: clear every node once for real.
        for (SearchNode& n : nodes)
            n = {0, 0, n.state & NODE_WALKABLE};
        searchGeneration = 1;
    }
}

bool TileMap::TestWalkStraight(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY) const
{
    const std::int32_t sc = PixelX2TileX(startX), sr = PixelY2TileY(startY);
    const std::int32_t ec = PixelX2TileX(endX), er = PixelY2TileY(endY);
    if (!InGrid(sc, sr) || !InGrid(ec, er))
        return false;
    const Cell& s = At(sc, sr);
    const Cell& e = At(ec, er);
    if (e.walkable == 0)
        return false;
    if (s.firstTile >= 0 && s.firstTile == e.firstTile)
        return true;
    if (s.islandIdx >= 1 && s.islandIdx != e.islandIdx)
        return false;

    // Walkability of the sampled tiles: from the search nodes' copy (a dense array) unless a cell
    // was handed out for writing since it was made; outside the stored grid it raises.
    const bool copyValid = !walkMirrorDirty;
    const auto blocked = [&](std::int32_t c, std::int32_t r) {
        if (c < 0 || c >= tileColumns || r < 0 || r >= tileRows)
            return At(c, r).walkable == 0; // raises
        const std::size_t i = IndexOf(c, r);
        return copyValid ? (nodes[i].state & NODE_WALKABLE) == 0 : tiles[i].walkable == 0;
    };
    // The line through the two tile centres, in 32-bit floats; one sample per row (or column) of
    // the longer axis, the last one being the end tile.
    const float sx = static_cast<float>(TileX2PixelX(sc, true)), sy = static_cast<float>(TileY2PixelY(sr, true));
    const float ex = static_cast<float>(TileX2PixelX(ec, true)), ey = static_cast<float>(TileY2PixelY(er, true));
    const std::int32_t dx = std::abs(ec - sc), dy = std::abs(er - sr);
    const std::int32_t stepX = ec > sc ? 1 : -1;
    const std::int32_t stepY = er > sr ? 1 : -1;
    if (dx < dy) {
        const float m = (ex - sx) / (ey - sy);
        const float b = (sx * ey - sy * ex) / (ey - sy);
        for (std::int32_t k = 1; k <= dy; ++k) {
            const std::int32_t r = sr + k * stepY;
            const std::int32_t py = r * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2;
            const float line = b + m * static_cast<float>(py);
            const std::int32_t px = TruncToInt(static_cast<double>(line) + 0.5);
            if (blocked(px / MIN_SCENE_BLOCK_SZIE, r))
                return false;
        }
        return true;
    }
    if (dx == 0)
        return true;
    const float m = (ey - sy) / (ex - sx);
    const float b = (sy * ex - sx * ey) / (ex - sx);
    for (std::int32_t k = 1; k <= dx; ++k) {
        const std::int32_t c = sc + k * stepX;
        const std::int32_t px = c * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2;
        const float line = b + m * static_cast<float>(px);
        const std::int32_t py = TruncToInt(static_cast<double>(line) + 0.5);
        if (blocked(c, py / MIN_SCENE_BLOCK_SZIE))
            return false;
    }
    return true;
}

bool TileMap::IsConnectedPixel(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY)
{
    const std::int32_t sc = PixelX2TileX(startX), sr = PixelY2TileY(startY);
    const std::int32_t ec = PixelX2TileX(endX), er = PixelY2TileY(endY);
    if (!InGrid(sc, sr) || !InGrid(ec, er))
        return false;
    const std::int32_t s = At(sc, sr).islandIdx;
    if (s < 0)
        return GetPathInPixel(startX, startY, endX, endY).has_value();
    return s > 0 && s == At(ec, er).islandIdx;
}

// --- A* ---

void TileMap::InsertHeap(std::vector<Cell*>& heap, Cell* cell, std::size_t position)
{
    if (position < heap.size())
        heap[position] = cell;
    else {
        position = heap.size();
        heap.push_back(cell);
    }
    while (position > 0) {
        const std::size_t parent = (position - 1) / 2;
        if (!(heap[position]->F < heap[parent]->F))
            break;
        std::swap(heap[position], heap[parent]);
        position = parent;
    }
}

Cell* TileMap::popHeap(std::vector<Cell*>& heap, std::vector<Cell*>& closed)
{
    if (heap.empty())
        return nullptr;
    Cell* top = heap[0];
    closed.push_back(top);
    top->closed = true;
    const std::size_t count = heap.size();
    std::size_t hole = 0;
    while (2 * hole + 2 < count) {
        const std::size_t left = 2 * hole + 1, right = 2 * hole + 2;
        const std::size_t child = heap[left]->F < heap[right]->F ? left : right; // ties go right
        heap[hole] = heap[child];
        hole = child;
    }
    Cell* last = heap.back();
    heap.pop_back();
    if (hole != count - 1)
        InsertHeap(heap, last, hole);
    return top;
}

void TileMap::CheckCellCanAdd(std::vector<Cell*>& open, std::vector<Cell*>& /*closeList*/, std::int32_t x,
                              std::int32_t y, Cell& cell, Cell& endCell, std::int32_t walkSize)
{
    if (!InGrid(x, y))
        return;
    Cell& next = At(x, y);
    if (next.closed || next.walkable == 0 || (next.opened && next.G < cell.G + walkSize))
        return;
    next.SetF(cell, endCell, walkSize, true);
    if (!next.opened) {
        next.opened = true;
        InsertHeap(open, &next, open.size());
    }
}

void TileMap::ExpandTo(std::int32_t x, std::int32_t y, std::size_t from, std::int32_t walkSize)
{
    if (!InGrid(x, y))
        return;
    ExpandInside(IndexOf(x, y), x, y, nodes[from].G, from, walkSize);
}

inline void TileMap::ExpandInside(std::size_t index, std::int32_t x, std::int32_t y, std::int32_t fromG,
                                  std::size_t from, std::int32_t walkSize)
{
    if ((nodes[index].state & NODE_WALKABLE) == 0)
        return; // blocked: not even brought up to this search
    SearchNode& next = Node(index);
    if (next.state & NODE_CLOSED)
        return;
    const std::int32_t g = fromG + walkSize;
    const bool open = (next.state & NODE_OPENED) != 0;
    if (open && next.G < g)
        return;
    // SetF: F = G + estimate, and the estimate is the same for both costs, so "lower F" is
    // "lower G".
    const bool better = next.father == 0 || g < next.G;
    if (better) {
        next.father = static_cast<std::uint32_t>(from + 1);
        next.G = g;
    }
    const std::int32_t f = next.G + 10 * (std::abs(lastEndX - x) + std::abs(lastEndY - y));
    if (!open) {
        next.state |= NODE_OPENED;
        openHeap.Insert(static_cast<std::uint32_t>(index), f, openHeap.Count());
    } else if (better) {
        openHeap.UpdateKey(static_cast<std::uint32_t>(index), f); // keeps its place
    }
}

std::optional<std::vector<stage::Vector2>> TileMap::GetPathInPixel(std::int32_t startX, std::int32_t startY,
                                                                   std::int32_t endX, std::int32_t endY)
{
    if (TestWalkStraight(startX, startY, endX, endY))
        return std::vector<stage::Vector2>{Point(endX, endY)};
    const std::int32_t sc = PixelX2TileX(startX), sr = PixelY2TileY(startY);
    const std::int32_t ec = PixelX2TileX(endX), er = PixelY2TileY(endY);
    if (!InGrid(sc, sr) || !InGrid(ec, er))
        return std::nullopt;
    Cell& start = At(sc, sr);
    Cell& end = At(ec, er);
    if (start.walkable == 0 || end.walkable == 0)
        return std::nullopt;
    if (start.islandIdx >= 0 && start.islandIdx != end.islandIdx)
        return std::nullopt;

    BeginSearch(); // ExpandTo relies on the bounds lying inside the stored grid from here on
    openHeap.Clear();
    lastEndX = ec;
    lastEndY = er;
    const std::size_t startIndex = IndexOf(sc, sr), endIndex = IndexOf(ec, er);
    const auto columns = static_cast<std::size_t>(tileColumns);
    const std::int32_t endBlock = blockMirror[endIndex];
    Node(startIndex).state |= NODE_CLOSED;
    std::size_t closedCount = 1;
    std::size_t current = startIndex;
    for (;;) {
        if (current == endIndex) {
            current = Node(endIndex).father - 1;
            break;
        }
        const std::int32_t block = blockMirror[current];
        if (block >= 0 && block == endBlock)
            break; // inside the end's merged block: a straight walk reaches the end from here
        const auto x = static_cast<std::int32_t>(current % columns);
        const auto y = static_cast<std::int32_t>(current / columns);
        if (x > 0 && y > 0 && x + 1 < Columns && y + 1 < Rows) {
            // All eight neighbours inside: no bounds tests. Same order as below.
            const std::size_t up = current - columns, down = current + columns;
            const std::int32_t g = nodes[current].G;
            ExpandInside(up - 1, x - 1, y - 1, g, current, DIAGONAL_COST);
            ExpandInside(down + 1, x + 1, y + 1, g, current, DIAGONAL_COST);
            ExpandInside(up + 1, x + 1, y - 1, g, current, DIAGONAL_COST);
            ExpandInside(down - 1, x - 1, y + 1, g, current, DIAGONAL_COST);
            ExpandInside(up, x, y - 1, g, current, STRAIGHT_COST);
            ExpandInside(down, x, y + 1, g, current, STRAIGHT_COST);
            ExpandInside(current - 1, x - 1, y, g, current, STRAIGHT_COST);
            ExpandInside(current + 1, x + 1, y, g, current, STRAIGHT_COST);
        } else {
            ExpandTo(x - 1, y - 1, current, DIAGONAL_COST);
            ExpandTo(x + 1, y + 1, current, DIAGONAL_COST);
            ExpandTo(x + 1, y - 1, current, DIAGONAL_COST);
            ExpandTo(x - 1, y + 1, current, DIAGONAL_COST);
            ExpandTo(x, y - 1, current, STRAIGHT_COST);
            ExpandTo(x, y + 1, current, STRAIGHT_COST);
            ExpandTo(x - 1, y, current, STRAIGHT_COST);
            ExpandTo(x + 1, y, current, STRAIGHT_COST);
        }
        if (openHeap.Empty()) {
            lastClosedCount = closedCount;
            return std::nullopt;
        }
        // Fetch the next cell's neighbourhood while the heap reorders itself.
        const std::size_t next = openHeap.Top();
        __builtin_prefetch(&blockMirror[next]);
        for (std::size_t row = next >= columns ? next - columns : next; row <= next + columns; row += columns) {
            if (row >= nodes.size())
                break;
            __builtin_prefetch(&nodes[row > 0 ? row - 1 : 0], 1);
            __builtin_prefetch(&nodes[std::min(row + 1, nodes.size() - 1)], 1);
        }
        current = openHeap.Pop();
        nodes[current].state |= NODE_CLOSED;
        ++closedCount;
    }
    lastClosedCount = closedCount;

    std::size_t n = 0;
    for (std::size_t c = current; c != startIndex; c = nodes[c].father - 1) {
        if (++n + 1 >= MAX_TMP_PATH_NUM)
            return std::nullopt;
    }
    std::vector<stage::Vector2>& raw = *m_astTmpPathPostions;
    if (raw.size() < n + 1)
        raw.resize(n + 1);
    raw[n] = Point(endX, endY);
    std::size_t c = current;
    for (std::size_t i = n; i-- > 0; c = nodes[c].father - 1)
        raw[i] = Point(TileX2PixelX(tiles[c].x, true), TileY2PixelY(tiles[c].y, true));
    return OptimizePath(startX, startY, static_cast<std::uint16_t>(n + 1));
}

std::vector<stage::Vector2> TileMap::OptimizePath(std::int32_t startX, std::int32_t startY, std::uint16_t tmpPathNum)
{
    EnsureScratch();
    const std::vector<stage::Vector2>& p = *m_astTmpPathPostions;
    if (tmpPathNum > p.size())
        throw HostError("OptimizePath: " + std::to_string(tmpPathNum) + " points asked, the path holds " +
                        std::to_string(p.size()));
    const std::int32_t total = tmpPathNum;
    std::int32_t count = total;
    std::int32_t first = 0;
    // Dropped points are marked beside the list rather than overwritten with INVALID_VEC2, so an
    // end point that happens to equal it is still kept.
    dropped.assign(static_cast<std::size_t>(total), 0);
    const auto walk = [&](std::int32_t fromX, std::int32_t fromY, const stage::Vector2& to) {
        return TestWalkStraight(fromX, fromY, TruncToInt(to.x), TruncToInt(to.y));
    };

    while (count >= 2 && walk(startX, startY, p[static_cast<std::size_t>(first + 1)])) {
        ++first;
        --count;
    }
    if (count >= 3) {
        std::int32_t anchor = first;
        for (std::int32_t a = first + 1; a <= total - 2; ++a) {
            const stage::Vector2& from = p[static_cast<std::size_t>(anchor)];
            if (walk(TruncToInt(from.x), TruncToInt(from.y), p[static_cast<std::size_t>(a + 1)])) {
                dropped[static_cast<std::size_t>(a)] = 1;
                if (--count < 3)
                    break;
            } else {
                anchor = a;
            }
        }
    }
    std::vector<stage::Vector2> result;
    result.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = first; i < total && static_cast<std::int32_t>(result.size()) < count; ++i)
        if (!dropped[static_cast<std::size_t>(i)])
            result.push_back(p[static_cast<std::size_t>(i)]);
    return result;
}

// --- Usable points ---

stage::Vector3 TileMap::SearchValidGridInternal(std::int32_t startX, std::int32_t startY, std::int32_t endPosX,
                                                std::int32_t endPosY, stage::Vector2 checkBlockPos) const
{
    const bool checkBlock = !SamePoint(checkBlockPos, INVALID_VEC2);
    const std::int32_t blockX = TruncToInt(checkBlockPos.x), blockY = TruncToInt(checkBlockPos.y);
    const auto usable = [&](std::int32_t x, std::int32_t y) {
        return IsValidGrid(PixelX2TileX(x), PixelY2TileY(y)) && (!checkBlock || TestWalkStraight(blockX, blockY, x, y));
    };
    if (usable(endPosX, endPosY))
        return {static_cast<float>(endPosX), static_cast<float>(endPosY), 0.0f};
    // Bisection: every later end is either the first one or a midpoint already found unusable,
    // so only the midpoints need testing.
    std::int32_t sx = startX, sy = startY, ex = endPosX, ey = endPosY;
    for (;;) {
        const double dx = static_cast<double>(ex) - sx, dy = static_cast<double>(ey) - sy;
        if (dx * dx + dy * dy < 400.0)
            return {static_cast<float>(sx), static_cast<float>(sy), 0.0f};
        const std::int32_t mx = TruncToInt((static_cast<double>(sx) + ex) * 0.5 + 0.5);
        const std::int32_t my = TruncToInt((static_cast<double>(sy) + ey) * 0.5 + 0.5);
        if (usable(mx, my)) {
            sx = mx;
            sy = my;
        } else {
            ex = mx;
            ey = my;
        }
    }
}

stage::Vector2 TileMap::SearchValidGrid(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY,
                                        bool checkBlock, bool checkConnected)
{
    const std::int64_t ex = PixelX2TileX(endX), ey = PixelY2TileY(endY);
    if (IsValidGrid(static_cast<std::int32_t>(ex), static_cast<std::int32_t>(ey)) &&
        (!checkConnected || IsConnectedPixel(startX, startY, endX, endY)))
        return Point(endX, endY);
    if (checkBlock) {
        const stage::Vector3 r = SearchValidGridInternal(startX, startY, endX, endY, Point(startX, startY));
        if (r.x != static_cast<float>(startX) || r.y != static_cast<float>(startY))
            return {r.x, r.y};
    }

    // Ring search around the end tile: ring i holds the tiles at Chebyshev distance i. Rings and
    // offsets whose tiles all lie outside the grid cannot qualify and are skipped, which keeps an
    // end far off the map from costing time in proportion to its distance.
    const std::int64_t cols = Columns, rows = Rows;
    const std::int64_t R = std::max({ex, cols - ex, ey, rows - ey});
    const std::int64_t gapX = ex < 0 ? -ex : (ex >= cols ? ex - (cols - 1) : 0);
    const std::int64_t gapY = ey < 0 ? -ey : (ey >= rows ? ey - (rows - 1) : 0);
    const std::int64_t farthest = std::max(std::max(ex, cols - 1 - ex), std::max(ey, rows - 1 - ey));
    const std::int64_t iFirst = std::max<std::int64_t>(1, std::max(gapX, gapY));
    const std::int64_t iLast = std::min(R - 1, farthest);
    const auto inCols = [&](std::int64_t x) { return x >= 0 && x < cols; };
    const auto inRows = [&](std::int64_t y) { return y >= 0 && y < rows; };
    const auto qualifies = [&](std::int64_t x, std::int64_t y) {
        if (!InGrid(x, y) || !IsValidGrid(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))
            return false;
        return !checkConnected || IsConnectedPixel(startX, startY, TileX2PixelX(static_cast<std::int32_t>(x), true),
                                                   TileY2PixelY(static_cast<std::int32_t>(y), true));
    };
    for (std::int64_t i = iFirst; i <= iLast; ++i) {
        // The offsets d for which e.x ± d lies inside the grid form one interval (both
        // directions are inside only when e.x is, and then both intervals hold 0); likewise
        // for e.y ± d. Only sides whose fixed coordinate is inside need their offsets.
        std::int64_t lo = i + 1, hi = -1;
        const auto addOffsets = [&](std::int64_t e, std::int64_t n) {
            const auto add = [&](std::int64_t a, std::int64_t b) {
                a = std::max<std::int64_t>(a, 0);
                b = std::min(b, i);
                if (a <= b) {
                    lo = std::min(lo, a);
                    hi = std::max(hi, b);
                }
            };
            add(-e, n - 1 - e); // e + d inside
            add(e - n + 1, e);  // e - d inside
        };
        if (inRows(ey - i) || inRows(ey + i))
            addOffsets(ex, cols);
        if (inCols(ex - i) || inCols(ex + i))
            addOffsets(ey, rows);
        for (std::int64_t d = lo; d <= hi; ++d) {
            const std::int64_t candidates[8][2] = {{ex - d, ey - i}, {ex + d, ey - i}, {ex - d, ey + i},
                                                   {ex + d, ey + i}, {ex - i, ey - d}, {ex + i, ey - d},
                                                   {ex - i, ey + d}, {ex + i, ey + d}};
            for (const auto& t : candidates)
                if (qualifies(t[0], t[1]))
                    return Point(TileX2PixelX(static_cast<std::int32_t>(t[0]), true),
                                 TileY2PixelY(static_cast<std::int32_t>(t[1]), true));
        }
    }
    return INVALID_VEC2;
}

stage::Vector2 TileMap::SearchValidGridForJoystick(std::int32_t startX, std::int32_t startY, std::int32_t endX,
                                                   std::int32_t endY)
{
    if (IsValidGrid(PixelX2TileX(endX), PixelY2TileY(endY)) && IsConnectedPixel(startX, startY, endX, endY)) {
        lastForwardDesc = Point(endX, endY);
        return lastForwardDesc;
    }
    const stage::Vector3 r = SearchValidGridInternal(startX, startY, endX, endY, Point(startX, startY));
    if (r.x == static_cast<float>(startX) && r.y == static_cast<float>(startY))
        return INVALID_VEC2;
    lastForwardDesc = {r.x, r.y};
    return lastForwardDesc;
}

stage::Vector2 TileMap::SearchValidNabor(stage::Vector2 cur, stage::Vector2 to) const
{
    const std::int64_t tx = PixelX2TileX(TruncToInt(cur.x));
    const std::int64_t ty = PixelY2TileY(TruncToInt(cur.y));
    const auto valid = [&](std::int64_t x, std::int64_t y) {
        return InGrid(x, y) && IsValidGrid(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    };
    if (valid(tx, ty))
        return cur;

    // Of the accepted candidates of a phase the first is kept unless a later one is strictly
    // nearer to the current point.
    bool found = false;
    stage::Vector2 best{};
    double bestDist = 0;
    const auto offer = [&](stage::Vector2 p) {
        const double dx = static_cast<double>(p.x) - cur.x, dy = static_cast<double>(p.y) - cur.y;
        const double dist = dx * dx + dy * dy;
        if (!found || dist < bestDist) {
            best = p;
            bestDist = dist;
            found = true;
        }
    };
    const std::int64_t block = MIN_SCENE_BLOCK_SZIE;
    const float k = (to.y - cur.y) / (to.x - cur.x);
    const auto rowAt = [&](std::int64_t X) {
        return TruncToInt(static_cast<double>(cur.y + k * (static_cast<float>(X) - cur.x)));
    };
    const auto columnAt = [&](std::int64_t Y) {
        return TruncToInt(static_cast<double>(cur.x + (static_cast<float>(Y) - cur.y) / k));
    };
    {
        const std::int64_t X = block * tx;
        const std::int32_t Y = rowAt(X);
        if (valid(tx, Y / block))
            offer(Point(X, Y));
    }
    {
        const std::int64_t X = block * (tx + 1);
        const std::int32_t Y = rowAt(X);
        if (valid(tx + 1, Y / block))
            offer(Point(X, Y));
    }
    {
        const std::int64_t Y = block * ty;
        const std::int32_t X = columnAt(Y);
        if (valid(X / block, ty))
            offer(Point(X, Y));
    }
    {
        const std::int64_t Y = block * (ty + 1);
        const std::int32_t X = columnAt(Y);
        if (valid(X / block, ty + 1))
            offer(Point(X, Y));
    }
    if (found)
        return best;
    if (valid(tx - 1, ty))
        offer({static_cast<float>(block * tx), cur.y});
    if (valid(tx + 1, ty))
        offer({static_cast<float>(block * (tx + 1)), cur.y});
    if (valid(tx, ty - 1))
        offer({cur.x, static_cast<float>(block * ty)});
    if (valid(tx, ty + 1))
        offer({cur.x, static_cast<float>(block * (ty + 1))});
    return found ? best : INVALID_VEC2;
}

} // namespace game
