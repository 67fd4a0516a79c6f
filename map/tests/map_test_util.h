#pragma once
// Helpers for the map tests: grids drawn as text, tile data in the binary buffer's format.
#include <cstdint>
#include <string>
#include <vector>

#include "map/tile_map.h"
#include "stage/object.h"
#include "util/byte_array.h"

namespace game::testing {

// A grid from rows of text: '#' blocked, anything else walkable. Built by Init, so islands and
// merged blocks are unknown (-1) unless the test sets them.
inline stage::Ref<TileMap> GridFromText(const std::vector<std::string>& rows)
{
    auto map = stage::MakeRef<TileMap>();
    map->Init(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.at(0).size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                map->SetTileCollision(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 0);
    return map;
}

struct TileRecord {
    std::uint8_t flags = 0;
    std::uint8_t island = 1;
};

// Tile data: cell width and height, then one record per tile, rows from the top.
inline ByteArray::Bytes TileData(std::int16_t cellW, std::int16_t cellH, const std::vector<TileRecord>& records,
                                 bool littleEndian = false)
{
    ByteArray out(std::nullopt, ByteArray::Bytes(4 + 2 * records.size()));
    out.useLittleEndian = littleEndian;
    out.WriteInt16(cellW);
    out.WriteInt16(cellH);
    for (const TileRecord& r : records) {
        out.WriteByte(r.flags);
        out.WriteByte(r.island);
    }
    return out.GetWriteBytes();
}

// Centre pixel of a tile.
inline std::int32_t Px(std::int32_t tile) { return tile * 20 + 10; }

} // namespace game::testing
