#pragma once
// Textures: pixels in memory, RGB24 or RGBA32, rows stored top row first.
//
// `LoadImage` decodes PNG (libpng) or JPEG (libjpeg) bytes, replacing size, format and pixels:
// PNG becomes RGBA32, JPEG RGB24. There is no GPU here: `Apply` marks the pixels as uploaded by
// advancing `updateCount`, which the renderer and tests read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stage/asset_object.h"

namespace stage {

enum class TextureFormat { RGB24, RGBA32 };

int BytesPerPixel(TextureFormat format);

// One decoded image.
struct DecodedImage {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    std::vector<std::uint8_t> pixels;
};

// Decodes PNG or JPEG bytes (told apart by their signature). Returns false with `error` set for
// anything else, a corrupt image, or one larger than 16384 pixels on a side or 8192 x 8192
// pixels in all (checked from the header, before any pixel memory is taken).
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

// Encodes pixels as PNG (for tools and tests that build pictures). Returns false on failure.
bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error);
// Encodes pixels as baseline JPEG of the given quality (1 ... 100).
bool EncodeJpeg(const DecodedImage& image, int quality, std::vector<std::uint8_t>& out,
                std::string& error);

class Texture2D : public AssetObject {
    STAGE_OBJECT(Texture2D, AssetObject)
public:
    // A texture of the given size with every pixel zero (transparent black).
    Texture2D(int width = 2, int height = 2, TextureFormat format = TextureFormat::RGBA32);
    explicit Texture2D(DecodedImage image);

    int width() const { return w; }
    int height() const { return h; }
    TextureFormat format() const { return fmt; }
    const std::vector<std::uint8_t>& pixels() const { return data; }
    // Incremented by every Apply.
    int updateCount() const { return applied; }

    // Decodes PNG or JPEG bytes into this texture. On failure the texture is left as it was and
    // false is returned (with the reason in `error` when given).
    bool LoadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Replaces the pixels; `pixels` must hold width × height pixels of this format exactly.
    // Returns false (texture unchanged) on a size mismatch.
    bool SetPixels(std::span<const std::uint8_t> pixels);
    // Replaces a block of blockWidth × blockHeight pixels whose top-left pixel is (x, y) (rows
    // top first, this format). Returns false (texture unchanged) when the block leaves the
    // texture or `pixels` does not hold the block exactly.
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const std::uint8_t> pixels);
    // Changes size and format; the pixels become zero.
    void Reinitialize(int width, int height, TextureFormat format);
    // One pixel as RGBA bytes (alpha 255 for RGB24); out-of-range coordinates are clamped.
    std::uint32_t GetPixelRGBA(int x, int y) const;
    void Apply() { ++applied; }

private:
    int w;
    int h;
    TextureFormat fmt;
    std::vector<std::uint8_t> data;
    int applied = 0;
};

} // namespace stage
