// Map pictures cut into WebP tiles for the streamed map (map/webp_map_loader.h).
#include <cstring>

#include <webp/encode.h>

#include "tools/packer/packer.h"

namespace game {

// Cuts column by column, so tile 0_1 comes before 1_0. Quality 0 selects lossless encoding and 1
// to 100 lossy. The result is cleared on entry and again when a tile fails, so a false return
// leaves no tiles behind.
bool CutMapTiles(const stage::DecodedImage& image, int cellSize, int quality, std::vector<MapTile>& out,
                 std::string& error)
{
    out.clear();
    // 16383 is the largest width or height a WebP picture can have.
    if (cellSize < 1 || cellSize > 16383 || quality < 0 || quality > 100) {
        error = "bad tile size or quality";
        return false;
    }
    if (image.width < 1 || image.height < 1) {
        error = "empty picture";
        return false;
    }
    const int channels = stage::BytesPerPixel(image.format);
    bool alpha = false;
    // A four-channel picture whose alpha bytes are all 255 is encoded without alpha; the scan
    // stops at the first other value.
    if (channels == 4)
        for (std::size_t i = 3; i < image.pixels.size() && !alpha; i += 4)
            alpha = image.pixels[i] != 255;
    const int outChannels = alpha ? 4 : 3;
    // Rounded up so a partial cell still gets a tile: a width of 1000 with cells of 256 makes 4
    // columns, the last one 1000 - 768 = 232 wide.
    const int cols = (image.width + cellSize - 1) / cellSize;
    const int rows = (image.height + cellSize - 1) / cellSize;
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(cellSize) * cellSize * outChannels);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const int x0 = c * cellSize;
            const int y0 = r * cellSize;
            const int w = std::min(cellSize, image.width - x0);
            const int h = std::min(cellSize, image.height - y0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* src =
                        &image.pixels[(static_cast<std::size_t>(y0 + y) * image.width + (x0 + x)) * channels];
                    // Rows are packed at the tile's own width w, not at cellSize, to match the
                    // stride given to the encoder below.
                    std::uint8_t* dst = &cell[(static_cast<std::size_t>(y) * w + x) * outChannels];
                    std::memcpy(dst, src, outChannels);
                }
            std::uint8_t* encoded = nullptr;
            std::size_t n = 0;
            const int stride = w * outChannels;
            if (quality == 0)
                n = alpha ? WebPEncodeLosslessRGBA(cell.data(), w, h, stride, &encoded)
                          : WebPEncodeLosslessRGB(cell.data(), w, h, stride, &encoded);
            else
                n = alpha ? WebPEncodeRGBA(cell.data(), w, h, stride, static_cast<float>(quality), &encoded)
                          : WebPEncodeRGB(cell.data(), w, h, stride, static_cast<float>(quality), &encoded);
            if (n == 0 || !encoded) {
                WebPFree(encoded);
                error = "the WebP encoder failed on tile " + std::to_string(c) + "_" + std::to_string(r);
                out.clear();
                return false;
            }
            // The tile takes a copy, because the encoder's buffer belongs to libwebp and has to go
            // back through WebPFree.
            out.push_back({c, r, w, h, std::vector<std::uint8_t>(encoded, encoded + n)});
            WebPFree(encoded);
        }
    return true;
}

} // namespace game
