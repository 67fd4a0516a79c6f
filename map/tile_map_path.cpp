// Path finding on the tile grid: straight-walk test, connectivity, A* with path smoothing, and
// the searches for a usable point near an unusable one. All points are map pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <immintrin.h>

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

void TileMap::RequireBoundsInStoredGrid(const char* operation) const
{
    if (Rows > tileRows || Columns > tileColumns)
        throw HostError(std::string("TileMap.") + operation + ": the bounds " + std::to_string(Columns) + " x " +
                        std::to_string(Rows) + " exceed the stored grid of " + std::to_string(tileColumns) + " x " +
                        std::to_string(tileRows) + " tiles");
}

void TileMap::BeginSearch()
{
    // The bounds may have been written larger than the stored grid; resetting those cells fails
    // just as reading them would.
    RequireBoundsInStoredGrid("GetPathInPixel");
    if (walkMirrorDirty)
        RebuildMirrors();
    if (++searchGeneration >= NODE_GEN_LIMIT) {
        // The stamps would repeat: clear every node once for real.
        for (SearchNode& n : nodes)
            n.stamp &= NODE_BLOCKED;
        searchGeneration = 1;
    }
}

bool TileMap::TestWalkStraight(std::int32_t startX, std::int32_t startY, std::int32_t endX, std::int32_t endY) const
{
    return WalkStraightTiles(PixelX2TileX(startX), PixelY2TileY(startY), PixelX2TileX(endX), PixelY2TileY(endY));
}

bool TileMap::WalkStraightTiles(std::int32_t sc, std::int32_t sr, std::int32_t ec, std::int32_t er) const
{
    if (!InGrid(sc, sr) || !InGrid(ec, er))
        return false;
    // The tiles' attributes from the dense copies, unless a cell was handed out for writing
    // since they were made or a tile lies outside the stored grid (where the cells raise).
    const auto stored = [&](std::int32_t c, std::int32_t r) {
        return static_cast<std::uint32_t>(c) < static_cast<std::uint32_t>(tileColumns) &&
               static_cast<std::uint32_t>(r) < static_cast<std::uint32_t>(tileRows);
    };
    const bool copies = !walkMirrorDirty && stored(sc, sr) && stored(ec, er);
    std::int32_t sFirst, eFirst, sIsland, eIsland;
    bool eWalkable;
    if (copies) {
        const std::size_t sn = NodeOf(sc, sr), en = NodeOf(ec, er);
        eWalkable = WalkBitAt(static_cast<std::size_t>(ec) + 1, static_cast<std::size_t>(er) + 1);
        sFirst = nodes[sn].block;
        eFirst = nodes[en].block;
        sIsland = islandMirror[sn];
        eIsland = islandMirror[en];
    } else {
        const Cell& s = At(sc, sr);
        const Cell& e = At(ec, er);
        eWalkable = e.walkable != 0;
        sFirst = s.firstTile;
        eFirst = e.firstTile;
        sIsland = s.islandIdx;
        eIsland = e.islandIdx;
    }
    if (!eWalkable)
        return false;
    if (sFirst >= 0 && sFirst == eFirst)
        return true;
    if (sIsland >= 1 && sIsland != eIsland)
        return false;

    // The line through the two tile centres, in 32-bit floats; one sample per row (or column) of
    // the longer axis, the last one being the end tile.
    // Centre pixels: 20 t + 10 for every tile of a grid narrower than 2^26 tiles (TileX2PixelX
    // gives the same), the general form beyond.
    const auto centre = [](std::int32_t t) {
        return t < (1 << 26) ? static_cast<float>(t * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2)
                             : static_cast<float>(TileX2PixelX(t, true));
    };
    const float sx = centre(sc), sy = centre(sr);
    const float ex = centre(ec), ey = centre(er);
    const std::int32_t dx = std::abs(ec - sc), dy = std::abs(er - sr);
    const std::int32_t stepX = ec > sc ? 1 : -1;
    const std::int32_t stepY = er > sr ? 1 : -1;
    if (dx < dy) {
        const float m = (ex - sx) / (ey - sy);
        const float b = (sx * ey - sy * ex) / (ey - sy);
        if (copies)
            return SampleLineFree<true>(sr, stepY, dy, m, b);
        for (std::int32_t k = 1; k <= dy; ++k) {
            const std::int32_t r = sr + k * stepY;
            const std::int32_t py = r * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2;
            const float line = b + m * static_cast<float>(py);
            const std::int32_t px = TruncToInt(static_cast<double>(line) + 0.5);
            if (At(px / MIN_SCENE_BLOCK_SZIE, r).walkable == 0)
                return false;
        }
        return true;
    }
    if (dx == 0)
        return true;
    const float m = (ey - sy) / (ex - sx);
    const float b = (sy * ex - sx * ey) / (ex - sx);
    if (copies)
        return SampleLineFree<false>(sc, stepX, dx, m, b);
    for (std::int32_t k = 1; k <= dx; ++k) {
        const std::int32_t c = sc + k * stepX;
        const std::int32_t px = c * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2;
        const float line = b + m * static_cast<float>(px);
        const std::int32_t py = TruncToInt(static_cast<double>(line) + 0.5);
        if (At(c, py / MIN_SCENE_BLOCK_SZIE).walkable == 0)
            return false;
    }
    return true;
}

template <bool Steep>
bool TileMap::SampleLineFree(std::int32_t major0, std::int32_t step, std::int32_t count, float m, float b) const
{
    const std::int32_t minorLimit = Steep ? tileColumns : tileRows;
    // The layout whose words hold the sample's minor axis, as in the vector form.
    const std::uint32_t* const words = Steep ? walkByRow.data() : walkByColumn.data();
    const std::size_t bandWords = Steep ? nodeRows : nodeStride;
    const auto bit = [&](std::int32_t major, std::int32_t minor) {
        const auto majorNode = static_cast<std::size_t>(major) + 1, minorNode = static_cast<std::size_t>(minor) + 1;
        return (words[minorNode / WALK_BAND * bandWords + majorNode] >> (minorNode % WALK_BAND)) & 1u;
    };
    // One sample as the rule computes it; the centre pixel is formed 64 bits wide, since the
    // centre of the last addressable tile lies just past 2^31.
    const auto minorAt = [&](std::int32_t major) {
        const std::int64_t centre = static_cast<std::int64_t>(major) * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2;
        const float line = b + m * static_cast<float>(centre);
        return TruncToInt(static_cast<double>(line) + 0.5) / MIN_SCENE_BLOCK_SZIE;
    };
    const auto one = [&](std::int32_t major) {
        const std::int32_t minor = minorAt(major);
        if (static_cast<std::uint32_t>(minor) < static_cast<std::uint32_t>(minorLimit))
            return bit(major, minor) != 0;
        return (Steep ? At(minor, major) : At(major, minor)).walkable != 0; // raises outside the stored grid
    };

    std::int32_t k = 1;
    // Eight samples at a time, their minor coordinates computed four to a vector with the same
    // single-precision line as one by one (the product and the sum are single-precision
    // operations in either form). The pixel v = line + 0.5 is exact in double precision, and
    // truncating v × 0.05 gives the truncation of v divided by 20 and truncated again, for every
    // single-precision line whose v fits in 32 bits (checked over all of them: 0.05 rounds up in
    // binary by far less than the distance of any such quotient from the next integer); the
    // lines between tiles of a grid narrower than VECTOR_LIMIT always fit. When all eight
    // tiles lie in the stored grid their bits are tested
    // together, one branch for the eight (the first blocked one decides, so testing more than
    // that changes nothing); a group with a tile outside is taken one by one, so that it raises
    // only where the rule would. Grids as wide as VECTOR_LIMIT (where centres pass 2^31) are
    // left to the one-by-one form.
    const std::int64_t lastMajor = static_cast<std::int64_t>(major0) + static_cast<std::int64_t>(count) * step;
    constexpr std::int64_t VECTOR_LIMIT = 100000000; // tiles; centres well inside 32 bits
    if (tileColumns < VECTOR_LIMIT && tileRows < VECTOR_LIMIT && std::abs(static_cast<std::int64_t>(major0)) < VECTOR_LIMIT &&
        std::abs(lastMajor) < VECTOR_LIMIT) {
        const __m128 vm = _mm_set1_ps(m), vb = _mm_set1_ps(b);
        const __m128d half = _mm_set1_pd(0.5), twentieth = _mm_set1_pd(0.05);
        const std::int32_t pixelStep = step * MIN_SCENE_BLOCK_SZIE;
        const __m128i laneOffsets = _mm_set_epi32(3 * pixelStep, 2 * pixelStep, pixelStep, 0);
        const __m128i fourSteps = _mm_set1_epi32(4 * pixelStep);
        const __m128i limit = _mm_set1_epi32(minorLimit), minusOne = _mm_set1_epi32(-1);
        const auto minors = [&](__m128i centres) {
            const __m128 line = _mm_add_ps(vb, _mm_mul_ps(vm, _mm_cvtepi32_ps(centres)));
            const __m128d lo = _mm_add_pd(_mm_cvtps_pd(line), half);
            const __m128d hi = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(line, line)), half);
            const __m128i qLo = _mm_cvttpd_epi32(_mm_mul_pd(lo, twentieth));
            const __m128i qHi = _mm_cvttpd_epi32(_mm_mul_pd(hi, twentieth));
            return _mm_unpacklo_epi64(qLo, qHi);
        };
        const auto outside = [&](__m128i q) {
            return _mm_movemask_epi8(_mm_or_si128(_mm_cmpgt_epi32(q, _mm_add_epi32(limit, minusOne)),
                                                  _mm_cmplt_epi32(q, _mm_setzero_si128())));
        };
        // Word numbers as gather indices must fit in 32 bits.
        static const bool wide = __builtin_cpu_supports("avx2");
        const bool wideFits = walkByColumn.size() < (std::size_t{1} << 31) && walkByRow.size() < (std::size_t{1} << 31);
        if (wide && wideFits && useWideLineSampling && tileColumns < WIDE_LIMIT && tileRows < WIDE_LIMIT) {
            // The samples' minor coordinates (and the line's values) are monotonic in k: the
            // product and the sum are rounded monotonically, so are the truncations. The first
            // and the last sample therefore bound all of them.
            const auto lineAt = [&](std::int32_t major) {
                return b + m * static_cast<float>(major * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2);
            };
            // Tiles of lines below 2^22 in single precision, as SampleLineWide computes them.
            const auto tileOf = [](float line) {
                return static_cast<std::int32_t>(static_cast<float>(static_cast<std::int32_t>(line + 0.5f)) * 0.05f);
            };
            const auto inside = [&](float line) {
                constexpr float LINE_LIMIT = 4194304.0f; // 2^22
                return std::fabs(line) < LINE_LIMIT &&
                       static_cast<std::uint32_t>(tileOf(line)) < static_cast<std::uint32_t>(minorLimit);
            };
            if (inside(lineAt(major0 + step)) && inside(lineAt(major0 + count * step)))
                return SampleLineWide<Steep>(major0, step, count, m, b);
            // Otherwise (a sample outside the stored grid, where the cells raise, or a line far
            // beyond the grid's pixels) the samples are taken below.
        }
        for (; k + 7 <= count; k += 8) {
            const std::int32_t first = major0 + k * step;
            const __m128i c0 = _mm_add_epi32(_mm_set1_epi32(first * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2), laneOffsets);
            const __m128i q0 = minors(c0), q1 = minors(_mm_add_epi32(c0, fourSteps));
            if (outside(q0) | outside(q1)) [[unlikely]] {
                for (std::int32_t i = 0; i < 8; ++i)
                    if (!one(first + i * step))
                        return false;
                continue;
            }
            alignas(16) std::int32_t q[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(q), q0);
            _mm_store_si128(reinterpret_cast<__m128i*>(q + 4), q1);
            std::uint64_t all = 1;
            for (std::int32_t i = 0; i < 8; ++i)
                all &= bit(first + i * step, q[i]);
            if (!all)
                return false;
        }
    }
    for (; k <= count; ++k)
        if (!one(major0 + k * step))
            return false;
    return true;
}

template <bool Steep>
[[gnu::target("avx2")]] bool TileMap::SampleLineWide(std::int32_t major0, std::int32_t step, std::int32_t count,
                                                     float m, float b) const
{
    // The samples k = 1 ... count in groups of eight. Eight samples in a row are eight columns
    // (or rows) in a row, and lie in at most two bands of the layout (their minor coordinates
    // are monotonic and span at most nine tiles): their words are read as two runs of eight
    // neighbouring words, one in each band, and each lane takes its own band's word. The lanes
    // of a group go in the order of the words (for a line running toward lower coordinates,
    // from its last sample to its first), which changes nothing since all eight are tested
    // together. A last group of fewer than eight fetches its words one by one (a gather), its
    // extra lanes repeating sample count, which is tested anyway.
    //
    // The line exactly as one by one: single-precision product and sum (no fused multiply-add in
    // this file). The tile of a sample, the truncation of line + 0.5 divided by 20 and truncated
    // again, is then computed in single precision: the rounded line + 0.5 truncated to a pixel,
    // the pixel times 0.05f, truncated. For every single-precision line with |line| < 2^22 this
    // gives the same tile as the double-precision rule (checked over all of them: the sum is
    // exact but where it rounds up across a power of two, which moves no tile; and 0.05f exceeds
    // 1/20 by far less than any such quotient lies from the next integer). Centre pixels are
    // integers below 2^24 here (grids narrower than WIDE_LIMIT), exact as floats, and so are
    // their sums with the step of eight samples.
    const std::uint32_t* const words = Steep ? walkByRow.data() : walkByColumn.data();
    // In node coordinates (the frame adds one to each): word = minor / 32 × bandWords + major,
    // bit = minor % 32.
    const auto bandWords = static_cast<std::int32_t>(Steep ? nodeRows : nodeStride);
    const __m256 vm = _mm256_set1_ps(m), vb = _mm256_set1_ps(b);
    const __m256 half = _mm256_set1_ps(0.5f), twentieth = _mm256_set1_ps(0.05f);
    const __m256i one = _mm256_set1_epi32(1), low5 = _mm256_set1_epi32(static_cast<std::int32_t>(WALK_BAND - 1));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    if (count >= 8) {
        // The node of a group's lowest major coordinate, and the centre pixels of its lanes.
        const auto group = [&](std::int32_t k) {
            return major0 + (step > 0 ? k : k + 7) * step + 1;
        };
        const __m256i laneCentres = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(MIN_SCENE_BLOCK_SZIE));
        std::int32_t low = group(1);
        __m256 centres = _mm256_cvtepi32_ps(
            _mm256_add_epi32(_mm256_set1_epi32((low - 1) * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2), laneCentres));
        const __m256 centreStep = _mm256_set1_ps(static_cast<float>(8 * step * MIN_SCENE_BLOCK_SZIE));
        // Groups of eight from sample 1 on; when count is not a multiple of eight, a last group
        // of the last eight samples (overlapping the one before, whose samples were free).
        for (std::int32_t k = 1;;) {
            const __m256 line = _mm256_add_ps(vb, _mm256_mul_ps(vm, centres));
            const __m256i pixel = _mm256_cvttps_epi32(_mm256_add_ps(line, half));
            const __m256i minorNode =
                _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(pixel), twentieth)), one);
            const __m256i band = _mm256_srli_epi32(minorNode, 5);
            // The two extreme lanes hold the two bands.
            const std::int32_t band0 = _mm256_cvtsi256_si32(band);
            const std::int32_t band7 = _mm256_extract_epi32(band, 7);
            const __m256i run0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + band0 * bandWords + low));
            const __m256i run7 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + band7 * bandWords + low));
            const __m256i inBand0 = _mm256_cmpeq_epi32(band, _mm256_set1_epi32(band0));
            const __m256i word = _mm256_blendv_epi8(run7, run0, inBand0);
            const __m256i walkable = _mm256_srlv_epi32(word, _mm256_and_si256(minorNode, low5));
            if (!_mm256_testc_si256(walkable, one)) // some lane's bit 0 clear: a blocked sample
                return false;
            if (k + 7 == count)
                return true;
            k += 8;
            if (k + 7 <= count) {
                low += 8 * step;
                centres = _mm256_add_ps(centres, centreStep);
            } else {
                k = count - 7;
                low = group(k);
                centres = _mm256_cvtepi32_ps(
                    _mm256_add_epi32(_mm256_set1_epi32((low - 1) * MIN_SCENE_BLOCK_SZIE + MIN_SCENE_BLOCK_SZIE / 2), laneCentres));
            }
        }
    }
    const std::int32_t k = 1;
    const __m256i sample = _mm256_min_epi32(_mm256_add_epi32(_mm256_set1_epi32(k), lanes), _mm256_set1_epi32(count));
    const __m256i major = _mm256_add_epi32(_mm256_set1_epi32(major0), _mm256_mullo_epi32(sample, _mm256_set1_epi32(step)));
    const __m256 centres = _mm256_cvtepi32_ps(
        _mm256_add_epi32(_mm256_mullo_epi32(major, _mm256_set1_epi32(MIN_SCENE_BLOCK_SZIE)), _mm256_set1_epi32(MIN_SCENE_BLOCK_SZIE / 2)));
    const __m256 line = _mm256_add_ps(vb, _mm256_mul_ps(vm, centres));
    const __m256i pixel = _mm256_cvttps_epi32(_mm256_add_ps(line, half));
    const __m256i minorNode = _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(pixel), twentieth)), one);
    const __m256i index = _mm256_add_epi32(_mm256_add_epi32(major, one),
                                           _mm256_mullo_epi32(_mm256_srli_epi32(minorNode, 5), _mm256_set1_epi32(bandWords)));
    const __m256i word = _mm256_i32gather_epi32(reinterpret_cast<const int*>(words), index, 4);
    const __m256i walkable = _mm256_srlv_epi32(word, _mm256_and_si256(minorNode, low5));
    return _mm256_testc_si256(walkable, one) != 0;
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

template <bool Bounded>
std::optional<std::size_t> TileMap::Search(std::size_t startNode, std::size_t endNode)
{
    const std::uint32_t openMark = OpenMark(), closedMark = openMark | NODE_CLOSED;
    SearchNode* const node = nodes.data();
    const auto stride = static_cast<std::uint32_t>(nodeStride);
    const std::uint64_t strideReciprocal = ~std::uint64_t{0} / stride + 1;
    const auto s = static_cast<std::ptrdiff_t>(nodeStride);
    // The neighbours in the order they are looked at; a node's direction is its place here.
    const std::ptrdiff_t steps[8] = {-s - 1, s + 1, -s + 1, s - 1, -s, s, -1, 1};
    const std::int32_t endBlock = node[endNode].block;
    const auto ex = static_cast<std::int32_t>(endNode % stride), ey = static_cast<std::int32_t>(endNode / stride);
    const std::int32_t columns = Columns, rows = Rows; // in node coordinates: the last column and row + 1

    node[startNode].stamp = closedMark;
    node[startNode].G = 0;
    std::size_t closedCount = 1;
    std::size_t current = startNode;
    std::optional<std::size_t> last;
    for (;;) {
        if (current == endNode) {
            last = endNode - static_cast<std::size_t>(steps[node[endNode].stamp & NODE_DIRECTION]);
            break;
        }
        if (endBlock >= 0 && node[current].block == endBlock) {
            last = current; // inside the end's merged block: a straight walk reaches the end from here
            break;
        }
        // Row by a multiply with the divisor's 64-bit reciprocal (exact for every 32-bit node
        // number and stride), not a division, which would sit on every node's critical path.
        const auto y = static_cast<std::int32_t>(
            (static_cast<unsigned __int128>(strideReciprocal) * static_cast<std::uint32_t>(current)) >> 64);
        const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(current) - static_cast<std::uint32_t>(y) * stride);
        const std::int32_t g0 = node[current].G;
        // Estimates of the three columns and three rows around the node; F = G + 10 × their sum.
        const std::int32_t hxm = std::abs(ex - x + 1), hx0 = std::abs(ex - x), hxp = std::abs(ex - x - 1);
        const std::int32_t hym = std::abs(ey - y + 1), hy0 = std::abs(ey - y), hyp = std::abs(ey - y - 1);
        // The frame stops every step off the stored grid; narrower bounds need the right and
        // bottom neighbours tested.
        const bool right = !Bounded || x < columns, down = !Bounded || y < rows;
        const auto visit = [&](std::uint32_t dir, std::int32_t cost, std::int32_t h) {
            const std::size_t n = current + static_cast<std::size_t>(steps[dir]);
            const std::uint32_t stamp = node[n].stamp;
            if (stamp >= closedMark)
                return; // closed, or blocked
            const std::int32_t g = g0 + cost;
            if (stamp >= openMark) {
                // Open: only a strictly cheaper way changes it, and it keeps its heap place.
                if (node[n].G <= g)
                    return;
                node[n].stamp = openMark | dir;
                node[n].G = g;
                openHeap.UpdateKey(static_cast<std::uint32_t>(n), g + 10 * h);
            } else {
                node[n].stamp = openMark | dir;
                node[n].G = g;
                openHeap.Push(static_cast<std::uint32_t>(n), g + 10 * h);
                // Most pushed nodes are expanded later: start fetching the rows that reads.
                __builtin_prefetch(node + n - stride - 1, 1);
                __builtin_prefetch(node + n - stride + 1, 1);
                __builtin_prefetch(node + n + stride - 1, 1);
                __builtin_prefetch(node + n + stride + 1, 1);
            }
        };
        visit(0, DIAGONAL_COST, hxm + hym);
        if (right && down)
            visit(1, DIAGONAL_COST, hxp + hyp);
        if (right)
            visit(2, DIAGONAL_COST, hxp + hym);
        if (down)
            visit(3, DIAGONAL_COST, hxm + hyp);
        visit(4, STRAIGHT_COST, hx0 + hym);
        if (down)
            visit(5, STRAIGHT_COST, hx0 + hyp);
        visit(6, STRAIGHT_COST, hxm + hy0);
        if (right)
            visit(7, STRAIGHT_COST, hxp + hy0);

        if (openHeap.Empty())
            break;
        // Fetch the next node's neighbourhood while the heap reorders itself.
        const std::size_t next = openHeap.Top();
        for (const SearchNode* row : {node + next - stride - 1, node + next - 1, node + next + stride - 1}) {
            __builtin_prefetch(row, 1);
            __builtin_prefetch(row + 2, 1);
        }
        current = openHeap.Pop();
        node[current].stamp |= NODE_CLOSED;
        ++closedCount;
    }
    lastClosedCount = closedCount;
    return last;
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

    BeginSearch(); // from here on the bounds lie inside the stored grid
    openHeap.Clear();
    lastEndX = ec;
    lastEndY = er;
    const std::size_t startNode = NodeOf(sc, sr), endNode = NodeOf(ec, er);
    lastStartNode = startNode;
    const bool bounded = Rows != tileRows || Columns != tileColumns;
    const std::optional<std::size_t> last = bounded ? Search<true>(startNode, endNode) : Search<false>(startNode, endNode);
    if (!last)
        return std::nullopt;

    const auto s = static_cast<std::ptrdiff_t>(nodeStride);
    const std::ptrdiff_t steps[8] = {-s - 1, s + 1, -s + 1, s - 1, -s, s, -1, 1};
    const auto father = [&](std::size_t n) {
        return n - static_cast<std::size_t>(steps[nodes[n].stamp & NODE_DIRECTION]);
    };
    std::size_t n = 0;
    for (std::size_t c = *last; c != startNode; c = father(c)) {
        if (++n + 1 >= MAX_TMP_PATH_NUM)
            return std::nullopt;
    }
    std::vector<stage::Vector2>& raw = *m_astTmpPathPostions;
    if (raw.size() < n + 1)
        raw.resize(n + 1);
    raw[n] = Point(endX, endY);
    // The tiles follow from the directions, without a division a point.
    static constexpr std::int32_t stepX[8] = {-1, 1, 1, -1, 0, 0, -1, 1}, stepY[8] = {-1, 1, -1, 1, -1, 1, 0, 0};
    std::size_t c = *last;
    auto column = static_cast<std::int32_t>(c % nodeStride) - 1, row = static_cast<std::int32_t>(c / nodeStride) - 1;
    // The smoothing then tests straight walks between these tiles: it reads their islands and
    // the walkability bits around them, which the search did not touch. Their fetching starts
    // here, a few hundred straight-walk tests ahead.
    const std::size_t columnBand = nodeStride, rowBand = nodeRows;
    for (std::size_t i = n; i-- > 0;) {
        __builtin_prefetch(&islandMirror[c]);
        const std::size_t nx = static_cast<std::size_t>(column) + 1, ny = static_cast<std::size_t>(row) + 1;
        __builtin_prefetch(&walkByColumn[ny / WALK_BAND * columnBand + nx]);
        __builtin_prefetch(&walkByRow[nx / WALK_BAND * rowBand + ny]);
        raw[i] = Point(TileX2PixelX(column, true), TileY2PixelY(row, true));
        const std::uint32_t dir = nodes[c].stamp & NODE_DIRECTION;
        c = father(c);
        column -= stepX[dir];
        row -= stepY[dir];
    }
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
    // Every straight walk here runs between two of these points (or the start and one of them):
    // each point's tile is worked out once, not at every test it takes part in.
    tmpPathTiles.resize(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < static_cast<std::size_t>(total); ++i)
        tmpPathTiles[i] = {PixelX2TileX(TruncToInt(p[i].x)), PixelY2TileY(TruncToInt(p[i].y))};
    const auto walk = [&](std::int32_t fromColumn, std::int32_t fromRow, std::int32_t to) {
        const TilePoint& t = tmpPathTiles[static_cast<std::size_t>(to)];
        return WalkStraightTiles(fromColumn, fromRow, t.column, t.row);
    };

    const std::int32_t startColumn = PixelX2TileX(startX), startRow = PixelY2TileY(startY);
    while (count >= 2 && walk(startColumn, startRow, first + 1)) {
        ++first;
        --count;
    }
    if (count >= 3) {
        std::int32_t anchor = first;
        for (std::int32_t a = first + 1; a <= total - 2; ++a) {
            const TilePoint& from = tmpPathTiles[static_cast<std::size_t>(anchor)];
            if (walk(from.column, from.row, a + 1)) {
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
    // end far off the map from costing time in proportion to its distance. Bounds written larger
    // than the stored grid are an error, as for the path search: the rings would otherwise run
    // over tiles that do not exist (billions of them for a script that writes 2^31 - 1), and with
    // bounds inside the stored grid the work is bounded by its size.
    RequireBoundsInStoredGrid("SearchValidGrid");
    const std::int64_t cols = Columns, rows = Rows;
    if (cols <= 0 || rows <= 0)
        return INVALID_VEC2; // no tile inside the bounds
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
