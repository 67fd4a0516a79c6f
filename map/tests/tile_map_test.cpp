/*
 * Checks how a TileMap builds, edits, merges and queries its tile grid. A test makes its own map,
 * fills it through Init, InitByPixel, SetTileData or rows of text, then reads cells back by (x, y)
 * or asks the query methods. A builder has to run before cells are read, and several tests first
 * block one tile so that a kept grid can be told from a freshly made one. Merging is also compared
 * with a slow reference version on random grids. The rest covers rejected sizes, bounds written
 * straight into Rows and Columns, pixel and world conversions, teleports and angles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "map/tests/map_test_util.h"
#include "map/tile_map.h"
#include "stage/engine_log.h"
#include "util/host_error.h"

namespace game {
namespace {

using testing::GridFromText;
using testing::TileData;
using testing::TileRecord;

stage::Ref<TileMap> NewMap() { return stage::MakeRef<TileMap>(); }

TEST(TileMapBuild, InitMakesAllWalkableGridWithUnknownIslandsAndBlocks)
{
    auto map = NewMap();
    // Init takes rows before columns, while GetCell takes x (the column) before y. The unequal
    // sizes 3 and 4 would expose a swap: Width is 4 columns x 1.0, Height is 3 rows x 1.0.
    map->Init(3, 4);
    EXPECT_EQ(map->Rows, 3);
    EXPECT_EQ(map->Columns, 4);
    EXPECT_EQ(map->TileWidth, 1.0f);
    EXPECT_EQ(map->TileHeight, 1.0f);
    EXPECT_FLOAT_EQ(map->Width(), 4.0f);
    EXPECT_FLOAT_EQ(map->Height(), 3.0f);
    ASSERT_TRUE(map->m_astTmpPathPostions.has_value());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const Cell& c = map->GetCell(x, y);
            EXPECT_EQ(c.x, x);
            EXPECT_EQ(c.y, y);
            EXPECT_EQ(c.walkable, 1);
            EXPECT_EQ(c.islandIdx, -1);
            EXPECT_EQ(c.firstTile, -1);
            EXPECT_FALSE(c.transparent || c.isSafety || c.dynamic);
        }
    // Any nonzero island index agrees with an Init grid.
    EXPECT_TRUE(map->SetTileIslandIdx(1, 1, 7));
    // Index 0 stands for blocked ground, so giving it to a walkable tile counts as a mismatch and
    // returns false.
    EXPECT_FALSE(map->SetTileIslandIdx(2, 1, 0));
}

TEST(TileMapBuild, RejectedSizesKeepTheOldGrid)
{
    int sizeErrors = 0;
    // The handler captures sizeErrors by reference, so it has to be removed before this test
    // returns. The bool result of the comparison adds 1 for a matching message and 0 for others.
    const int handler = stage::EngineLog::AddLogHandler([&](const std::string& m, const std::string&, stage::LogType t) {
        sizeErrors += m == TileMap::SIZE_ERROR && t == stage::LogType::Error;
    });
    auto map = NewMap();
    map->Init(2, 2);
    // One blocked tile marks this grid. Had a rejected call rebuilt it at the same 2 x 2 size, the
    // tile would be walkable again.
    map->SetTileCollision(1, 1, 0);
    map->Init(0, 5);
    map->Init(5, -1);
    // A pixel height of 0 gives zero rows, which is refused just like a zero passed to Init.
    map->InitByPixel(100, 0, 20, 20, 50);
    EXPECT_EQ(map->meterScale, 50); // stored before the size check
    EXPECT_EQ(map->mapHeightPixel, 0);
    map->InitByPixel(100, 100, 0.0f, 20, 10); // a cell width of 0 is no size either
    EXPECT_EQ(map->meterScale, 10);
    const auto zeroWidthData = TileData(0, 20, {});
    ByteArray zeroWidth(zeroWidthData, std::nullopt);
    map->SetTileData(100, 100, 30, zeroWidth);
    EXPECT_EQ(map->meterScale, 30);
    EXPECT_EQ(map->Rows, 2);
    EXPECT_EQ(map->Columns, 2);
    EXPECT_EQ(map->GetCell(1, 1).walkable, 0);
    EXPECT_EQ(map->GetCell(0, 0).walkable, 1);
    // Two Init calls, two InitByPixel calls and one SetTileData call were refused.
    EXPECT_EQ(sizeErrors, 5); // once per rejected call
    stage::EngineLog::RemoveLogHandler(handler);

    // The scratch list exists even when the first builder call was rejected.
    auto fresh = NewMap();
    fresh->Init(0, 0);
    EXPECT_TRUE(fresh->m_astTmpPathPostions.has_value());
}

TEST(TileMapBuild, InitByPixelRoundsTileCountsUpAndScalesTiles)
{
    auto map = NewMap();
    // 101 / 20 is 5.05, so a sixth column covers the last pixel, while 40 / 20 is exactly 2 rows.
    // The world size of a tile is cell pixels over meterScale: 20 / 40 = 0.5.
    map->InitByPixel(101, 40, 20.0f, 20.0f, 40);
    EXPECT_EQ(map->Columns, 6);
    EXPECT_EQ(map->Rows, 2);
    EXPECT_FLOAT_EQ(map->TileWidth, 0.5f);
    EXPECT_FLOAT_EQ(map->TileHeight, 0.5f); // no vertical stretch here
    EXPECT_EQ(map->mapHeightPixel, 40);
}

TEST(TileMapTileData, ReadsRecordsFlagsAndIslands)
{
    // 3 columns x 2 rows of 20-pixel cells.
    const std::vector<TileRecord> records = {
        {0x01, 1}, {0x02, 1}, {0x04, 2},  // transparent, safe, terrain 1
        {0xF8, 3}, {0x07, 0}, {0x00, 255}, // bits 3-7 ignored; island 0 blocks whatever the flags
    };
    // The same records are written and read in both byte orders. The flag given to TileData must
    // match useLittleEndian on the reader, or the cell sizes would be read wrongly.
    for (bool little : {false, true}) {
        auto map = NewMap();
        const auto data = TileData(20, 20, records, little);
        ByteArray bytes(data, std::nullopt);
        bytes.useLittleEndian = little;
        map->SetTileData(60, 40, 10, bytes);
        ASSERT_EQ(map->Columns, 3);
        ASSERT_EQ(map->Rows, 2);
        // 20 pixels per cell at 10 pixels per world unit gives 2 units.
        EXPECT_FLOAT_EQ(map->TileWidth, 2.0f);
        EXPECT_FLOAT_EQ(map->TileHeight, 4.0f); // doubled: the vertical axis is stretched
        EXPECT_TRUE(map->IsTransparentGrid(0, 0));
        EXPECT_TRUE(map->IsSaftyGrid(1, 0));
        EXPECT_EQ(map->GetCell(2, 0).terrainType, 1);
        EXPECT_EQ(map->GetCell(2, 0).islandIdx, 2);
        // Records fill the grid row by row, so record 3 lands on (0, 1) and record 4 on (1, 1),
        // since 1 * 3 + 1 = 4.
        const Cell& ignored = map->GetCell(0, 1);
        EXPECT_FALSE(ignored.transparent || ignored.isSafety || ignored.terrainType != 0);
        EXPECT_EQ(ignored.walkable, 1);
        const Cell& blocked = map->GetCell(1, 1);
        EXPECT_EQ(blocked.walkable, 0);
        EXPECT_EQ(blocked.islandIdx, 0);
        EXPECT_TRUE(blocked.transparent && blocked.isSafety);
        EXPECT_EQ(map->GetCell(2, 1).islandIdx, 255);
        EXPECT_EQ(map->GetCell(2, 1).walkable, 1);
        // Only one 2 x 2 block fits and its tiles are not all walkable: nothing merges.
        EXPECT_EQ(map->GetCell(0, 0).firstTile, -1);
    }
}

TEST(TileMapTileData, ShortDataRaisesAndKeepsThePreviousGrid)
{
    auto map = NewMap();
    map->Init(1, 1);
    // The blocked tile shows that the old cells survive, not just the old dimensions: reading has
    // to succeed completely before the new grid replaces the old one.
    map->SetTileCollision(0, 0, 0);
    const std::vector<TileRecord> records(5); // 3 x 2 needs 6
    const auto data = TileData(20, 20, records);
    ByteArray bytes(data, std::nullopt);
    EXPECT_THROW(map->SetTileData(60, 40, 10, bytes), EndOfDataError);
    EXPECT_EQ(map->Rows, 1);
    EXPECT_EQ(map->Columns, 1);
    EXPECT_EQ(map->GetCell(0, 0).walkable, 0);

    const ByteArray::Bytes headerOnly = {0, 20};
    ByteArray truncatedHeader(headerOnly, std::nullopt);
    // Two bytes are too few for the call to finish, so it raises the same error and again leaves
    // the 1 x 1 grid alone.
    EXPECT_THROW(map->SetTileData(60, 40, 10, truncatedHeader), EndOfDataError);
    EXPECT_EQ(map->Columns, 1);
}

// MergeTiles as the rule reads: every level from the tiles, overwriting level after level.
void LiteralMerge(TileMap& map, std::uint16_t usMaxBlockIdx)
{
    // Passes start one level above the argument and use blocks of side 1 << level. They end at
    // level 16, when no full block row fits, or after a pass that merges three blocks or fewer.
    std::uint16_t level = usMaxBlockIdx;
    for (;;) {
        // The cast keeps the sum in 16 bits: 65535 + 1 wraps to 0, so that start value begins with
        // blocks of one tile, where a walkable tile gets its own index.
        level = static_cast<std::uint16_t>(level + 1);
        if (level >= 16)
            return;
        const int size = 1 << level;
        // Integer division drops partial blocks at the right and bottom edges. With zero block
        // columns the loops do nothing, merged stays 0 and the function returns below.
        const int bc = map.Columns / size, br = map.Rows / size;
        if (br < 1)
            return;
        int merged = 0;
        for (int by = 0; by < br; ++by)
            for (int bx = 0; bx < bc; ++bx) {
                bool all = true;
                for (int y = by * size; y < (by + 1) * size; ++y)
                    for (int x = bx * size; x < (bx + 1) * size; ++x)
                        all = all && map.GetCell(x, y).walkable != 0;
                if (!all)
                    continue;
                // A covered tile stores the row-major index of its block's top-left tile. On a
                // 6-column map with size 2, block (1, 1) stores 2 * 6 + 2 = 14. Larger blocks
                // overwrite what smaller ones stored.
                for (int y = by * size; y < (by + 1) * size; ++y)
                    for (int x = bx * size; x < (bx + 1) * size; ++x)
                        map.GetCell(x, y).firstTile = by * size * map.Columns + bx * size;
                ++merged;
            }
        // A walkable block of the next size consists of four walkable blocks of this size, so with
        // three or fewer no larger one can exist.
        if (merged <= 3)
            return;
    }
}

TEST(TileMapMerge, EightByEightWalkableEndsAsOneBlock)
{
    auto map = NewMap();
    map->Init(8, 8);
    // The passes merge 16 blocks of side 2, then 4 of side 4, then 1 of side 8. Four is just
    // enough to go on to the last pass, which overwrites all tiles with 0.
    map->MergeTiles(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(map->GetCell(x, y).firstTile, 0) << x << "," << y;
}

TEST(TileMapMerge, SixBySixStopsAfterOneBlockOfFour)
{
    auto map = NewMap();
    map->Init(6, 6);
    map->MergeTiles(0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Side 2 merges nine blocks, then side 4 fits once and ends the run. Tiles outside
            // that block keep their side-2 index, for example (5, 4) keeps 4 * 6 + 4 = 28.
            const int expected = (x < 4 && y < 4) ? 0 : (y / 2 * 2) * 6 + (x / 2 * 2);
            EXPECT_EQ(map->GetCell(x, y).firstTile, expected) << x << "," << y;
        }
}

TEST(TileMapMerge, SingleRowOrColumnMergesNothing)
{
    // Blocks of side 2 need two rows and two columns, so 1 x 9 has no block rows and 9 x 1 has no
    // block columns.
    for (auto [rows, cols] : {std::pair{1, 9}, std::pair{9, 1}}) {
        auto map = NewMap();
        map->Init(rows, cols);
        map->MergeTiles(0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                EXPECT_EQ(map->GetCell(x, y).firstTile, -1);
    }
}

TEST(TileMapMerge, MatchesTheLiteralRuleOnRandomGrids)
{
    // The fixed seed makes a run repeatable, so the round number in a failure message is enough to
    // find the grid again.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const int rows = 1 + static_cast<int>(rng() % 40), cols = 1 + static_cast<int>(rng() % 40);
        // The share of blocked tiles cycles through 0, 2, 4 and 6 percent. Fully walkable rounds
        // let large blocks form, the others break them up.
        const double blocked = (round % 4) * 0.02;
        // Each fifth round uses the wrapping start value, the others start from 0, 1 or 2.
        const std::uint16_t start = round % 5 == 0 ? 65535 : static_cast<std::uint16_t>(rng() % 3);
        auto a = NewMap(), b = NewMap();
        a->Init(rows, cols);
        b->Init(rows, cols);
        std::uniform_real_distribution<double> u(0, 1);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                // The value is drawn once and given to both maps, since a second draw would make
                // the two grids differ.
                const std::uint8_t w = u(rng) < blocked ? 0 : 1;
                a->SetTileCollision(x, y, w);
                b->SetTileCollision(x, y, w);
                // Earlier values survive where no block covers the tile.
                a->GetCell(x, y).firstTile = b->GetCell(x, y).firstTile = static_cast<int>(rng() % 3) - 1;
            }
        a->MergeTiles(start);
        LiteralMerge(*b, start);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                ASSERT_EQ(a->GetCell(x, y).firstTile, b->GetCell(x, y).firstTile)
                    << "round " << round << " tile " << x << "," << y;
    }
}

TEST(TileMapSetters, OutOfRangeTileRaises)
{
    auto map = NewMap();
    // Valid x runs from 0 to 2 and y from 0 to 1. The calls below step past either end of both
    // axes, and (2, 1) is the last tile that is accepted.
    map->Init(2, 3);
    EXPECT_THROW(map->SetTileCollision(3, 0, 0), HostError);
    EXPECT_THROW(map->SetTileIslandIdx(0, 2, 1), HostError);
    EXPECT_THROW(map->setTileTransparent(-1, 0, true), HostError);
    EXPECT_THROW(map->setTileTerrain(0, -1, 1), HostError);
    EXPECT_THROW(map->setTileSafty(100, 100, true), HostError);
    EXPECT_NO_THROW(map->SetTileCollision(2, 1, 0));
    EXPECT_EQ(map->GetCell(2, 1).walkable, 0);
}

TEST(TileMapSetters, BulkSettersFillPrefixesAndStopAtFirstIslandMismatch)
{
    auto map = NewMap();
    map->Init(2, 3);
    // Lists are laid out row by row: the first three values are row 0 and the fourth is tile (0,
    // 1).
    map->SetTileCollisionInfo(TileMap::Bytes{0, 1, 0, 1}); // short: prefix only
    EXPECT_EQ(map->GetCell(0, 0).walkable, 0);
    EXPECT_EQ(map->GetCell(0, 1).walkable, 1);
    EXPECT_EQ(map->GetCell(1, 1).walkable, 1); // untouched
    map->SetTileTransparentInfo(TileMap::Bools{true, false, true, false, false, true, true, true}); // extra ignored
    EXPECT_TRUE(map->IsTransparentGrid(2, 0));
    EXPECT_TRUE(map->IsTransparentGrid(2, 1));
    map->SetTileTerrainInfo(std::nullopt);
    EXPECT_EQ(map->GetCell(0, 0).terrainType, 0);

    // Walkability now: row 0 = 0 1 0, row 1 = 1 1 1. Index 0 at (0,0) agrees; (1,0) gets 0 and
    // disagrees, so (2,0) onward keep -1.
    EXPECT_FALSE(map->SetTileIslandIdxInfo(TileMap::Bytes{0, 0, 5, 5, 5, 5}));
    EXPECT_EQ(map->GetCell(0, 0).islandIdx, 0);
    // The mismatching index is stored before the walk stops, so a false result does not mean the
    // grid is unchanged.
    EXPECT_EQ(map->GetCell(1, 0).islandIdx, 0);
    EXPECT_EQ(map->GetCell(2, 0).islandIdx, -1);
    // An absent list changes nothing and counts as agreement.
    EXPECT_TRUE(map->SetTileIslandIdxInfo(std::nullopt));

    // The collision values have to be applied before the islands: (0, 0) was blocked until now, so
    // index 2 there agrees only with the new value 1. The one-element transparency list resets
    // just (0, 0).
    EXPECT_TRUE(map->SetTileInfo(TileMap::Bytes{1, 1, 1, 1, 1, 0}, TileMap::Bytes{2, 2, 2, 2, 2, 0},
                                 TileMap::Bools{false}, TileMap::Bytes{1, 1, 1, 1, 1, 1},
                                 TileMap::Bools{false, false, false, false, false, true}));
    EXPECT_EQ(map->GetCell(2, 1).walkable, 0);
    EXPECT_EQ(map->GetCell(2, 0).islandIdx, 2);
    EXPECT_FALSE(map->IsTransparentGrid(0, 0));
    EXPECT_EQ(map->GetCell(1, 1).terrainType, 1);
    EXPECT_TRUE(map->IsSaftyGrid(2, 1));
}

TEST(TileMapQueries, PixelsTruncateTowardZero)
{
    auto map = GridFromText({"#.", ".."});
    EXPECT_EQ(TileMap::PixelX2TileX(-19), 0);
    EXPECT_EQ(TileMap::PixelX2TileX(-20), -1);
    EXPECT_EQ(TileMap::PixelY2TileY(39), 1);
    // (-5, 10) is tile (0, 0), which is blocked; (25, -5) is tile (1, 0).
    EXPECT_FALSE(map->IsWalkablePositionPixel(-5, 10));
    EXPECT_TRUE(map->IsWalkablePositionPixel(25, -5));
    // 45 / 20 is tile 2, outside the two columns. The query answers false instead of raising as
    // the setters do.
    EXPECT_FALSE(map->IsWalkablePositionPixel(45, 5));
    // Tile 3 starts at 3 * 20 = 60, and the true flag adds half a tile to reach the centre.
    EXPECT_EQ(TileMap::TileX2PixelX(3, true), 70);
    EXPECT_EQ(TileMap::TileX2PixelX(3, false), 60);
    EXPECT_EQ(TileMap::TileY2PixelY(-1, true), -9); // truncation of -9.5
    const stage::Vector2 p = TileMap::Tile2Pixel(2, 5, true);
    EXPECT_EQ(p.x, 50);
    EXPECT_EQ(p.y, 110);
}

TEST(TileMapQueries, ValidityNeedsWalkableAndNotDynamic)
{
    auto map = GridFromText({"..", ".#"});
    EXPECT_TRUE(map->IsValidGrid(0, 0));
    EXPECT_FALSE(map->IsValidGrid(1, 1));
    EXPECT_FALSE(map->IsValidGrid(2, 0));
    // The dynamic mark alone rules the tile out, although its walkable value stays nonzero.
    map->GetCell(0, 1).dynamic = true;
    EXPECT_FALSE(map->IsValidGrid(0, 1));
    map->GetCell(0, 0).walkable = 2; // any nonzero value walks
    EXPECT_TRUE(map->IsValidGrid(0, 0));
    // Tile (1, 1) is blocked yet still in the map, because this check looks at bounds only.
    EXPECT_TRUE(map->CheckPointInMap(1, 1));
    EXPECT_FALSE(map->CheckPointInMap(-1, 0));
    EXPECT_FALSE(map->CheckPointInMap(0, 2));
}

TEST(TileMapQueries, WrittenBoundsNarrowChecksAndWiderBoundsRaise)
{
    auto map = GridFromText({".#.", "..."});
    map->Columns = 2;
    EXPECT_FALSE(map->IsValidGrid(2, 1));
    EXPECT_FALSE(map->CheckPointInMap(2, 0));
    // CheckPointInMap compares with the Columns field alone, so column 3 passes. IsValidGrid goes
    // on to read the cell, which does not exist, and raises.
    map->Columns = 4; // the cells are not resized
    EXPECT_TRUE(map->CheckPointInMap(3, 0));
    EXPECT_THROW(map->IsValidGrid(3, 0), HostError);
    EXPECT_THROW(map->GetPathInPixel(10, 10, 50, 10), HostError); // the search resets 4 columns
}

// Bounds a script wrote past the stored grid, one axis huge and the other empty or negative: the
// ring search and the merge must answer at once (an error naming the bounds) instead of walking
// billions of empty rings or taking tables as large as the bounds.
TEST(TileMapQueries, BoundsWrittenPastTheStoredGridRaiseInRingSearchAndMerge)
{
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t rows, columns;
    } bounds[] = {{MAX, 0}, {0, MAX}, {MAX, MIN}, {MIN, MAX}, {4, MAX}, {MAX, 4}};
    for (const auto& b : bounds) {
        // With all tiles blocked no start or end tile qualifies, so the search cannot finish early
        // and has to deal with the bounds.
        auto map = GridFromText({"####", "####", "####"});
        map->Rows = b.rows;
        map->Columns = b.columns;
        const std::string what = std::to_string(b.rows) + " x " + std::to_string(b.columns);
        // The ends are one pixel inside tile 0 and two far off the map, near the limits of a
        // 32-bit integer, so the distance to the end is covered as well.
        for (const int end : {10, 2000000000, -2000000000})
            for (const bool connected : {false, true}) {
                try {
                    map->SearchValidGrid(10, 10, end, end, false, connected);
                    ADD_FAILURE() << what << ": no error";
                } catch (const HostError& e) {
                    EXPECT_NE(std::string(e.what()).find("exceed the stored grid"), std::string::npos) << e.what();
                }
            }
        try {
            map->MergeTiles(0);
            ADD_FAILURE() << what << ": no error";
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find("MergeTiles"), std::string::npos) << e.what();
        }
    }
}

// Bounds inside the stored grid but without tiles (zero or negative): nothing qualifies and
// nothing merges, at once.
TEST(TileMapQueries, EmptyOrNegativeBoundsFindNothingAndMergeNothing)
{
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    for (const auto& [rows, columns] : {std::pair{0, 4}, std::pair{3, 0}, std::pair{MIN, 4}, std::pair{3, MIN}, std::pair{MIN, MIN}}) {
        auto map = GridFromText({"#...", "....", "...."});
        map->Rows = rows;
        map->Columns = columns;
        // An empty area is a normal "not found" result here, unlike bounds larger than the stored
        // grid, which raise.
        EXPECT_EQ(map->SearchValidGrid(10, 10, 10, 10, false, false), TileMap::INVALID_VEC2) << rows << " x " << columns;
        map->MergeTiles(0);
        EXPECT_EQ(map->GetCell(1, 1).firstTile, -1) << rows << " x " << columns;
    }
}

// A grid that cannot fit in memory is refused with an error before anything is taken, and the
// previous grid stays.
TEST(TileMapBuild, GridLargerThanMemoryIsAClearErrorAndKeepsTheOldGrid)
{
    auto map = GridFromText({"..", ".#"});
    // 1 x 2147483647 still fits in a 32-bit tile count, while 100000 x 100000 is 10,000,000,000
    // tiles and does not. Both kinds must end in the memory error, not in a wrapped, smaller size.
    for (const auto& [rows, columns] : {std::pair{1, std::numeric_limits<std::int32_t>::max()},
                                        std::pair{std::numeric_limits<std::int32_t>::max(), 2}, std::pair{100000, 100000}}) {
        try {
            map->Init(rows, columns);
            ADD_FAILURE() << rows << " x " << columns << ": no error";
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find("MiB of memory"), std::string::npos) << e.what();
        }
        EXPECT_EQ(map->Rows, 2);
        EXPECT_EQ(map->Columns, 2);
        EXPECT_FALSE(map->IsValidGrid(1, 1));
    }
}

TEST(TileMapWorld, WorldQueriesUseWorldTileRowsFromTheBottom)
{
    auto map = NewMap();
    map->Init(3, 2); // tile size 1 x 1, map object at the origin
    map->setTileTransparent(1, 0, true); // top row: world-tile row 2
    map->setTileSafty(0, 2, true);       // bottom row: world-tile row 0
    map->setTileTerrain(1, 1, 1);
    // z = 2.2 is world-tile row 2, which is grid row 3 - 1 - 2 = 0, the transparent one. z = 0.2
    // is world-tile row 0, or grid row 2.
    EXPECT_TRUE(map->IsWorldPosTransparent({1.5f, 0, 2.2f}));
    EXPECT_FALSE(map->IsWorldPosTransparent({1.5f, 0, 0.2f}));
    EXPECT_TRUE(map->IsWorldPosSafty({0.5f, 0, 0.5f}));
    EXPECT_TRUE(map->IsWorldPosSafty({-0.5f, 0, -0.5f})); // a little outside truncates to tile 0
    // -1.5 truncates to column -1, which is off the map and answers false. Likewise z = 5.0 below
    // is past the top row and gives terrain 0.
    EXPECT_FALSE(map->IsWorldPosSafty({-1.5f, 0, 0.5f}));
    EXPECT_EQ(map->getTerrainType({1.1f, 0, 1.9f}), 1);
    EXPECT_EQ(map->getTerrainType({1.1f, 0, 5.0f}), 0);

    // Tile2World and World2Tile count rows from the bottom like the world does, so y and z agree
    // here without a flip. Fractions are kept unless the flag asks for whole tiles.
    const stage::Vector3 w = map->Tile2World(1.5f, 2.0f);
    EXPECT_FLOAT_EQ(w.x, 1.5f);
    EXPECT_FLOAT_EQ(w.z, 2.0f);
    const stage::Vector2 t = map->World2Tile({1.75f, 0, 2.5f}, false);
    EXPECT_FLOAT_EQ(t.x, 1.75f);
    EXPECT_FLOAT_EQ(t.y, 2.5f);
    const stage::Vector2 ti = map->World2Tile({-0.75f, 0, 2.5f}, true);
    EXPECT_EQ(ti.x, 0.0f);
    EXPECT_EQ(ti.y, 2.0f);
}

TEST(TileMapTeleport, FirstInRangeWinsAndTheRadiusIsExclusive)
{
    auto map = NewMap();
    map->InitByPixel(400, 400, 20, 20, 10); // 10 pixels per world unit, image 400 high
    EXPECT_EQ(map->CheckTeleport({10, 0, 10}), 0); // none set
    // Four ids for three positions are accepted. Fewer ids than positions raise, as the last call
    // in this test shows.
    map->SetTeleportInfos(30, {{100, 350}, {110, 350}, {300, 300}}, {7, 8, 9, 10});
    EXPECT_EQ(map->teleportValidDistance, 30);
    // World (10, z = 10) is pixel (100, 400 - 10 * 10 * 0.5) = (100, 350).
    EXPECT_EQ(map->CheckTeleport({10, 0, 10}), 7);
    EXPECT_EQ(map->CheckTeleport({11, 0, 10}), 7); // both in range: list order
    EXPECT_EQ(map->CheckTeleport({13.5f, 0, 10}), 8); // 35 from the first, 25 from the second
    EXPECT_EQ(map->CheckTeleport({14, 0, 10}), 0);    // 40 and exactly 30
    EXPECT_EQ(map->CheckTeleport({13, 0, 10}), 8); // exactly 30 from the first: out; 20 from the second
    // z = 20 maps to 400 - 20 * 10 * 0.5 = 300, exactly on the third teleport.
    EXPECT_EQ(map->CheckTeleport({30, 0, 20}), 9);
    EXPECT_EQ(map->CheckTeleport({30, 0, 26}), 0); // 30 pixels above (300, 300): exactly the radius
    EXPECT_THROW(map->SetTeleportInfos(10, {{1, 1}, {2, 2}}, {1}), HostError);
    // The radius is still 30, not 10, so the list lengths are checked before anything is stored.
    EXPECT_EQ(map->teleportValidDistance, 30);
}

TEST(TileMapAngle, DegreesWithSignFromY)
{
    EXPECT_FLOAT_EQ(TileMap::GetAngle(0, 0, 1, 0), 0.0f);
    EXPECT_FLOAT_EQ(TileMap::GetAngle(0, 0, 0, 2), 90.0f);
    EXPECT_FLOAT_EQ(TileMap::GetAngle(0, 0, 1, -1), -45.0f);
    // The angle runs from the first point to the second: here dx = -4 and dy = 0, which gives 180.
    // Using both signs keeps the quadrant, so (-1, -1) gives -135 and not 45.
    EXPECT_FLOAT_EQ(TileMap::GetAngle(5, 5, 1, 5), 180.0f);
    EXPECT_FLOAT_EQ(TileMap::GetAngle(0, 0, -1, -1), -135.0f);
}

} // namespace
} // namespace game
