// The window arithmetic of the streamed tiles: tie rounding, the shift at the map's edges and
// corners, maps smaller than the window, the back layer's clamping.
#include <gtest/gtest.h>

#include "map/tile_window.h"

namespace game {
namespace {

TEST(TileWindow, RoundsHalvesToEven)
{
    const struct { float v; int want; } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-0.51f, -1}, {3e20f, 1073741824}, {-3e20f, -1073741824},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.v), c.want) << c.v;
}

TEST(TileWindow, CentreTileOfAPositionRoundsTiesToEven)
{
    // Tiles one world unit wide and two deep; the map is 10 tiles deep (20 units).
    // x = 3.0 sits between tiles 2 and 3: 3.0 - 0.5 = 2.5 -> 2; x = 4.0: 3.5 -> 4.
    EXPECT_EQ(ComputeTileWindow(3.0f, 10.0f, 1.0f, 20.0f, 20, 10, 2, 2).g, 2);
    EXPECT_EQ(ComputeTileWindow(4.0f, 10.0f, 1.0f, 20.0f, 20, 10, 2, 2).g, 4);
    EXPECT_EQ(ComputeTileWindow(4.7f, 10.0f, 1.0f, 20.0f, 20, 10, 2, 2).g, 4);
    // Rows count from the top: z = 20 - 6 = 14 -> (6 / 2) - 0.5 = 2.5 -> 2; z = 12 -> 3.5 -> 4.
    EXPECT_EQ(ComputeTileWindow(5.0f, 14.0f, 1.0f, 20.0f, 20, 10, 2, 2).h, 2);
    EXPECT_EQ(ComputeTileWindow(5.0f, 12.0f, 1.0f, 20.0f, 20, 10, 2, 2).h, 4);
}

TEST(TileWindow, ShiftKeepsTheWindowInsideAtEdgesAndCorners)
{
    // A 10 × 8 tile map, window 5 × 3 (half extents 2 and 1).
    const struct {
        const char* where;
        float x, z;
        int firstCol, lastCol, firstRow, lastRow;
    } cases[] = {
        {"middle", 5.2f, 8.0f, 3, 7, 3, 5},
        {"left edge", 0.1f, 8.0f, 0, 4, 3, 5},
        {"one in from the left", 1.4f, 8.0f, 0, 4, 3, 5},
        {"right edge", 9.9f, 8.0f, 5, 9, 3, 5},
        {"one in from the right", 8.6f, 8.0f, 5, 9, 3, 5},
        {"top edge", 5.2f, 15.9f, 3, 7, 0, 2},
        {"bottom edge", 5.2f, 0.1f, 3, 7, 5, 7},
        {"top-left corner", 0.0f, 16.0f, 0, 4, 0, 2},
        {"top-right corner", 10.0f, 16.0f, 5, 9, 0, 2},
        {"bottom-left corner", 0.0f, 0.0f, 0, 4, 5, 7},
        {"bottom-right corner", 10.0f, 0.0f, 5, 9, 5, 7},
        {"outside left", -30.0f, 8.0f, 0, 4, 3, 5},
        {"outside bottom-right", 40.0f, -9.0f, 5, 9, 5, 7},
    };
    for (const auto& c : cases) {
        const TileWindow w = ComputeTileWindow(c.x, c.z, 1.0f, 16.0f, 10, 8, 2, 1);
        EXPECT_EQ(w.firstCol(), c.firstCol) << c.where;
        EXPECT_EQ(w.lastCol(), c.lastCol) << c.where;
        EXPECT_EQ(w.firstRow(), c.firstRow) << c.where;
        EXPECT_EQ(w.lastRow(), c.lastRow) << c.where;
    }
}

TEST(TileWindow, MapSmallerThanTheWindowCoversTheWholeMap)
{
    // 3 × 2 tiles, window 7 × 5: every map position lies inside the window wherever the target.
    for (float x : {0.0f, 1.5f, 3.0f})
        for (float z : {0.0f, 2.0f, 4.0f}) {
            const TileWindow w = ComputeTileWindow(x, z, 1.0f, 4.0f, 3, 2, 3, 2);
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 2; ++row)
                    EXPECT_TRUE(w.Contains(col, row)) << x << "," << z << ": " << col << "," << row;
        }
}

TEST(TileWindow, BackLayerClampsToTheMapAndHalvesPixelHeightAsAnInteger)
{
    // 801 pixels high, orthographic size 4: (801 div 2) / 4 = 100 pixels per unit, not 100.125.
    EXPECT_FLOAT_EQ(PixelsPerUnit(801, 4.0f), 100.0f);
    EXPECT_FLOAT_EQ(ClampBackLayer(1.0f, 3.0f, 20.0f), 3.0f);
    EXPECT_FLOAT_EQ(ClampBackLayer(18.5f, 3.0f, 20.0f), 17.0f);
    EXPECT_FLOAT_EQ(ClampBackLayer(9.0f, 3.0f, 20.0f), 9.0f);
    EXPECT_FLOAT_EQ(ClampBackLayer(2.0f, 3.0f, 4.0f), 3.0f) << "the low edge wins on a narrow map";
}

} // namespace
} // namespace game
