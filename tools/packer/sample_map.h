#pragma once
// The sample game's map, drawn at build time: an island of grass with dirt roads, a lake and a
// river with bridges, woods, rocks and a village, on a transparent sea. One terrain description
// gives both the picture and the walkability of every 20 × 20-pixel grid tile, so the two agree.
//
// Files written below the output folder (content paths, packed with game/content):
//   maps/1.png                 the map picture (cut into WebP tiles by the "tiles" rule of
//                              game/content/packer.txt; transparent where the sea is)
//   map/smallMap/1.png         the map at 1/8 scale (every tile's placeholder)
//   map/backLayer/1_1.png      the sea shown behind the transparent parts, north of the middle
//   map/backLayer/1_2.png      the same, south of it
//   raw/map/1.bytes            the tile data (TileMap.SetTileData): 16-bit cell width and height
//                              (big-endian), then a flag byte and an island byte per tile, rows
//                              from the top; island 0 is blocked
//   images/unit/hero.png       the walking figure
//   images/unit/shadow.png     its shadow on the ground
#include <cstdint>
#include <string>
#include <vector>

#include "stage/texture.h"

namespace game {

struct SampleMap {
    static constexpr int WIDTH = 2560;  // map pixels
    static constexpr int HEIGHT = 1792;
    static constexpr int CELL = 20;     // grid tile edge in map pixels
    static constexpr int COLUMNS = (WIDTH + CELL - 1) / CELL;
    static constexpr int ROWS = (HEIGHT + CELL - 1) / CELL;
    // Where the unit starts: the crossing of the two main roads (map pixels, y down).
    static constexpr int START_X = 1700;
    static constexpr int START_Y = 980;

    stage::DecodedImage picture;        // RGBA, WIDTH × HEIGHT
    std::vector<std::uint8_t> walkable; // ROWS × COLUMNS, 1 walkable, row 0 at the top
    std::vector<std::uint8_t> islands;  // island index of each tile, 0 where blocked

    // The tile data file described above.
    std::vector<std::uint8_t> TileData() const;
};

// Draws the map (deterministic: the same bytes on every run).
SampleMap DrawSampleMap();

// Writes every file listed above below `dir`; false with `error` when one cannot be written.
bool WriteSampleMap(const std::string& dir, std::string& error);

} // namespace game
