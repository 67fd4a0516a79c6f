#pragma once
// The software rasteriser: triangles into a premultiplied RGBA8 frame.
//
// Triangles are set up in 28.4 fixed point and filled row by row: each row's span comes from
// the three edge functions solved for x (exact integer arithmetic, top-left fill rule), so no
// pixel is visited outside the triangle and shared edges are filled once. Colour and texture
// coordinates are interpolated from plane equations (perspective-correct when a vertex has
// w != 1). Pixels are composited source-over in premultiplied alpha.
//
// Nothing here trusts its input: non-finite coordinates drop the triangle, coordinates beyond
// a guard band are clipped first, and every write is bounded by the clip rectangle and frame.
#include <cstdint>
#include <vector>

#include "stage/texture.h"
#include "util/math.h"

namespace stage {

// A frame of premultiplied RGBA8 pixels (R in the lowest byte of each word), top row first.
class RenderFrame {
public:
    // Frames are bounded: larger requests are clamped to this many pixels a side (64 MiB).
    static constexpr int MAX_SIDE = 4096;

    void Resize(int width, int height);
    int width() const { return w; }
    int height() const { return h; }
    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * w; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * w; }
    const std::vector<std::uint32_t>& data() const { return pixels; }
    std::vector<std::uint32_t>& data() { return pixels; }
    // Fills the rectangle (clamped to the frame) with a straight-alpha colour.
    void Fill(int x0, int y0, int x1, int y1, Color color);
    void Clear(Color color) { Fill(0, 0, w, h, color); }
    // The pixel as straight (non-premultiplied) RGBA bytes.
    Color32 GetPixel(int x, int y) const;
    // The whole frame as straight RGBA8 bytes, top row first (what PNG files and windows take).
    void ToStraightRGBA(std::vector<std::uint8_t>& out) const;

private:
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
};

// One vertex after projection: pixel coordinates (x right, y down, pixel centres at +0.5),
// 1/w for perspective correction, texture coordinates (v up) and a straight-alpha colour.
struct RasterVertex {
    float x = 0, y = 0;
    float invW = 1;
    float u = 0, v = 0;
    Color color{1, 1, 1, 1};
};

// Integer clip rectangle, pixels [x0, x1) x [y0, y1).
struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    ClipRect Intersect(const ClipRect& o) const;
};

enum class BlendMode {
    AlphaBlend,  // source over, premultiplied
    Replace,     // writes the source as it is (post-processing passes)
};

struct RasterState {
    TextureView texture;  // none: the vertex colour alone
    bool bilinear = true;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
    // Texture coordinate transform: uv * scale + offset.
    Vector2 uvScale{1, 1};
    Vector2 uvOffset{0, 0};
    // Multiplies every source pixel (straight alpha colour).
    Color tint{1, 1, 1, 1};
    BlendMode blend = BlendMode::AlphaBlend;
    ClipRect clip;
};

// Counters for tests and diagnostics.
struct RasterStats {
    std::uint64_t triangles = 0;
    std::uint64_t droppedTriangles = 0;  // non-finite or degenerate
    std::uint64_t pixels = 0;
};

// Draws indexed triangles. Indices out of range drop their triangle.
void RasterizeTriangles(RenderFrame& frame, const RasterVertex* vertices, int vertexCount,
                        const int* indices, int indexCount, const RasterState& state,
                        RasterStats* stats = nullptr);

// Samples a texture at (u, v), v up, as premultiplied RGBA8.
std::uint32_t SampleTexture(const TextureView& texture, float u, float v, bool bilinear,
                            TextureWrapMode wrap);

} // namespace stage
