#pragma once
// One tile of the walkability grid, and a teleport point of the map.
#include <cstdint>

#include "util/math.h"

namespace game {

// A tile: its attributes (set by the grid's builders and setters) and the fields the path search
// keeps on it. Owned by the grid.
class Cell {
public:
    std::int32_t F = 0; // total estimated path cost
    std::int32_t G = 0; // path cost from the start
    std::int32_t x = 0; // column
    std::int32_t y = 0; // row
    std::uint8_t walkable = 0;
    bool dynamic = false;
    bool transparent = false;
    bool isSafety = false;
    std::uint8_t terrainType = 0;
    bool closed = false;
    bool opened = false;
    std::int32_t firstTile = -1;
    std::int32_t islandIdx = -1;
    Cell* father_cell = nullptr; // predecessor on the path being searched; not owned

    // Clears the search fields and leaves the tile attributes alone.
    void reset()
    {
        father_cell = nullptr;
        F = 0;
        G = 0;
        closed = false;
        opened = false;
    }

    // Cost of reaching this cell from `lastcell` with a step of `WalkSize`; when `doSet` and the
    // cell has no predecessor yet or the new total is lower, takes `lastcell` as predecessor.
    std::int32_t SetF(Cell& lastcell, const Cell& endCell, std::int32_t WalkSize, bool doSet)
    {
        const std::int32_t g = lastcell.G + WalkSize;
        const std::int32_t dx = endCell.x > x ? endCell.x - x : x - endCell.x;
        const std::int32_t dy = endCell.y > y ? endCell.y - y : y - endCell.y;
        const std::int32_t f = g + 10 * (dx + dy);
        if (doSet && (father_cell == nullptr || f < F)) {
            father_cell = &lastcell;
            G = g;
            F = f;
        }
        return f;
    }
};

struct TeleportInfo {
    stage::Vector2 pos; // map-image pixels
    std::int32_t id = 0;
};

} // namespace game
