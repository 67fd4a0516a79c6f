#pragma once
// The arithmetic of the streamed tile window (map/webp_map_loader.h): the centre tile of a
// position, the shift that keeps a window of fixed size inside the map, and the back layer's
// clamped placement. Pure functions, so the edges can be tested on their own.
#include <cmath>
#include <cstdint>

namespace game {

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0). Values beyond ±2^30 (a
// target far outside any map) and NaN are held at the limit / 0 instead of overflowing.
inline std::int32_t RoundHalfEven(float v)
{
    constexpr float LIMIT = 1073741824.0f;
    if (!(v == v))
        return 0;
    const float r = std::nearbyint(v); // the default rounding mode rounds halves to even
    return static_cast<std::int32_t>(r < -LIMIT ? -LIMIT : r > LIMIT ? LIMIT : r);
}

// The shift of a window of half extent `half` centred on tile `centre` of a map `count` tiles
// long, so that the window starts at 0 at the low edge and ends at count - 1 at the high edge.
// (A map shorter than the window gets the low-edge shift only when the high-edge rule does not
// apply, as the window's positions outside the map are skipped anyway.)
inline std::int32_t WindowShift(std::int32_t centre, std::int32_t count, std::int32_t half)
{
    if (count - centre <= half)
        return count - centre - half - 1;
    if (centre < half)
        return half - centre;
    return 0;
}

struct TileWindow {
    std::int32_t g = 0;  // centre column
    std::int32_t h = 0;  // centre row (row 0 at the top of the picture)
    std::int32_t sx = 0; // shifts keeping the window inside the map
    std::int32_t sy = 0;
    std::int32_t xSize = 0;
    std::int32_t ySize = 0;

    std::int32_t firstCol() const { return g + sx - xSize; }
    std::int32_t lastCol() const { return g + sx + xSize; }
    std::int32_t firstRow() const { return h + sy - ySize; }
    std::int32_t lastRow() const { return h + sy + ySize; }
    bool Contains(std::int32_t col, std::int32_t row) const
    {
        return col >= firstCol() && col <= lastCol() && row >= firstRow() && row <= lastRow();
    }
};

// The window around world position (x, z): `tileWidth` is one tile's width in world units (a
// tile is twice as deep), `heightInMeter` the map's depth in world units.
inline TileWindow ComputeTileWindow(float x, float z, float tileWidth, float heightInMeter, std::int32_t cols,
                                    std::int32_t rows, std::int32_t xSize, std::int32_t ySize)
{
    TileWindow w;
    w.xSize = xSize;
    w.ySize = ySize;
    w.g = RoundHalfEven(x / tileWidth - 0.5f);
    w.h = RoundHalfEven((heightInMeter - z) / (2.0f * tileWidth) - 0.5f);
    w.sx = WindowShift(w.g, cols, xSize);
    w.sy = WindowShift(w.h, rows, ySize);
    return w;
}

// One coordinate of the back layer: the target's coordinate clamped so that a half extent of
// `half` stays inside [0, extent] (the low edge wins when both cannot hold).
inline float ClampBackLayer(float q, float half, float extent)
{
    if (q < half)
        return half;
    if (q + half > extent)
        return extent - half;
    return q;
}

// World units per camera pixel row: the pixel height halved as an integer, over the
// orthographic size.
inline float PixelsPerUnit(std::int32_t pixelHeight, float orthographicSize)
{
    return static_cast<float>(pixelHeight / 2) / orthographicSize;
}

} // namespace game
