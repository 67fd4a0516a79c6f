#pragma once
// Test pictures for the tile decoder: patterned pixels and their lossless WebP bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include <webp/encode.h>

namespace game::testing {

// size × size pixels of `channels` bytes each; every pixel differs by position and `seed`.
inline std::vector<std::uint8_t> Pattern(int size, int channels, int seed, int height = -1)
{
    if (height < 0)
        height = size;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * channels];
            p[0] = static_cast<std::uint8_t>(x * 7 + seed * 31);
            p[1] = static_cast<std::uint8_t>(y * 5 + seed * 17);
            p[2] = static_cast<std::uint8_t>((x ^ y) + seed);
            if (channels == 4)
                p[3] = static_cast<std::uint8_t>(255 - ((x + y + seed) & 0x7f));
        }
    return px;
}

// Lossless WebP of the pixels (so a decode gives them back exactly).
inline std::shared_ptr<const std::vector<std::uint8_t>> EncodeWebp(const std::vector<std::uint8_t>& px,
                                                                   int width, int height, int channels)
{
    std::uint8_t* out = nullptr;
    const std::size_t n = channels == 4
        ? WebPEncodeLosslessRGBA(px.data(), width, height, width * 4, &out)
        : WebPEncodeLosslessRGB(px.data(), width, height, width * 3, &out);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(out, out + n);
    WebPFree(out);
    return bytes;
}

} // namespace game::testing
