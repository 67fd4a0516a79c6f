/*
 * Draws an island map from fixed shapes and hashed noise, derives the walking grid from it, and
 * writes both with a few matching pictures into a content folder. `Build` first decides what kind
 * of ground each pixel is; `Paint` colours that terrain and `DrawSampleMap` reduces the same
 * terrain to tiles, so what is seen and what blocks come from one source. All randomness is a hash
 * of coordinates and constant seeds, with no clock or generator state, so a run repeats the same
 * map. Changing a seed, a scale or the order in which trees are placed changes the picture and the
 * grid together.
 */
#include "tools/packer/sample_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>

#include "stage/file_access.h"

namespace game {

namespace {

using Image = stage::DecodedImage;

// ------------------------------------------------------------------------------------ noise

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so the casts make negative coordinates and
    // overflowing products well defined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Rand01(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // 24 bits fit a float exactly, and dividing by 2^24 keeps the result below 1, so a test such
    // as `Rand01(...) < p` holds with probability p.
    return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / 16777216.0f;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring noise cells
// join without a visible crease.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Blends the random values of the four lattice corners round the point. Each corner depends only
// on its integer position and the seed, so adjacent cells agree along their common edge.
float ValueNoise(float x, float y, std::uint32_t seed)
{
    // `floor` rather than a plain cast keeps the fraction in 0 to 1 for negative input: -0.25
    // gives cell -1 and fraction 0.75, where a cast would give cell 0 and -0.25.
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const float tx = Smooth(x - fx), ty = Smooth(y - fy);
    const float a = Rand01(ix, iy, seed), b = Rand01(ix + 1, iy, seed);
    const float c = Rand01(ix, iy + 1, seed), d = Rand01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Three octaves, 0 ... 1.
float Fbm(float x, float y, std::uint32_t seed)
{
    // The weights 4, 2 and 1 add up to 7, hence the divisor. Each octave takes its own seed so
    // that the finer ones do not repeat the coarse lattice.
    return (ValueNoise(x, y, seed) * 4 + ValueNoise(x * 2, y * 2, seed + 1) * 2 + ValueNoise(x * 4, y * 4, seed + 2)) /
           7.0f;
}

// A smooth field sampled every STEP pixels and read back bilinearly: the per-pixel noise of a
// whole map at the cost of a small grid.
class Field {
public:
    static constexpr int STEP = 8;
    // Two extra nodes give the last pixels a right and lower neighbour: for w = 20 there are 20 /
    // 8 + 2 = 4 nodes, and x = 19 reads nodes 2 and 3. A larger `scale` gives broader features.
    Field(int w, int h, float scale, std::uint32_t seed)
        : gw(w / STEP + 2), gh(h / STEP + 2), values(static_cast<std::size_t>(gw) * gh)
    {
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < gw; ++i)
                values[static_cast<std::size_t>(j) * gw + i] =
                    Fbm(static_cast<float>(i * STEP) / scale, static_cast<float>(j * STEP) / scale, seed);
    }
    // Takes pixels inside the w × h given to the constructor; nothing is checked, and a coordinate
    // outside can read past `values`.
    float operator()(int x, int y) const
    {
        const int i = x / STEP, j = y / STEP;
        const float tx = static_cast<float>(x % STEP) / STEP, ty = static_cast<float>(y % STEP) / STEP;
        const float* row0 = &values[static_cast<std::size_t>(j) * gw + i];
        const float* row1 = row0 + gw;
        return (row0[0] + (row0[1] - row0[0]) * tx) * (1 - ty) + (row1[0] + (row1[1] - row1[0]) * tx) * ty;
    }

private:
    // Must stay declared before `values`, whose initialiser uses both: members are initialised in
    // order of declaration.
    int gw, gh;
    std::vector<float> values;
};

// ---------------------------------------------------------------------------------- terrain

enum Kind : std::uint8_t { Sea, Sand, Grass, Road, Lake, River, Bridge, Tree, Rock, House };

// Sand, Grass, Road and Bridge are what remains walkable. A new kind is walkable unless it is
// added here.
bool Blocks(Kind k) { return k == Sea || k == Lake || k == River || k == Tree || k == Rock || k == House; }

struct Point {
    float x, y;
};

// The roads as polylines (map pixels), half width ROAD_HALF.
constexpr float ROAD_HALF = 15.0f;
// Consecutive points of a road must differ, because `RoadDistance` divides by the squared length
// of each piece.
const std::vector<std::vector<Point>>& Roads()
{
    static const std::vector<std::vector<Point>> roads = {
        // east–west through the middle
        {{260, 1000}, {600, 960}, {1000, 1010}, {1400, 975}, {1700, 980}, {2050, 1000}, {2330, 960}},
        // north–south
        {{1700, 300}, {1680, 600}, {1700, 980}, {1720, 1300}, {1650, 1600}},
        // into the village
        {{1680, 540}, {1900, 520}, {2230, 540}},
        // the southern loop
        {{600, 960}, {560, 1250}, {900, 1450}, {1300, 1400}, {1720, 1300}},
        // round the lake
        {{600, 960}, {470, 700}, {600, 420}, {1000, 400}, {1400, 440}, {1680, 600}},
    };
    return roads;
}

// Left, top, width and height in map pixels; the right and bottom edges are exclusive.
struct Rect {
    int x, y, w, h;
};
// Each rectangle must lie wholly inside the map, since `Build` and `Paint` write its pixels
// without a bounds check.
const std::vector<Rect>& Houses()
{
    static const std::vector<Rect> houses = {{1800, 416, 90, 64},  {1930, 404, 80, 60},  {2060, 424, 96, 66},
                                             {1790, 596, 86, 60},  {1930, 604, 90, 64},  {2090, 600, 76, 56},
                                             {2200, 420, 70, 58}};
    return houses;
}

// A tree, or a rock when `rock` is set: centre and radius in map pixels.
struct Disc {
    float x, y, r;
    bool rock;
};

// The river's middle x at row y. It swings 150 to either side of 1060, so between 910 and 1210,
// and one full bend takes about 1194 rows (190 × 2π).
float RiverCentre(float y) { return 1060.0f + 150.0f * std::sin((y - 700.0f) / 190.0f); }

struct Colour {
    float r, g, b;
};
// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values outside that range extrapolate.
Colour Mix(Colour a, Colour b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Colour Scale(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// Clamping comes before the cast because converting an out-of-range float to a byte is undefined.
// The added half rounds: 127.5 becomes 128, and 255.5 still truncates to 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Overwrites the pixel, alpha included, and makes it opaque unless told otherwise. The caller must
// keep x and y inside the image.
void Put(Image& img, int x, int y, Colour c, float alpha = 255.0f)
{
    std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(alpha);
}

Colour Get(const Image& img, int x, int y)
{
    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// Distance from every pixel to the nearest road centre line (only near the roads; far pixels
// keep a large value).
std::vector<float> RoadDistance(int w, int h)
{
    // The large start value makes pixels that no road box covers fail every "near a road" test.
    std::vector<float> dist(static_cast<std::size_t>(w) * h, std::numeric_limits<float>::max());
    // The margin is 15 + 24 = 39 pixels. It must stay above the widest distance tested later,
    // ROAD_HALF + 8 = 23 in `Build`, or pixels inside that distance could still hold the start
    // value.
    const int pad = static_cast<int>(ROAD_HALF) + 24;
    for (const auto& road : Roads())
        for (std::size_t s = 0; s + 1 < road.size(); ++s) {
            const Point a = road[s], b = road[s + 1];
            const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x)) - pad);
            const int x1 = std::min(w - 1, static_cast<int>(std::max(a.x, b.x)) + pad);
            const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y)) - pad);
            const int y1 = std::min(h - 1, static_cast<int>(std::max(a.y, b.y)) + pad);
            const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = static_cast<float>(x) - a.x, py = static_cast<float>(y) - a.y;
                    // Projects the pixel on the piece and clamps to its ends, which rounds off
                    // road ends and corners. For the piece (260, 1000) to (600, 960), pixel (230,
                    // 1000) gives a negative t, is clamped to 0 and lies 30 from the first point.
                    const float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
                    const float ex = px - t * dx, ey = py - t * dy;
                    float& d = dist[static_cast<std::size_t>(y) * w + x];
                    // Boxes of neighbouring pieces overlap, so the smallest distance found so far
                    // is kept.
                    d = std::min(d, std::sqrt(ex * ex + ey * ey));
                }
        }
    return dist;
}

// -------------------------------------------------------------------------------- the map

struct Terrain {
    int w = SampleMap::WIDTH, h = SampleMap::HEIGHT;
    // One entry per pixel, row by row; `road` and `coast` use the same index.
    std::vector<Kind> kind;
    std::vector<float> road;     // distance to the nearest road
    std::vector<float> coast;    // island radius measure: < 1 land, 1 ... 1.07 the shallow fringe
    std::vector<Disc> discs;     // trees and rocks
    Kind At(int x, int y) const { return kind[static_cast<std::size_t>(y) * w + x]; }
};

// Works in layers that overwrite one another: coast, lake, river, roads, houses, then trees and
// rocks. The order decides who wins where shapes meet, and the placement of trees reads the layers
// below it.
Terrain Build()
{
    Terrain t;
    const std::size_t n = static_cast<std::size_t>(t.w) * t.h;
    t.kind.assign(n, Grass);
    t.coast.assign(n, 0);
    t.road = RoadDistance(t.w, t.h);
    const Field coastNoise(t.w, t.h, 260.0f, 11), lakeNoise(t.w, t.h, 120.0f, 23), riverNoise(t.w, t.h, 90.0f, 37);
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * t.w + x;
            // The island is an ellipse round (1280, 896) with radii 1160 and 800. The noise term
            // moves the measure by at most 0.11 either way, which makes the shore ragged instead
            // of a clean oval.
            const float u = (static_cast<float>(x) - 1280.0f) / 1160.0f, v = (static_cast<float>(y) - 896.0f) / 800.0f;
            const float r = std::sqrt(u * u + v * v) + 0.22f * (coastNoise(x, y) - 0.5f);
            t.coast[i] = r;
            Kind k = Grass;
            // The measure grows outwards, so sand is the band between 0.95 and 1 just inside the
            // shore.
            if (r >= 1.0f)
                k = Sea;
            else if (r > 0.95f)
                k = Sand;
            // The lake is a second ellipse, round (820, 640) with radii 250 and 160, made uneven
            // in the same way. It may replace sand but not sea.
            const float lu = (static_cast<float>(x) - 820.0f) / 250.0f, lv = (static_cast<float>(y) - 640.0f) / 160.0f;
            if (k != Sea && std::sqrt(lu * lu + lv * lv) + 0.25f * (lakeNoise(x, y) - 0.5f) < 1.0f)
                k = Lake;
            // The river runs from row 700 downwards and replaces lake and sand. Its half width is
            // 24 give or take 5 pixels, so 19 to 29.
            if (k != Sea && y >= 700 &&
                std::fabs(static_cast<float>(x) - RiverCentre(static_cast<float>(y))) < 24.0f + 10.0f * (riverNoise(x, y) - 0.5f))
                k = River;
            // This has to follow the river test: a road over the river becomes a bridge, while a
            // road meeting the lake is cut off there and the lake stays.
            if (k != Sea && t.road[i] < ROAD_HALF)
                k = k == River ? Bridge : (k == Lake ? Lake : Road);
            t.kind[i] = k;
        }
    for (const Rect& hs : Houses())
        for (int y = hs.y; y < hs.y + hs.h; ++y)
            for (int x = hs.x; x < hs.x + hs.w; ++x)
                t.kind[static_cast<std::size_t>(y) * t.w + x] = House;

    // Woods where the forest field is high, single trees elsewhere, a few rocks; none on roads,
    // water, sand, houses or the clearing round the start.
    const Field forest(t.w, t.h, 420.0f, 51);
    // Tells whether a disc of radius r may stand at (cx, cy). It samples the centre and eight
    // points on a circle 6 pixels wider than the disc, not the whole area, and also looks at the
    // discs accepted so far, so the result depends on the order of placement.
    auto clear = [&](float cx, float cy, float r, bool onSand) {
        if (std::hypot(cx - SampleMap::START_X, cy - SampleMap::START_Y) < 170.0f)
            return false;
        for (int k = 0; k < 9; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            // Steps 0 to 7 go round the circle in eighths of a turn (0.785398 is π/4); step 8 is
            // the centre.
            const float rr = k == 8 ? 0.0f : r + 6.0f;
            const int px = static_cast<int>(cx + rr * std::cos(a)), py = static_cast<int>(cy + rr * std::sin(a));
            if (px < 0 || py < 0 || px >= t.w || py >= t.h)
                return false;
            const Kind kd = t.At(px, py);
            if (kd != Grass && !(onSand && kd == Sand))
                return false;
            // Keeps 8 pixels free beside the road, so nothing narrows the way.
            if (t.road[static_cast<std::size_t>(py) * t.w + px] < ROAD_HALF + 8.0f)
                return false;
        }
        // Discs may overlap a little: two of radius 20 may stand (20 + 20) × 0.8 = 32 pixels
        // apart.
        for (const Disc& d : t.discs)
            if (std::hypot(cx - d.x, cy - d.y) < (r + d.r) * 0.8f)
                return false;
        return true;
    };
    constexpr int TREE_CELL = 52;
    for (int j = 0; j * TREE_CELL < t.h; ++j)
        for (int i = 0; i * TREE_CELL < t.w; ++i) {
            // One candidate per cell, shifted to between 0.2 and 0.8 of it, which hides the grid:
            // cell 2 gives an x from 114.4 up to 145.6. Separate seeds keep position, size and
            // chance independent.
            const float cx = (static_cast<float>(i) + 0.2f + 0.6f * Rand01(i, j, 61)) * TREE_CELL;
            const float cy = (static_cast<float>(j) + 0.2f + 0.6f * Rand01(i, j, 62)) * TREE_CELL;
            // The last row or column of cells can reach past the map, and `forest` below does not
            // check its arguments.
            if (cx >= static_cast<float>(t.w) || cy >= static_cast<float>(t.h))
                continue;
            // The chance that a candidate is tried at all: nine in ten inside a wood, seven in a
            // hundred outside. `clear` can still refuse it.
            const float density = forest(static_cast<int>(cx), static_cast<int>(cy)) > 0.56f ? 0.9f : 0.07f;
            const float r = 17.0f + 9.0f * Rand01(i, j, 63);
            if (Rand01(i, j, 64) < density && clear(cx, cy, r, false))
                t.discs.push_back({cx, cy, r, false});
        }
    constexpr int ROCK_CELL = 140;
    for (int j = 0; j * ROCK_CELL < t.h; ++j)
        for (int i = 0; i * ROCK_CELL < t.w; ++i) {
            // Rocks use larger cells and stay between 0.3 and 0.7 of each. They come after the
            // trees, so `clear` keeps them off the trees already placed; it also refuses points
            // outside the map, so no separate test is needed.
            const float cx = (static_cast<float>(i) + 0.5f + 0.4f * (Rand01(i, j, 71) - 0.5f)) * ROCK_CELL;
            const float cy = (static_cast<float>(j) + 0.5f + 0.4f * (Rand01(i, j, 72) - 0.5f)) * ROCK_CELL;
            const float r = 10.0f + 7.0f * Rand01(i, j, 73);
            if (Rand01(i, j, 74) < 0.3f && clear(cx, cy, r, true))
                t.discs.push_back({cx, cy, r, true});
        }
    // The footprint that blocks: the trunk area of a tree (most of its crown), a whole rock.
    for (const Disc& d : t.discs) {
        // Footprints are stamped only now, after all placement. Stamped earlier they would count
        // as non-grass in `clear` and prevent the slight overlap it allows. A tree of radius 20
        // blocks a circle of radius 16.
        const float foot = d.rock ? d.r : d.r * 0.8f;
        for (int y = static_cast<int>(d.y - foot); y <= static_cast<int>(d.y + foot); ++y)
            for (int x = static_cast<int>(d.x - foot); x <= static_cast<int>(d.x + foot); ++x)
                if (x >= 0 && y >= 0 && x < t.w && y < t.h &&
                    std::hypot(static_cast<float>(x) - d.x, static_cast<float>(y) - d.y) <= foot)
                    t.kind[static_cast<std::size_t>(y) * t.w + x] = d.rock ? Rock : Tree;
    }
    return t;
}

// The ground colours, then shadows, crowns, rocks and houses on top.
Image Paint(const Terrain& t)
{
    Image img{t.w, t.h, stage::TextureFormat::RGBA32, std::vector<std::uint8_t>(static_cast<std::size_t>(t.w) * t.h * 4)};
    const Field grassTone(t.w, t.h, 180.0f, 81), waterTone(t.w, t.h, 70.0f, 83);
    const Colour grassA{74, 138, 56}, grassB{108, 162, 66}, sand{222, 204, 150}, road{172, 138, 94},
        roadEdge{138, 108, 72}, lakeDeep{34, 86, 160}, lakeShore{76, 146, 200}, river{60, 128, 194},
        plank{148, 104, 62}, shallow{96, 176, 206};
    for (int y = 0; y < t.h; ++y)
        for (int x = 0; x < t.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * t.w + x;
            // Per-pixel grain of up to 7 brightness steps either way, applied to land so that flat
            // colours do not look painted.
            const float speck = (Rand01(x, y, 91) - 0.5f) * 14.0f;
            const Kind k = t.kind[i];
            Colour c{0, 0, 0};
            float alpha = 255.0f;
            switch (k) {
            case Sea: {
                // A shallow fringe fading into the sea behind the island.
                const float f = (t.coast[i] - 1.0f) / 0.07f;
                // f runs from 0 at the shore to 1 at measure 1.07. Opacity falls with the square:
                // 230 at the shore, 57.5 at f = 0.5, and nothing beyond. The innermost 12% is
                // mixed towards white as surf.
                alpha = f >= 1.0f ? 0.0f : 230.0f * (1.0f - f) * (1.0f - f);
                c = Mix(shallow, Colour{200, 230, 240}, f < 0.12f ? 0.6f : 0.0f);
                break;
            }
            case Sand: c = Scale(sand, 1.0f + speck / 200.0f); break;
            case Grass:
            case Tree:
            case Rock:
            case House: {
                // Trees, rocks and houses get plain grass here; the later passes draw them on top.
                c = Mix(grassA, grassB, grassTone(x, y));
                c = {c.r + speck, c.g + speck, c.b + speck * 0.5f};
                // Halving the coordinates gives each 2 × 2 block one hash value, so a flower is
                // four pixels large. About two blocks in 1400 get one, either pale or yellow.
                const std::uint32_t f = Hash(x >> 1, y >> 1, 93) % 1400;
                if (f == 0)
                    c = {238, 232, 210};
                else if (f == 1)
                    c = {236, 206, 70};
                break;
            }
            case Road: {
                const float d = t.road[i];
                // The outer 3.5 of the 15 pixels on each side form the darker verge.
                c = d > ROAD_HALF - 3.5f ? roadEdge : road;
                c = {c.r + speck, c.g + speck, c.b + speck};
                break;
            }
            case Lake:
            case River: {
                const float tone = waterTone(x, y);
                c = k == Lake ? Mix(lakeDeep, lakeShore, tone * 0.7f) : Mix(river, lakeShore, tone * 0.4f);
                // Slanting sine bands, bent by the tone noise; only the top of each wave, about 7%
                // of it, becomes a glint.
                if (std::sin(static_cast<float>(x) * 0.05f + static_cast<float>(y) * 0.13f + tone * 9.0f) > 0.975f)
                    c = Mix(c, Colour{220, 240, 250}, 0.5f);
                break;
            }
            case Bridge: {
                const bool gap = (y % 9) == 0;
                const bool rail = t.road[i] > ROAD_HALF - 3.0f;
                // The rail is tested first so that it runs unbroken over the plank gaps, which
                // come on every ninth row.
                c = rail ? Colour{96, 64, 38} : (gap ? Colour{104, 72, 44} : Scale(plank, 1.0f + speck / 120.0f));
                break;
            }
            }
            Put(img, x, y, c, alpha);
        }

    // Darkens one pixel if it is on the map and not sea. Sea must be left out because `Put` would
    // make its transparent pixels opaque. Calls multiply: two overlapping shadows leave 0.62 ×
    // 0.62, about 0.38 of the brightness.
    auto shade = [&](int x, int y, float s) {
        if (x >= 0 && y >= 0 && x < t.w && y < t.h && t.kind[static_cast<std::size_t>(y) * t.w + x] != Sea)
            Put(img, x, y, Scale(Get(img, x, y), s));
    };
    // Shadows fall to the lower right.
    for (const Disc& d : t.discs) {
        // The shadow is the disc moved by (8, 9) and flattened by 1.2; the 12 extra pixels in the
        // loops make room for that shift.
        const float sr = d.r * (d.rock ? 0.95f : 1.0f);
        for (int y = static_cast<int>(d.y - sr); y <= static_cast<int>(d.y + sr) + 12; ++y)
            for (int x = static_cast<int>(d.x - sr); x <= static_cast<int>(d.x + sr) + 12; ++x)
                if (std::hypot(static_cast<float>(x) - d.x - 8, (static_cast<float>(y) - d.y - 9) * 1.2f) < sr)
                    shade(x, y, 0.62f);
    }
    // All shadows are finished before crowns and houses are drawn, so none falls on a crown or
    // roof. Of a house's shadow a strip 10 pixels wide shows at the right and below.
    for (const Rect& hs : Houses())
        for (int y = hs.y + 8; y < hs.y + hs.h + 10; ++y)
            for (int x = hs.x + 8; x < hs.x + hs.w + 10; ++x)
                shade(x, y, 0.62f);
    // Crowns and rocks, lit from the upper left.
    for (const Disc& d : t.discs) {
        const Colour base = d.rock ? Colour{132, 128, 122} : Colour{38, 100, 42};
        for (int y = static_cast<int>(d.y - d.r); y <= static_cast<int>(d.y + d.r); ++y)
            for (int x = static_cast<int>(d.x - d.r); x <= static_cast<int>(d.x + d.r); ++x) {
                // Crowns near the border may stick out, and `Put` does not check.
                if (x < 0 || y < 0 || x >= t.w || y >= t.h)
                    continue;
                const float dx = (static_cast<float>(x) - d.x) / d.r, dy = (static_cast<float>(y) - d.y) / d.r;
                const float r2 = dx * dx + dy * dy;
                // A crown is lumpy at its rim; a rock is a smooth boulder.
                const float rim = d.rock ? 1.0f : 0.86f + 0.14f * ValueNoise(std::atan2(dy, dx) * 2.5f + d.x, d.y, 95);
                if (r2 > rim * rim)
                    continue;
                // 0.7071 projects the offset on the diagonal towards the lower right. The centre
                // gets 1, the upper left rim 1 + 0.42 - 0.18 = 1.24, and the lower right rim 0.40.
                const float light = 1.0f - 0.42f * (dx + dy) * 0.7071f - 0.18f * r2;
                // Leaf grain in 3 × 3 blocks, up to an eighth lighter or darker; rocks stay
                // smooth.
                const float leaf = d.rock ? 0.0f : (Rand01(x / 3, y / 3, 97) - 0.5f) * 0.25f;
                Colour c = Scale(base, light + leaf);
                if (!d.rock && dx + dy < -0.9f && r2 < 0.6f)
                    c = Mix(c, Colour{120, 170, 80}, 0.35f);
                Put(img, x, y, c);
            }
    }
    for (const Rect& hs : Houses()) {
        // Integer division: a house 64 high gets 42 rows of roof and 22 of wall.
        const int roofH = hs.h * 2 / 3;
        for (int y = hs.y; y < hs.y + hs.h; ++y)
            for (int x = hs.x; x < hs.x + hs.w; ++x) {
                Colour c;
                if (y < hs.y + roofH) {
                    // 0 on the ridge line half-way down the roof and 1 at its top edge. The upper
                    // slope fades from 1.1 to 0.95, and the lower one starts at 0.85, so the jump
                    // at the ridge reads as a fold.
                    const float ridge = std::fabs(static_cast<float>(y - hs.y) - static_cast<float>(roofH) / 2.0f) /
                                        (static_cast<float>(roofH) / 2.0f);
                    const bool upper = y < hs.y + roofH / 2;
                    c = Scale(Colour{168, 64, 50}, upper ? 1.1f - 0.15f * ridge : 0.85f - 0.15f * ridge);
                    if ((x - hs.x) % 10 == 0)
                        c = Scale(c, 0.85f);
                } else {
                    c = Colour{204, 176, 130};
                    const int doorX = hs.x + hs.w / 2;
                    // The door is 13 pixels wide and reaches the ground; its test comes first, so
                    // it would win over a window in a narrow house.
                    if (std::abs(x - doorX) < 7 && y > hs.y + roofH + 4)
                        c = Colour{92, 60, 40};
                    else if ((std::abs(x - hs.x - 14) < 6 || std::abs(x - hs.x - hs.w + 14) < 6) &&
                             y > hs.y + roofH + 5 && y < hs.y + roofH + 14)
                        c = Colour{110, 150, 180};
                }
                // Applied last, so the one-pixel outline darkens whatever roof, wall or door
                // colour was chosen.
                if (x == hs.x || x == hs.x + hs.w - 1 || y == hs.y || y == hs.y + hs.h - 1)
                    c = Scale(c, 0.6f);
                Put(img, x, y, c);
            }
    }
    return img;
}

// The picture at 1/`f` scale, averaged with alpha weighting.
Image Shrink(const Image& img, int f)
{
    // Rounds up so that a remainder keeps its own pixel: 100 at f = 8 gives 13. `f` must be at
    // least 1.
    const int w = (img.width + f - 1) / f, h = (img.height + f - 1) / f;
    Image out{w, h, stage::TextureFormat::RGBA32, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            int count = 0;
            // Blocks at the right and lower edge are clipped to the picture, which is why the
            // pixels are counted and f × f is not assumed.
            for (int j = y * f; j < std::min(img.height, (y + 1) * f); ++j)
                for (int i = x * f; i < std::min(img.width, (x + 1) * f); ++i) {
                    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(j) * img.width + i) * 4];
                    const float a = p[3];
                    // Weighting by alpha keeps the colour of transparent pixels out of the result.
                    // One opaque white pixel among three transparent ones gives pure white at
                    // alpha 255 / 4, rounded to 64.
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c] * a;
                    sum[3] += a;
                    ++count;
                }
            const float a = sum[3];
            // A wholly transparent block has weight 0, so it must not be divided by.
            Put(out, x, y, a > 0 ? Colour{sum[0] / a, sum[1] / a, sum[2] / a} : Colour{0, 0, 0},
                a / static_cast<float>(count));
        }
    return out;
}

// The open sea with rows of waves; `tint` 1 deep blue, 2 greener shallows.
Image SeaPicture(int tint)
{
    const int w = 640, h = 400;
    Image img{w, h, stage::TextureFormat::RGBA32, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    // Any `tint` other than 1 gets the second palette.
    const Colour deep = tint == 1 ? Colour{22, 60, 118} : Colour{24, 92, 118};
    const Colour light = tint == 1 ? Colour{48, 98, 160} : Colour{52, 136, 150};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float swell = 0.5f + 0.5f * std::sin(fy * 0.09f + std::sin(fx * 0.021f) * 2.2f);
            // The weight reaches at most 0.45 + 0.25 = 0.7, so the sea stays darker than `light`
            // before foam is added.
            Colour c = Mix(deep, light, swell * 0.45f + 0.25f * ValueNoise(fx / 40.0f, fy / 25.0f, 101));
            const float crest = std::sin(fx * 0.05f + std::sin(fy * 0.07f) * 3.0f + fy * 0.31f);
            // Foam needs a wave crest and a high noise value at once, which breaks the crest lines
            // into patches. A crest of 0.975 and noise of 0.575 each give 0.5, so foam is 0.25.
            const float foam = std::clamp((crest - 0.95f) / 0.05f, 0.0f, 1.0f) *
                               std::clamp((ValueNoise(fx / 50.0f, fy / 18.0f, 103) - 0.45f) * 4.0f, 0.0f, 1.0f);
            c = Mix(c, Colour{200, 226, 240}, 0.5f * foam);
            Put(img, x, y, c);
        }
    return img;
}

// Anti-aliased coverage of a point by an ellipse.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // d is 1 on the edge. Scaling by the smaller radius turns the rest into roughly a distance in
    // pixels, so coverage climbs from 0 to 1 over about one pixel inside the edge.
    const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
    return std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
}

// Paints `c` over the pixel with coverage `a` (straight alpha).
void Over(Image& img, int x, int y, Colour c, float a)
{
    // Besides saving work, this keeps `oa` above 0 for the division below.
    if (a <= 0)
        return;
    std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
    // Both alphas are read before the pixel changes. Half coverage over an empty pixel gives oa =
    // 0.5 and exactly the colour `c`, with no dark fringe from the empty black.
    const float da = p[3] / 255.0f, oa = a + da * (1 - a);
    for (int k = 0; k < 3; ++k) {
        const float src = k == 0 ? c.r : (k == 1 ? c.g : c.b);
        p[k] = Byte((src * a + p[k] * da * (1 - a)) / oa);
    }
    p[3] = Byte(oa * 255.0f);
}

// A little walker, seen from the front and a little above: 64 × 96, feet at the bottom centre.
Image Hero()
{
    const int w = 64, h = 96;
    Image img{w, h, stage::TextureFormat::RGBA32, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    const Colour outline{40, 28, 30}, skin{242, 204, 164}, hair{96, 58, 34}, tunic{200, 56, 46}, belt{90, 60, 36},
        legs{56, 64, 110}, boots{64, 42, 30}, cape{46, 84, 150};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples pixel centres. The shapes follow from back to front, so the order of the
            // calls is what puts the tunic over the cape and the face over the tunic.
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // Outline first: every shape a little larger in the outline colour.
            const float body = std::max({Ellipse(fx, fy, 32, 58, 17, 20), Ellipse(fx, fy, 32, 27, 16, 16),
                                         Ellipse(fx, fy, 24, 82, 7, 12), Ellipse(fx, fy, 40, 82, 7, 12),
                                         Ellipse(fx, fy, 14, 58, 6, 13), Ellipse(fx, fy, 50, 58, 6, 13)});
            Over(img, x, y, outline, body);
            Over(img, x, y, cape, Ellipse(fx, fy, 32, 60, 14.5f, 17.5f));
            // Shapes of one colour are joined with `max` and painted once; painting them singly
            // would blend soft edges twice where they meet.
            Over(img, x, y, legs, std::max(Ellipse(fx, fy, 24, 80, 5, 10), Ellipse(fx, fy, 40, 80, 5, 10)));
            Over(img, x, y, boots, std::max(Ellipse(fx, fy, 24, 90, 5.5f, 3.5f), Ellipse(fx, fy, 40, 90, 5.5f, 3.5f)));
            Over(img, x, y, skin, std::max(Ellipse(fx, fy, 14, 66, 4, 4), Ellipse(fx, fy, 50, 66, 4, 4)));
            Over(img, x, y, tunic, std::max({Ellipse(fx, fy, 32, 57, 12, 16), Ellipse(fx, fy, 14, 56, 4, 9),
                                             Ellipse(fx, fy, 50, 56, 4, 9)}));
            if (std::fabs(fy - 64) < 2.0f && std::fabs(fx - 32) < 12.0f)
                Over(img, x, y, belt, 1.0f);
            Over(img, x, y, skin, Ellipse(fx, fy, 32, 28, 13.5f, 13.5f));
            // Hair over the top of the head, eyes and cheeks below it.
            if (fy < 26)
                Over(img, x, y, hair, Ellipse(fx, fy, 32, 24, 14.5f, 12));
            // Eyes and cheeks must come after skin and hair, or the head would cover them.
            Over(img, x, y, outline, std::max(Ellipse(fx, fy, 27, 30, 1.6f, 2.2f), Ellipse(fx, fy, 37, 30, 1.6f, 2.2f)));
            Over(img, x, y, Colour{236, 150, 140}, std::max(Ellipse(fx, fy, 23, 34, 2.5f, 1.5f), Ellipse(fx, fy, 41, 34, 2.5f, 1.5f)) * 0.6f);
        }
    return img;
}

// A soft ellipse whose alpha falls from 120 in the middle as 1 - d²: at half the radius it is 90,
// at the edge 0.
Image Shadow()
{
    const int w = 64, h = 32;
    Image img{w, h, stage::TextureFormat::RGBA32, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot((static_cast<float>(x) + 0.5f - 32) / 30, (static_cast<float>(y) + 0.5f - 16) / 14);
            Put(img, x, y, Colour{10, 16, 10}, d >= 1 ? 0.0f : 120.0f * (1 - d * d));
        }
    return img;
}

// The picture is encoded in memory first, so the file is not touched when encoding fails.
bool Save(const std::filesystem::path& file, const Image& img, std::string& error)
{
    std::vector<std::uint8_t> png;
    return stage::EncodePng(img, png, error) && stage::FileAccess::WriteAll(file.string(), png, error);
}

} // namespace

// Four header bytes, then two bytes per tile, row by row: a zero and the island number, which is 0
// for a blocked tile. `islands` must be as long as `walkable`, and CELL must fit a byte.
std::vector<std::uint8_t> SampleMap::TileData() const
{
    std::vector<std::uint8_t> out;
    out.reserve(4 + walkable.size() * 2);
    out.insert(out.end(), {0, static_cast<std::uint8_t>(CELL), 0, static_cast<std::uint8_t>(CELL)});
    for (std::size_t i = 0; i < walkable.size(); ++i)
        out.insert(out.end(), {std::uint8_t{0}, islands[i]});
    return out;
}

SampleMap DrawSampleMap()
{
    const Terrain t = Build();
    SampleMap map;
    map.picture = Paint(t);
    // A grid tile is blocked when its centre or two of four points round it are.
    map.walkable.assign(static_cast<std::size_t>(SampleMap::ROWS) * SampleMap::COLUMNS, 0);
    for (int r = 0; r < SampleMap::ROWS; ++r)
        for (int c = 0; c < SampleMap::COLUMNS; ++c) {
            const int cx = c * SampleMap::CELL + SampleMap::CELL / 2, cy = r * SampleMap::CELL + SampleMap::CELL / 2;
            auto blockedAt = [&](int x, int y) {
                // Only the right and lower edges are tested, so CELL must be at least 10 for the
                // points 5 pixels up and left of a centre to stay on the map. Tiles reaching past
                // the picture count as blocked there.
                return x >= t.w || y >= t.h || Blocks(t.At(x, y));
            };
            // The centre counts 2 and each outer point 1, against a limit of 2. A tile with a free
            // centre and one point in a tree stays walkable; with two it is blocked.
            int blocked = blockedAt(cx, cy) ? 2 : 0;
            for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{-5, -5}, {5, -5}, {-5, 5}, {5, 5}}})
                blocked += blockedAt(cx + dx, cy + dy) ? 1 : 0;
            map.walkable[static_cast<std::size_t>(r) * SampleMap::COLUMNS + c] = blocked >= 2 ? 0 : 1;
        }
    // Islands: the walkable tiles connected through their eight neighbours, numbered from 1 by
    // size (a pocket past the 255th gets blocked: nobody can reach it anyway).
    map.islands.assign(map.walkable.size(), 0);
    // -1 marks a tile not reached yet; blocked tiles keep it to the end.
    std::vector<int> label(map.walkable.size(), -1);
    std::vector<std::pair<int, std::size_t>> sizes; // (label, tile count)
    // An explicit stack instead of recursion, since one island can span a large part of the grid.
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < map.walkable.size(); ++start) {
        if (!map.walkable[start] || label[start] >= 0)
            continue;
        const int id = static_cast<int>(sizes.size());
        std::size_t count = 0;
        stack.push_back(start);
        label[start] = id;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++count;
            const int r = static_cast<int>(i / SampleMap::COLUMNS), c = static_cast<int>(i % SampleMap::COLUMNS);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nr = r + dy, nc = c + dx;
                    if (nr < 0 || nc < 0 || nr >= SampleMap::ROWS || nc >= SampleMap::COLUMNS)
                        continue;
                    const std::size_t j = static_cast<std::size_t>(nr) * SampleMap::COLUMNS + nc;
                    if (map.walkable[j] && label[j] < 0) {
                        // Labelled when pushed, not when popped, so a tile enters the stack once
                        // and `count` is exact. The same test makes the step (0, 0) harmless.
                        label[j] = id;
                        stack.push_back(j);
                    }
                }
        }
        sizes.emplace_back(id, count);
    }
    // The stable sort leaves islands of equal size in scan order, which keeps the numbering
    // repeatable.
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Indexed by the label from the flood fill, holding the rank after sorting. Labels 0, 1, 2
    // with 5, 90 and 5 tiles get the numbers 2, 1, 3.
    std::vector<std::uint8_t> number(sizes.size(), 0);
    for (std::size_t k = 0; k < sizes.size() && k < 255; ++k)
        number[static_cast<std::size_t>(sizes[k].first)] = static_cast<std::uint8_t>(k + 1);
    for (std::size_t i = 0; i < label.size(); ++i)
        if (label[i] >= 0) {
            // Clearing `walkable` along with a missing number keeps the two arrays in step: a tile
            // is walkable exactly when its island number is not 0.
            map.islands[i] = number[static_cast<std::size_t>(label[i])];
            if (map.islands[i] == 0)
                map.walkable[i] = 0;
        }
    return map;
}

// Stops at the first failure and returns false with the files written before it left in place. The
// tile data goes under "raw/", the packer's default raw prefix, so it is stored uncompressed.
bool WriteSampleMap(const std::string& dir, std::string& error)
{
    const std::filesystem::path root(dir);
    const SampleMap map = DrawSampleMap();
    return Save(root / "maps" / "1.png", map.picture, error) &&
           Save(root / "map" / "smallMap" / "1.png", Shrink(map.picture, 8), error) &&
           Save(root / "map" / "backLayer" / "1_1.png", SeaPicture(1), error) &&
           Save(root / "map" / "backLayer" / "1_2.png", SeaPicture(2), error) &&
           stage::FileAccess::WriteAll((root / "raw" / "map" / "1.bytes").string(), map.TileData(), error) &&
           Save(root / "images" / "unit" / "hero.png", Hero(), error) &&
           Save(root / "images" / "unit" / "shadow.png", Shadow(), error);
}

} // namespace game
