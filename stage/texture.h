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

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

// What the software sampler reads: premultiplied RGBA8 texels (R in the lowest byte of each
// 32-bit word), top row first, `width * height` of them.
struct TextureView {
    const std::uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return texels != nullptr && width > 0 && height > 0; }
};

// What every texture shares: size, how it is filtered and how coordinates outside 0 ... 1 wrap.
class Texture : public AssetObject {
    STAGE_OBJECT(Texture, AssetObject)
public:
    virtual int width() const = 0;
    virtual int height() const = 0;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    // The texels in the sampler's layout (built on first use after a change; main thread).
    virtual TextureView View() const = 0;

protected:
    Texture() = default;
    explicit Texture(std::string objectName) : AssetObject(std::move(objectName)) {}
};

class Texture2D : public Texture {
    STAGE_OBJECT(Texture2D, Texture)
public:
    // A texture of the given size with every pixel zero (transparent black).
    Texture2D(int width = 2, int height = 2, TextureFormat format = TextureFormat::RGBA32);
    explicit Texture2D(DecodedImage image);

    int width() const override { return w; }
    int height() const override { return h; }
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
    // Changes size and format and takes `pixels` (width x height pixels of that format, rows top
    // first) as the texture's own, without a copy. Returns false (texture unchanged) when the
    // size does not match.
    bool Replace(int width, int height, TextureFormat format, std::vector<std::uint8_t>&& pixels);
    // One pixel as RGBA bytes (alpha 255 for RGB24); out-of-range coordinates are clamped.
    std::uint32_t GetPixelRGBA(int x, int y) const;
    void Apply() { ++applied; }
    // Mipmaps do not exist here; `makeNoLongerReadable` is accepted and changes nothing.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable = false)
    {
        (void)updateMipmaps;
        (void)makeNoLongerReadable;
        Apply();
    }
    // Raw upload: RGB24 or RGBA32 bytes of this texture's size and format (as `SetPixels`).
    bool LoadRawTextureData(std::span<const std::uint8_t> bytes) { return SetPixels(bytes); }

    TextureView View() const override;

private:
    int w;
    int h;
    TextureFormat fmt;
    std::vector<std::uint8_t> data;
    int applied = 0;
    // The sampler's copy (premultiplied, one word a pixel) is brought up to date by View: all
    // of it after a change of the whole texture, else only the rectangle of the blocks set
    // since (a font atlas gains a few glyphs at a time).
    void MarkAllChanged() { allChanged = true; }
    void MarkChanged(int x0, int y0, int x1, int y1);
    mutable bool allChanged = true;
    mutable int changedX0 = 0, changedY0 = 0, changedX1 = 0, changedY1 = 0;  // empty when x1 <= x0
    mutable std::vector<std::uint32_t> premultiplied;
};

} // namespace stage
