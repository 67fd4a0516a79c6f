#include "stage/render/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage {

// ------------------------------------------------------------------------------ RenderFrame
void RenderFrame::Resize(int width, int height)
{
    w = std::clamp(width, 0, MAX_SIDE);
    h = std::clamp(height, 0, MAX_SIDE);
    pixels.resize(static_cast<std::size_t>(w) * h);
}

namespace {

std::uint32_t PackPremultiplied(Color c)
{
    auto byte = [](float v) {
        if (!(v > 0.0f))
            return 0u;
        if (v >= 1.0f)
            return 255u;
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    float a = Clamp01(std::isfinite(c.a) ? c.a : 0.0f);
    return byte(c.r * a) | (byte(c.g * a) << 8) | (byte(c.b * a) << 16) | (byte(a) << 24);
}

// x * y / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// dst * (255 - srcAlpha) / 255 + src, two channels at a time.
inline std::uint32_t BlendOver(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t ia = 255u - (src >> 24);
    if (ia == 0)
        return src;
    std::uint32_t rb = (dst & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return src + (rb | ag);
}

// Modulates a premultiplied texel by a premultiplied colour (per channel).
inline std::uint32_t Modulate(std::uint32_t t, std::uint32_t c)
{
    if (c == 0xFFFFFFFFu)
        return t;
    return Mul255(t & 0xFF, c & 0xFF) | (Mul255((t >> 8) & 0xFF, (c >> 8) & 0xFF) << 8) |
           (Mul255((t >> 16) & 0xFF, (c >> 16) & 0xFF) << 16) |
           (Mul255(t >> 24, c >> 24) << 24);
}

inline int WrapCoord(int i, int n, TextureWrapMode wrap)
{
    switch (wrap) {
    case TextureWrapMode::Repeat: {
        int m = i % n;
        return m < 0 ? m + n : m;
    }
    case TextureWrapMode::Mirror: {
        int period = 2 * n;
        int m = i % period;
        if (m < 0)
            m += period;
        return m < n ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
        int m = i < 0 ? -i - 1 : i;
        return std::min(m, n - 1);
    }
    case TextureWrapMode::Clamp:
    default:
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    }
}

// Texel coordinates beyond this are wrapped in floating point first (no int overflow).
constexpr float MAX_TEXEL_COORD = 1 << 24;

inline float SafeCoord(float t)
{
    if (!std::isfinite(t))
        return 0.0f;
    return std::clamp(t, -MAX_TEXEL_COORD, MAX_TEXEL_COORD);
}

inline std::uint32_t Lerp8x2(std::uint32_t a, std::uint32_t b, std::uint32_t t)
{
    // Lerps two pairs of 8-bit channels held in 0x00FF00FF lanes by t / 256.
    std::uint32_t rb = ((a & 0x00FF00FFu) * (256 - t) + (b & 0x00FF00FFu) * t) >> 8;
    return rb & 0x00FF00FFu;
}

inline std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t t)
{
    return Lerp8x2(a, b, t) | (Lerp8x2(a >> 8, b >> 8, t) << 8);
}

// Writes `value` to `n` pixels, eight a step (the compiler does not always make std::fill of
// words into wide stores inside the rasteriser's loops).
inline void FillSpan(std::uint32_t* out, int n, std::uint32_t value)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), v);
    }
    if (i + 4 <= n) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
        i += 4;
    }
#endif
    for (; i < n; ++i)
        out[i] = value;
}

} // namespace

void RenderFrame::Fill(int x0, int y0, int x1, int y1, Color color)
{
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, w), y1 = std::min(y1, h);
    if (x1 <= x0 || y1 <= y0)
        return;
    const std::uint32_t value = PackPremultiplied(color);
    for (int y = y0; y < y1; ++y)
        FillSpan(row(y) + x0, x1 - x0, value);
}

Color32 RenderFrame::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {};
    std::uint32_t p = row(y)[x];
    std::uint32_t a = p >> 24;
    if (a == 0)
        return {0, 0, 0, 0};
    auto un = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(std::min(255u, (c * 255u + a / 2) / a));
    };
    return {un(p & 0xFF), un((p >> 8) & 0xFF), un((p >> 16) & 0xFF), static_cast<std::uint8_t>(a)};
}

void RenderFrame::ToStraightRGBA(std::vector<std::uint8_t>& out) const
{
    out.resize(pixels.size() * 4);
    // Reciprocal table: c * 255 / a as (c * RECIP[a] + round) >> 16.
    static const auto RECIP = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t a = 1; a < 256; ++a)
            t[a] = (255u * 65536u + a / 2) / a;
        return t;
    }();
    std::uint8_t* o = out.data();
    for (std::uint32_t p : pixels) {
        const std::uint32_t a = p >> 24;
        if (a == 255) {
            std::memcpy(o, &p, 4);
        } else if (a == 0) {
            std::memset(o, 0, 4);
        } else {
            const std::uint32_t r = RECIP[a];
            o[0] = static_cast<std::uint8_t>(std::min(255u, ((p & 0xFF) * r + 32768) >> 16));
            o[1] = static_cast<std::uint8_t>(std::min(255u, (((p >> 8) & 0xFF) * r + 32768) >> 16));
            o[2] = static_cast<std::uint8_t>(std::min(255u, (((p >> 16) & 0xFF) * r + 32768) >> 16));
            o[3] = static_cast<std::uint8_t>(a);
        }
        o += 4;
    }
}

ClipRect ClipRect::Intersect(const ClipRect& o) const
{
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// ------------------------------------------------------------------------------- sampling
std::uint32_t SampleTexture(const TextureView& tex, float u, float v, bool bilinear,
                            TextureWrapMode wrap)
{
    if (!tex)
        return 0xFFFFFFFFu;
    const int tw = tex.width, th = tex.height;
    float fx = SafeCoord(u * static_cast<float>(tw));
    float fy = SafeCoord(v * static_cast<float>(th));
    if (!bilinear) {
        int x = WrapCoord(static_cast<int>(std::floor(fx)), tw, wrap);
        int yb = WrapCoord(static_cast<int>(std::floor(fy)), th, wrap);
        return tex.texels[static_cast<std::size_t>(th - 1 - yb) * tw + x];
    }
    fx -= 0.5f;
    fy -= 0.5f;
    const float flx = std::floor(fx), fly = std::floor(fy);
    const int ix = static_cast<int>(flx), iy = static_cast<int>(fly);
    const std::uint32_t tx = static_cast<std::uint32_t>((fx - flx) * 256.0f);
    const std::uint32_t ty = static_cast<std::uint32_t>((fy - fly) * 256.0f);
    const int x0 = WrapCoord(ix, tw, wrap), x1 = WrapCoord(ix + 1, tw, wrap);
    const int yb0 = WrapCoord(iy, th, wrap), yb1 = WrapCoord(iy + 1, th, wrap);
    const std::uint32_t* r0 = tex.texels + static_cast<std::size_t>(th - 1 - yb0) * tw;
    const std::uint32_t* r1 = tex.texels + static_cast<std::size_t>(th - 1 - yb1) * tw;
    const std::uint32_t bottom = LerpTexel(r0[x0], r0[x1], std::min(tx, 256u));
    const std::uint32_t top = LerpTexel(r1[x0], r1[x1], std::min(tx, 256u));
    return LerpTexel(bottom, top, std::min(ty, 256u));
}

// ------------------------------------------------------------------------------ triangles
namespace {

// A vertex in the set-up form: screen position, and the attributes that are linear in screen
// space (1/w, texture coordinates over w, premultiplied colour 0 ... 255).
struct SetupVertex {
    double x, y;
    float a[7];  // q, u*q, v*q, r, g, b, alpha
};
constexpr int ATTR_COUNT = 7;

// Positions beyond this many pixels from the origin are clipped before the fixed-point set-up
// (which then stays far inside 64-bit range).
constexpr double GUARD = 1 << 21;

inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    // b > 0
    std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return -FloorDiv(-a, b);
}

// std::llround (halves away from zero) for |x| < 2^62, inline: the library call is a large part
// of a short span's set-up. The fraction x - trunc(x) is exact in double.
inline std::int64_t RoundToInt64(double x)
{
    std::int64_t i = static_cast<std::int64_t>(x);
    const double frac = x - static_cast<double>(i);
    if (frac >= 0.5)
        ++i;
    else if (frac <= -0.5)
        --i;
    return i;
}

struct Plane {
    float dx = 0, dy = 0, c = 0;  // value at pixel (px, py) = c + dx * px + dy * py
};

struct Context {
    RenderFrame* frame;
    const RasterState* state;
    RasterStats* stats;  // this call's own counters (added to the caller's at the end)
    ClipRect clip;
    bool textured;
    bool perspective;
    bool bilinear;
};

template <bool Textured, bool VaryColor, bool Perspective>
void ShadeSpan(const Context& ctx, std::uint32_t* out, int x0, int x1, float px, float py,
               const Plane* p, std::uint32_t constColor)
{
    const RasterState& st = *ctx.state;
    float q = p[0].c + p[0].dx * px + p[0].dy * py;
    float uq = p[1].c + p[1].dx * px + p[1].dy * py;
    float vq = p[2].c + p[2].dx * px + p[2].dy * py;
    float cr = p[3].c + p[3].dx * px + p[3].dy * py;
    float cg = p[4].c + p[4].dx * px + p[4].dy * py;
    float cb = p[5].c + p[5].dx * px + p[5].dy * py;
    float ca = p[6].c + p[6].dx * px + p[6].dy * py;
    for (int x = x0; x < x1; ++x) {
        std::uint32_t color = constColor;
        if constexpr (VaryColor) {
            auto byte = [](float f) {
                return f <= 0.0f ? 0u : (f >= 255.0f ? 255u : static_cast<std::uint32_t>(f + 0.5f));
            };
            std::uint32_t a = byte(ca);
            color = std::min(byte(cr), a) | (std::min(byte(cg), a) << 8) |
                    (std::min(byte(cb), a) << 16) | (a << 24);
            cr += p[3].dx, cg += p[4].dx, cb += p[5].dx, ca += p[6].dx;
        }
        std::uint32_t src = color;
        if constexpr (Textured) {
            float u = uq, v = vq;
            if constexpr (Perspective) {
                float inv = q != 0.0f ? 1.0f / q : 0.0f;
                u *= inv, v *= inv;
            }
            u = u * st.uvScale.x + st.uvOffset.x;
            v = v * st.uvScale.y + st.uvOffset.y;
            src = Modulate(SampleTexture(st.texture, u, v, ctx.bilinear, st.wrap), color);
            uq += p[1].dx, vq += p[2].dx;
            if constexpr (Perspective)
                q += p[0].dx;
        }
        if (st.blend == BlendMode::Replace)
            out[x] = src;
        else if ((src >> 24) != 0)
            out[x] = BlendOver(src, out[x]);
    }
}

// Source-over of one premultiplied colour across `n` pixels.
void BlendConstantSpan(std::uint32_t* out, int n, std::uint32_t src)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ia = _mm_set1_epi16(static_cast<short>(255 - (src >> 24)));
    const __m128i s4 = _mm_set1_epi32(static_cast<int>(src));
    const __m128i round = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia), round);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia), round);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(_mm_packus_epi16(lo, hi), s4));
    }
#endif
    for (; i < n; ++i)
        out[i] = BlendOver(src, out[i]);
}

#if defined(__SSE2__)
// Bilinear filtering of the 2 x 2 texels at r0[0..1] (lower row) and r1[0..1] by 8-bit weights,
// then modulation by a premultiplied colour (unpacked to 16-bit lanes), four channels at once.
inline std::uint32_t BilinearModulateSse2(const std::uint32_t* r0, const std::uint32_t* r1,
                                          std::uint32_t tx, std::uint32_t ty, __m128i color16)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
    // Rows: a * (256 - ty) + b * ty stays below 2^16.
    const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(static_cast<short>(256 - ty))),
                                                   _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(ty)))),
                                     8);
    // Columns: the left texel in lanes 0-3, the right one in lanes 4-7.
    const short wl = static_cast<short>(256 - tx), wr = static_cast<short>(tx);
    const __m128i h = _mm_mullo_epi16(v, _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl));
    const __m128i texel = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    // x * c / 255 rounded: (t + (t >> 8)) >> 8 with t = x * c + 128.
    __m128i m = _mm_add_epi16(_mm_mullo_epi16(texel, color16), _mm_set1_epi16(128));
    m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, zero)));
}
#endif

inline int WrapFast(int i, int n, bool pow2, TextureWrapMode wrap)
{
    if (wrap == TextureWrapMode::Clamp)
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    if (wrap == TextureWrapMode::Repeat && pow2)
        return i & (n - 1);
    return WrapCoord(i, n, wrap);
}

// Affine textured spans: texel coordinates stepped in 16.16 fixed point along the span.
template <bool VaryColor, bool Bilinear>
void ShadeAffineTextured(const Context& ctx, std::uint32_t* out, int x0, int x1, float px, float py,
                         const Plane* p, std::uint32_t constColor)
{
    const RasterState& st = *ctx.state;
    const TextureView& tex = st.texture;
    const int tw = tex.width, th = tex.height;
    const double half = Bilinear ? 0.5 : 0.0;
    const double u0 = (p[1].c + p[1].dx * px + p[1].dy * py) * st.uvScale.x + st.uvOffset.x;
    const double v0 = (p[2].c + p[2].dx * px + p[2].dy * py) * st.uvScale.y + st.uvOffset.y;
    const double fx0 = u0 * tw - half, fy0 = v0 * th - half;
    const double dfx = static_cast<double>(p[1].dx) * st.uvScale.x * tw;
    const double dfy = static_cast<double>(p[2].dx) * st.uvScale.y * th;
    const double n = x1 - x0;
    constexpr double LIMIT = 1 << 30;
    if (!std::isfinite(fx0) || !std::isfinite(fy0) || !std::isfinite(dfx) || !std::isfinite(dfy) ||
        std::fabs(fx0) > LIMIT || std::fabs(fy0) > LIMIT || std::fabs(fx0 + dfx * n) > LIMIT ||
        std::fabs(fy0 + dfy * n) > LIMIT) {
        ShadeSpan<true, VaryColor, false>(ctx, out, x0, x1, px, py, p, constColor);
        return;
    }
    std::int64_t FX = RoundToInt64(fx0 * 65536.0), FY = RoundToInt64(fy0 * 65536.0);
    const std::int64_t DFX = RoundToInt64(dfx * 65536.0), DFY = RoundToInt64(dfy * 65536.0);
    const bool pw = (tw & (tw - 1)) == 0, ph = (th & (th - 1)) == 0;
    const TextureWrapMode wrap = st.wrap;
    float cr = 0, cg = 0, cb = 0, ca = 0;
    if constexpr (VaryColor) {
        cr = p[3].c + p[3].dx * px + p[3].dy * py;
        cg = p[4].c + p[4].dx * px + p[4].dy * py;
        cb = p[5].c + p[5].dx * px + p[5].dy * py;
        ca = p[6].c + p[6].dx * px + p[6].dy * py;
    }
    const bool replace = st.blend == BlendMode::Replace;
    // Pixels whose samples may leave the texture: wrapped per texel, scalar.
    auto wrapped = [&](int xs, int xe, std::int64_t fx, std::int64_t fy) {
        for (int x = xs; x < xe; ++x, fx += DFX, fy += DFY) {
            std::uint32_t color = constColor;
            if constexpr (VaryColor) {
                auto byte = [](float f) {
                    return f <= 0.0f ? 0u : (f >= 255.0f ? 255u : static_cast<std::uint32_t>(f + 0.5f));
                };
                std::uint32_t a = byte(ca);
                color = std::min(byte(cr), a) | (std::min(byte(cg), a) << 8) |
                        (std::min(byte(cb), a) << 16) | (a << 24);
                cr += p[3].dx, cg += p[4].dx, cb += p[5].dx, ca += p[6].dx;
            }
            const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
            std::uint32_t texel;
            if constexpr (Bilinear) {
                const std::uint32_t tx = static_cast<std::uint32_t>((fx >> 8) & 0xFF);
                const std::uint32_t ty = static_cast<std::uint32_t>((fy >> 8) & 0xFF);
                const int xa = WrapFast(ix, tw, pw, wrap), xb = WrapFast(ix + 1, tw, pw, wrap);
                const int ya = WrapFast(iy, th, ph, wrap), yb = WrapFast(iy + 1, th, ph, wrap);
                const std::uint32_t* r0 = tex.texels + static_cast<std::size_t>(th - 1 - ya) * tw;
                const std::uint32_t* r1 = tex.texels + static_cast<std::size_t>(th - 1 - yb) * tw;
                texel = LerpTexel(LerpTexel(r0[xa], r0[xb], tx), LerpTexel(r1[xa], r1[xb], tx), ty);
            } else {
                const int xa = WrapFast(ix, tw, pw, wrap), ya = WrapFast(iy, th, ph, wrap);
                texel = tex.texels[static_cast<std::size_t>(th - 1 - ya) * tw + xa];
            }
            const std::uint32_t src = Modulate(texel, color);
            if (replace)
                out[x] = src;
            else if ((src >> 24) == 255)
                out[x] = src;
            else if ((src >> 24) != 0)
                out[x] = BlendOver(src, out[x]);
        }
    };
    if (VaryColor || replace) {
        wrapped(x0, x1, FX, FY);
        return;
    }
    // The coordinates are affine, so the pixels whose samples stay inside the texture (read
    // without wrapping) form one run [a, b) of the span; only the pixels before and after it
    // (a texture edge under the first or last pixels, or a repeating texture) are wrapped.
    const int margin = Bilinear ? 2 : 1;
    auto inside = [&](int i) {
        const std::int64_t fx = FX + DFX * i, fy = FY + DFY * i;
        return fx >= 0 && fy >= 0 && (fx >> 16) <= tw - margin && (fy >> 16) <= th - margin;
    };
    const int count = x1 - x0;
    int a = 0, b = count;
    while (a < count && !inside(a))
        ++a;
    while (b > a && !inside(b - 1))
        --b;
    if (a >= b) {
        wrapped(x0, x1, FX, FY);
        return;
    }
    if (a > 0)
        wrapped(x0, x0 + a, FX, FY);
    const int xs = x0 + a, xe = x0 + b;
    std::int64_t fxs = FX + DFX * a, fys = FY + DFY * a;
    const std::uint32_t* top = tex.texels + static_cast<std::size_t>(th - 1) * tw;
    bool done = false;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i color16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(constColor)), zero);
    if constexpr (Bilinear) {
        // A span along a texel row (v constant: axis-aligned quads, UI images): the vertical
        // blend of the two texel rows is made once for the columns the span reads, then each
        // pair of pixels needs only the horizontal blend. Same arithmetic as the per-pixel path.
        constexpr int MAX_COLUMNS = 256;
        const int colLo = static_cast<int>(std::min(fxs, fxs + DFX * (b - a - 1)) >> 16);
        const int colHi = static_cast<int>(std::max(fxs, fxs + DFX * (b - a - 1)) >> 16) + 1;
        const int columns = colHi - colLo + 1;
        if (DFY == 0 && columns <= MAX_COLUMNS && columns <= 2 * (b - a) + 8) {
            alignas(16) std::uint16_t rows[(MAX_COLUMNS + 1) * 4];
            const int iy = static_cast<int>(fys >> 16);
            const std::uint32_t ty = static_cast<std::uint32_t>((fys >> 8) & 0xFF);
            const std::uint32_t* r0 = top - static_cast<std::ptrdiff_t>(iy) * tw + colLo;
            const std::uint32_t* r1 = r0 - tw;
            const __m128i w0 = _mm_set1_epi16(static_cast<short>(256 - ty));
            const __m128i w1 = _mm_set1_epi16(static_cast<short>(ty));
            int c = 0;
            for (; c + 4 <= columns; c += 4) {
                const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c));
                const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c));
                const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t0, zero), w0),
                                                 _mm_mullo_epi16(_mm_unpacklo_epi8(t1, zero), w1));
                const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t0, zero), w0),
                                                 _mm_mullo_epi16(_mm_unpackhi_epi8(t1, zero), w1));
                _mm_store_si128(reinterpret_cast<__m128i*>(rows + c * 4), _mm_srli_epi16(lo, 8));
                _mm_store_si128(reinterpret_cast<__m128i*>(rows + c * 4 + 8), _mm_srli_epi16(hi, 8));
            }
            for (; c + 2 <= columns; c += 2) {
                const __m128i t0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + c)), zero);
                const __m128i t1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + c)), zero);
                _mm_store_si128(reinterpret_cast<__m128i*>(rows + c * 4),
                                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t0, w0), _mm_mullo_epi16(t1, w1)), 8));
            }
            if (c < columns) {
                const __m128i t0 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r0[c])), zero);
                const __m128i t1 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r1[c])), zero);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(rows + c * 4),
                                 _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t0, w0), _mm_mullo_epi16(t1, w1)), 8));
            }
            const __m128i color2 = _mm_unpacklo_epi64(color16, color16);
            const __m128i w256 = _mm_set1_epi16(256), round = _mm_set1_epi16(128);
            // Horizontal blend and modulation of two pixels, as two premultiplied words.
            auto two = [&](std::int64_t f0, std::int64_t f1, __m128i fpair) {
                const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + ((f0 >> 16) - colLo) * 4));
                const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + ((f1 >> 16) - colLo) * 4));
                const __m128i left = _mm_unpacklo_epi64(p0, p1), right = _mm_unpackhi_epi64(p0, p1);
                // Word 0 of each 64-bit lane, shifted, holds that pixel's weight (bits 8-15).
                const __m128i t = _mm_and_si128(_mm_srli_epi16(fpair, 8), _mm_set1_epi64x(0xFF));
                const __m128i wr = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0), 0);
                const __m128i texel = _mm_srli_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(w256, wr)), _mm_mullo_epi16(right, wr)), 8);
                __m128i m = _mm_add_epi16(_mm_mullo_epi16(texel, color2), round);
                m = _mm_srli_epi16(_mm_add_epi16(m, _mm_srli_epi16(m, 8)), 8);
                return _mm_packus_epi16(m, zero);
            };
            auto put = [&](int x, std::uint32_t src) {
                const std::uint32_t al = src >> 24;
                if (al == 255)
                    out[x] = src;
                else if (al != 0)
                    out[x] = BlendOver(src, out[x]);
            };
            int x = xs;
            std::int64_t f = fxs;
            __m128i fpair = _mm_set_epi64x(fxs + DFX, fxs);
            const __m128i fstep = _mm_set1_epi64x(2 * DFX);
            for (; x + 2 <= xe; x += 2, f += 2 * DFX, fpair = _mm_add_epi64(fpair, fstep)) {
                const __m128i px2 = two(f, f + DFX, fpair);
                std::uint64_t pair;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&pair), px2);
                if ((pair & 0xFF000000FF000000ull) == 0xFF000000FF000000ull) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), px2);
                } else {
                    put(x, static_cast<std::uint32_t>(pair));
                    put(x + 1, static_cast<std::uint32_t>(pair >> 32));
                }
            }
            if (x < xe)
                put(x, static_cast<std::uint32_t>(_mm_cvtsi128_si32(two(f, f, fpair))));
            done = true;
        }
    }
#endif
    if (!done) {
        std::int64_t fx = fxs, fy = fys;
        for (int x = xs; x < xe; ++x, fx += DFX, fy += DFY) {
            const int ix = static_cast<int>(fx >> 16), iy = static_cast<int>(fy >> 16);
            std::uint32_t src;
            if constexpr (Bilinear) {
                const std::uint32_t tx = static_cast<std::uint32_t>((fx >> 8) & 0xFF);
                const std::uint32_t ty = static_cast<std::uint32_t>((fy >> 8) & 0xFF);
                const std::uint32_t* r0 = top - static_cast<std::ptrdiff_t>(iy) * tw + ix;
                const std::uint32_t* r1 = r0 - tw;
#if defined(__SSE2__)
                src = BilinearModulateSse2(r0, r1, tx, ty, color16);
#else
                src = Modulate(LerpTexel(LerpTexel(r0[0], r0[1], tx), LerpTexel(r1[0], r1[1], tx), ty),
                               constColor);
#endif
            } else {
                src = Modulate(top[ix - static_cast<std::ptrdiff_t>(iy) * tw], constColor);
            }
            const std::uint32_t al = src >> 24;
            if (al == 255)
                out[x] = src;
            else if (al != 0)
                out[x] = BlendOver(src, out[x]);
        }
    }
    if (b < count)
        wrapped(xe, x1, FX + DFX * b, FY + DFY * b);
}

using SpanFn = void (*)(const Context&, std::uint32_t*, int, int, float, float, const Plane*,
                        std::uint32_t);

SpanFn PickSpan(bool textured, bool vary, bool perspective, bool bilinear)
{
    if (textured) {
        if (!perspective) {
            if (bilinear)
                return vary ? &ShadeAffineTextured<true, true> : &ShadeAffineTextured<false, true>;
            return vary ? &ShadeAffineTextured<true, false> : &ShadeAffineTextured<false, false>;
        }
        return vary ? &ShadeSpan<true, true, true> : &ShadeSpan<true, false, true>;
    }
    return vary ? &ShadeSpan<false, true, false> : &ShadeSpan<false, false, false>;
}

// The attribute planes of a triangle (in pixel units, from its snapped positions), whether its
// colour varies, and its constant colour when it does not.
struct Shading {
    Plane planes[ATTR_COUNT];
    bool vary = false;
    std::uint32_t constColor = 0;
    SpanFn span = nullptr;
    bool solidFill = false;
    bool skip = false;  // fully transparent: nothing to draw
};

void SetupShading(const Context& ctx, const SetupVertex* const v[3], const std::int64_t X[3],
                  const std::int64_t Y[3], Shading& sh)
{
    const double fx0 = X[0] / 16.0, fy0 = Y[0] / 16.0;
    const double d1x = (X[1] - X[0]) / 16.0, d1y = (Y[1] - Y[0]) / 16.0;
    const double d2x = (X[2] - X[0]) / 16.0, d2y = (Y[2] - Y[0]) / 16.0;
    const double det = d1x * d2y - d2x * d1y;
    bool vary = false;
    for (int a = 0; a < ATTR_COUNT; ++a) {
        const double a0 = v[0]->a[a], da1 = v[1]->a[a] - a0, da2 = v[2]->a[a] - a0;
        const double gx = (da1 * d2y - da2 * d1y) / det;
        const double gy = (da2 * d1x - da1 * d2x) / det;
        sh.planes[a] = {static_cast<float>(gx), static_cast<float>(gy),
                        static_cast<float>(a0 - gx * fx0 - gy * fy0)};
        if (a >= 3 && (da1 != 0.0 || da2 != 0.0))
            vary = true;
    }
    sh.vary = vary;
    sh.constColor = 0;
    if (!vary) {
        auto byte = [](float f) {
            return f <= 0.0f ? 0u : (f >= 255.0f ? 255u : static_cast<std::uint32_t>(f + 0.5f));
        };
        std::uint32_t a = byte(v[0]->a[6]);
        sh.constColor = std::min(byte(v[0]->a[3]), a) | (std::min(byte(v[0]->a[4]), a) << 8) |
                        (std::min(byte(v[0]->a[5]), a) << 16) | (a << 24);
        if (!ctx.textured && a == 0 && ctx.state->blend == BlendMode::AlphaBlend) {
            sh.skip = true;
            return;
        }
    }
    sh.span = PickSpan(ctx.textured, vary, ctx.perspective, ctx.bilinear);
    sh.solidFill = !ctx.textured && !vary &&
                   ((sh.constColor >> 24) == 255 || ctx.state->blend == BlendMode::Replace);
}

// Shades pixels [x0, x1) of row y.
inline void ShadeRow(const Context& ctx, const Shading& sh, int y, int x0, int x1)
{
    std::uint32_t* out = ctx.frame->row(y);
    if (ctx.stats)
        ctx.stats->pixels += static_cast<std::uint64_t>(x1 - x0);
    if (sh.solidFill) {
        FillSpan(out + x0, x1 - x0, sh.constColor);
    } else if (!ctx.textured && !sh.vary) {
        BlendConstantSpan(out + x0, x1 - x0, sh.constColor);
    } else {
        sh.span(ctx, out, x0, x1, static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f,
                sh.planes, sh.constColor);
    }
}

#if defined(__SSE2__)
// Source-over of four premultiplied pixels onto `out[0..3]`, each with its own alpha (the same
// arithmetic as BlendOver): opaque quads are stored, transparent ones leave the frame alone.
inline void PutFour(std::uint32_t* out, __m128i src)
{
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i alpha = _mm_and_si128(src, alphaMask);
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask));
    if (opaque == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), src);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF)
        return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), round = _mm_set1_epi16(128);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    auto half = [&](__m128i s16, __m128i d16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a)), round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_add_epi8(_mm_packus_epi16(lo, hi), src));
}

// Scratch of the textured rectangles, per drawing thread: the column pointers and weights of a
// rectangle, and one row's vertical blend of the texel columns it reads.
struct RectScratch {
    std::vector<const std::uint16_t*> column;  // per pixel: its left texel pair in `blended`
    std::vector<std::uint16_t> weight;         // per pixel: the right texel's weight, four lanes
    std::vector<std::uint16_t> blended;        // per texel column: four 16-bit channels
};

// A bilinear, affine, axis-aligned textured rectangle whose u runs along the rows and v down
// the columns (UI images, sprites and quads seen straight on): the texel column of each pixel
// and its horizontal weight are the same on every row, so they are found once for the
// rectangle; each row then blends its two texel rows once over the columns it reads (each
// column and row wrapped as the sampler wraps it, so texture edges and repeats need no other
// path) and filters four pixels per step. The arithmetic is the span's (vertical blend, then
// horizontal, then the colour), so the result is the same. Returns false, drawing nothing, when
// the rectangle does not qualify (or is so minified that blending every column costs more).
bool DrawTexturedRect(const Context& ctx, const Shading& sh, int rowStart, int rowEnd, int colStart,
                      int colEnd)
{
    const RasterState& st = *ctx.state;
    const Plane* p = sh.planes;
    if (!ctx.textured || sh.vary || !ctx.bilinear || ctx.perspective || st.blend != BlendMode::AlphaBlend ||
        p[1].dy != 0.0f || p[2].dx != 0.0f)
        return false;
    const TextureView& tex = st.texture;
    const int tw = tex.width, th = tex.height;
    // The span's own set-up at the first pixel of a row (u does not change down the rectangle).
    const float px = static_cast<float>(colStart) + 0.5f;
    const double u0 = (p[1].c + p[1].dx * px + p[1].dy * 0.5f) * st.uvScale.x + st.uvOffset.x;
    const double fx0 = u0 * tw - 0.5;
    const double dfx = static_cast<double>(p[1].dx) * st.uvScale.x * tw;
    const int count = colEnd - colStart;
    constexpr double LIMIT = 1 << 30;
    if (count <= 0 || !std::isfinite(fx0) || !std::isfinite(dfx) || std::fabs(fx0) > LIMIT ||
        std::fabs(fx0 + dfx * count) > LIMIT)
        return false;
    const std::int64_t FX = RoundToInt64(fx0 * 65536.0), DFX = RoundToInt64(dfx * 65536.0);
    const std::int64_t lastFx = FX + DFX * (count - 1);
    const int colLo = static_cast<int>(std::min(FX, lastFx) >> 16);
    const int colHi = static_cast<int>(std::max(FX, lastFx) >> 16) + 1;
    const int columns = colHi - colLo + 1;
    if (columns > 2 * count + 8)
        return false;  // strongly minified: the per-pixel span reads fewer texels
    const bool pw = (tw & (tw - 1)) == 0, ph = (th & (th - 1)) == 0;
    const TextureWrapMode wrap = st.wrap;
    thread_local RectScratch scratch;
    const int padded = (count + 3) & ~3;
    scratch.blended.resize(static_cast<std::size_t>(columns + 4) * 4);
    scratch.column.resize(static_cast<std::size_t>(padded));
    scratch.weight.resize(static_cast<std::size_t>(padded) * 4);
    for (int i = 0; i < padded; ++i) {
        const std::int64_t fx = FX + DFX * std::min(i, count - 1);
        scratch.column[static_cast<std::size_t>(i)] = scratch.blended.data() + ((fx >> 16) - colLo) * 4;
        const auto w = static_cast<std::uint16_t>((fx >> 8) & 0xFF);
        for (int k = 0; k < 4; ++k)
            scratch.weight[static_cast<std::size_t>(i) * 4 + k] = w;
    }
    // Columns [inLo, inHi) of the table lie inside the texture and are read as they are; the
    // others are wrapped one by one.
    const int inLo = std::clamp(-colLo, 0, columns), inHi = std::clamp(tw - colLo, inLo, columns);
    const std::uint32_t constColor = sh.constColor;
    const bool modulate = constColor != 0xFFFFFFFFu;
    const __m128i zero = _mm_setzero_si128();
    const __m128i color16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(constColor)), zero);
    const __m128i color2 = _mm_unpacklo_epi64(color16, color16);
    const __m128i round = _mm_set1_epi16(128);
    const std::uint32_t* top = tex.texels + static_cast<std::size_t>(th - 1) * tw;
    // Two pixels from their texel pairs and weights, filtered and modulated, in 16-bit lanes.
    auto two = [&](const std::uint16_t* p0, const std::uint16_t* p1, const std::uint16_t* w) {
        const __m128i q0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0));
        const __m128i q1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1));
        const __m128i left = _mm_unpacklo_epi64(q0, q1), right = _mm_unpackhi_epi64(q0, q1);
        const __m128i wr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
        // left * (256 - w) + right * w = 256 left + (right - left) w, exact modulo 2^16.
        __m128i t = _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(left, 8), _mm_mullo_epi16(_mm_sub_epi16(right, left), wr)), 8);
        if (modulate) {
            t = _mm_add_epi16(_mm_mullo_epi16(t, color2), round);
            t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        }
        return t;
    };
    for (int y = rowStart; y < rowEnd; ++y) {
        std::uint32_t* out = ctx.frame->row(y);
        if (ctx.stats)
            ctx.stats->pixels += static_cast<std::uint64_t>(count);
        const float py = static_cast<float>(y) + 0.5f;
        const double v0 = (p[2].c + p[2].dx * px + p[2].dy * py) * st.uvScale.y + st.uvOffset.y;
        const double fy0 = v0 * th - 0.5;
        if (!std::isfinite(fy0) || std::fabs(fy0) > LIMIT) {
            sh.span(ctx, out, colStart, colEnd, px, py, p, constColor);
            continue;
        }
        const std::int64_t fy = RoundToInt64(fy0 * 65536.0);
        // The vertical blend of the two texel rows (wrapped) over the columns read.
        const int iy = static_cast<int>(fy >> 16);
        const auto ty = static_cast<short>((fy >> 8) & 0xFF);
        const std::uint32_t* r0 = top - static_cast<std::ptrdiff_t>(WrapFast(iy, th, ph, wrap)) * tw;
        const std::uint32_t* r1 = top - static_cast<std::ptrdiff_t>(WrapFast(iy + 1, th, ph, wrap)) * tw;
        const __m128i w0 = _mm_set1_epi16(static_cast<short>(256 - ty)), w1 = _mm_set1_epi16(ty);
        std::uint16_t* rows = scratch.blended.data();
        auto one = [&](int c, int texel) {
            const __m128i t0 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r0[texel])), zero);
            const __m128i t1 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(r1[texel])), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(rows + c * 4),
                             _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t0, w0), _mm_mullo_epi16(t1, w1)), 8));
        };
        for (int c = 0; c < inLo; ++c)
            one(c, WrapFast(colLo + c, tw, pw, wrap));
        int c = inLo;
        for (; c + 4 <= inHi; c += 4) {
            const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + colLo + c));
            const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + colLo + c));
            const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t0, zero), w0),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(t1, zero), w1));
            const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t0, zero), w0),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(t1, zero), w1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + c * 4), _mm_srli_epi16(lo, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + c * 4 + 8), _mm_srli_epi16(hi, 8));
        }
        for (; c < inHi; ++c)
            one(c, colLo + c);
        for (c = inHi; c < columns; ++c)
            one(c, WrapFast(colLo + c, tw, pw, wrap));
        // Four pixels a step; the last step's extra lanes repeat the last pixel and are dropped.
        const std::uint16_t* const* col = scratch.column.data();
        const std::uint16_t* wt = scratch.weight.data();
        std::uint32_t* o = out + colStart;
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i px4 = _mm_packus_epi16(two(col[i], col[i + 1], wt + i * 4),
                                                 two(col[i + 2], col[i + 3], wt + i * 4 + 8));
            PutFour(o + i, px4);
        }
        if (i < count) {
            alignas(16) std::uint32_t last[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(last),
                            _mm_packus_epi16(two(col[i], col[i + 1], wt + i * 4), two(col[i + 2], col[i + 3], wt + i * 4 + 8)));
            for (int k = 0; i + k < count; ++k) {
                const std::uint32_t src = last[k], al = src >> 24;
                if (al == 255)
                    o[i + k] = src;
                else if (al != 0)
                    o[i + k] = BlendOver(src, o[i + k]);
            }
        }
    }
    return true;
}
#else
bool DrawTexturedRect(const Context&, const Shading&, int, int, int, int)
{
    return false;
}
#endif

void RasterizeOne(const Context& ctx, const SetupVertex& v0in, const SetupVertex& v1in,
                  const SetupVertex& v2in)
{
    const SetupVertex* v[3] = {&v0in, &v1in, &v2in};
    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = RoundToInt64(v[i]->x * 16.0);
        Y[i] = RoundToInt64(v[i]->y * 16.0);
    }
    std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) {
        if (ctx.stats)
            ++ctx.stats->droppedTriangles;
        return;
    }
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    if (ctx.stats)
        ++ctx.stats->triangles;

    // Bounding rows and columns, clipped.
    const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const int rowStart = static_cast<int>(std::max<std::int64_t>(ctx.clip.y0, FloorDiv(minY, 16)));
    const int rowEnd = static_cast<int>(std::min<std::int64_t>(ctx.clip.y1, FloorDiv(maxY, 16) + 1));
    const int colStart = static_cast<int>(std::max<std::int64_t>(ctx.clip.x0, FloorDiv(minX, 16)));
    const int colEnd = static_cast<int>(std::min<std::int64_t>(ctx.clip.x1, FloorDiv(maxX, 16) + 1));
    if (rowStart >= rowEnd || colStart >= colEnd)
        return;

    // Edge k runs from vertex k to vertex k+1; inside means E >= bias on every edge.
    struct Edge {
        std::int64_t A, B, xi, yi, bias;
    } e[3];
    for (int k = 0; k < 3; ++k) {
        int i = k, j = (k + 1) % 3;
        std::int64_t dx = X[j] - X[i], dy = Y[j] - Y[i];
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        e[k] = {-dy, dx, X[i], Y[i], topLeft ? 0 : 1};
    }
    Shading sh;
    SetupShading(ctx, v, X, Y, sh);
    if (sh.skip)
        return;

    // A row's bound from one edge, with E(x) = A * (16x + 8 - xi) + B * (py - yi) - bias and
    // K = E(0): for A > 0 the first x with E(x) >= 0 is -floor(K / 16A); for A < 0 one past the
    // last is floor(K / 16|A|) + 1; for A = 0 the row is inside when K >= 0. K grows by 16 B a
    // row, so the quotient and remainder are stepped exactly in integers from row to row.
    struct EdgeStep {
        std::int64_t K;         // this row's K
        std::int64_t D;         // 16 |A| (0 for a horizontal edge)
        std::int64_t q, r;      // K = q D + r, 0 <= r < D
        std::int64_t dq, dr;    // 16 B = dq D + dr, 0 <= dr < D
        int sign;               // of A
    } es[3];
    {
        const std::int64_t py = static_cast<std::int64_t>(rowStart) * 16 + 8;
        for (int k = 0; k < 3; ++k) {
            const Edge& ed = e[k];
            EdgeStep& s = es[k];
            s.K = ed.B * (py - ed.yi) + ed.A * (8 - ed.xi) - ed.bias;
            s.sign = ed.A > 0 ? 1 : (ed.A < 0 ? -1 : 0);
            s.D = 16 * (ed.A < 0 ? -ed.A : ed.A);
            if (s.D != 0) {
                s.q = FloorDiv(s.K, s.D);
                s.r = s.K - s.q * s.D;
                s.dq = FloorDiv(16 * ed.B, s.D);
                s.dr = 16 * ed.B - s.dq * s.D;
            } else {
                s.q = s.r = s.dq = s.dr = 0;
            }
        }
    }
    for (int y = rowStart; y < rowEnd; ++y) {
        std::int64_t lo = colStart, hi = colEnd;  // [lo, hi)
        for (EdgeStep& s : es) {
            if (s.sign > 0)
                lo = std::max(lo, -s.q);
            else if (s.sign < 0)
                hi = std::min(hi, s.q + 1);
            else if (s.K < 0)
                hi = lo;
        }
        for (int k = 0; k < 3; ++k) {
            EdgeStep& s = es[k];
            s.K += 16 * e[k].B;
            s.q += s.dq;
            s.r += s.dr;
            if (s.r >= s.D && s.D != 0) {
                s.r -= s.D;
                ++s.q;
            }
        }
        if (lo >= hi)
            continue;
        ShadeRow(ctx, sh, y, static_cast<int>(lo), static_cast<int>(hi));
    }
}

SetupVertex Lerp(const SetupVertex& a, const SetupVertex& b, double t)
{
    SetupVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    for (int i = 0; i < ATTR_COUNT; ++i)
        r.a[i] = static_cast<float>(a.a[i] + (b.a[i] - a.a[i]) * t);
    return r;
}

// Clips a polygon against one axis-aligned boundary: keeps points with sign * (coord - limit) <= 0.
int ClipAxis(const SetupVertex* in, int n, SetupVertex* out, bool useX, double limit, double sign)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SetupVertex& a = in[i];
        const SetupVertex& b = in[(i + 1) % n];
        double da = sign * ((useX ? a.x : a.y) - limit);
        double db = sign * ((useX ? b.x : b.y) - limit);
        if (da <= 0)
            out[m++] = a;
        if ((da <= 0) != (db <= 0))
            out[m++] = Lerp(a, b, da / (da - db));
    }
    return m;
}

void RasterizeClipped(const Context& ctx, const SetupVertex& a, const SetupVertex& b,
                      const SetupVertex& c)
{
    bool inside = true;
    for (const SetupVertex* p : {&a, &b, &c})
        if (std::fabs(p->x) > GUARD || std::fabs(p->y) > GUARD)
            inside = false;
    if (inside) {
        RasterizeOne(ctx, a, b, c);
        return;
    }
    // Clip to the clip rectangle grown by a pixel, which keeps the fill rule's edges outside.
    SetupVertex poly[16], tmp[16];
    poly[0] = a, poly[1] = b, poly[2] = c;
    int n = 3;
    n = ClipAxis(poly, n, tmp, true, ctx.clip.x1 + 1.0, 1.0);
    n = ClipAxis(tmp, n, poly, true, ctx.clip.x0 - 1.0, -1.0);
    n = ClipAxis(poly, n, tmp, false, ctx.clip.y1 + 1.0, 1.0);
    n = ClipAxis(tmp, n, poly, false, ctx.clip.y0 - 1.0, -1.0);
    for (int i = 1; i + 1 < n; ++i)
        RasterizeOne(ctx, poly[0], poly[i], poly[i + 1]);
}

// Two triangles that split an axis-aligned rectangle along a diagonal (the usual quad) are
// shaded as the rectangle, one span a row instead of two. Under the fill rule the two triangles
// cover exactly the pixels whose centres lie in [xa, xb) x [ya, yb) of the snapped corners,
// each once, so coverage is exact. The attributes must be one affine function over the four
// corners (texture and colour corners forming a parallelogram); the first triangle's planes
// then describe the second as well. Returns false, drawing nothing, for any other pair.
bool TryRasterizeRect(const Context& ctx, const SetupVertex (&t)[2][3])
{
    std::int64_t X[2][3], Y[2][3];
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) {
            const SetupVertex& p = t[i][k];
            if (std::fabs(p.x) > GUARD || std::fabs(p.y) > GUARD)
                return false;
            X[i][k] = RoundToInt64(p.x * 16.0);
            Y[i][k] = RoundToInt64(p.y * 16.0);
        }
    const std::int64_t xa = std::min({X[0][0], X[0][1], X[0][2]}), xb = std::max({X[0][0], X[0][1], X[0][2]});
    const std::int64_t ya = std::min({Y[0][0], Y[0][1], Y[0][2]}), yb = std::max({Y[0][0], Y[0][1], Y[0][2]});
    if (xa == xb || ya == yb)
        return false;
    // Corners in ring order: 0 (xa, ya), 1 (xb, ya), 2 (xb, yb), 3 (xa, yb).
    const SetupVertex* corner[4] = {};
    int missing[2] = {};
    for (int i = 0; i < 2; ++i) {
        unsigned mask = 0;
        for (int k = 0; k < 3; ++k) {
            const bool right = X[i][k] == xb, top = Y[i][k] == yb;
            if ((!right && X[i][k] != xa) || (!top && Y[i][k] != ya))
                return false;
            const int c = top ? (right ? 2 : 3) : (right ? 1 : 0);
            if (mask & (1u << c))
                return false;
            mask |= 1u << c;
            if (corner[c] == nullptr)
                corner[c] = &t[i][k];
            else if (std::memcmp(corner[c]->a, t[i][k].a, sizeof t[i][k].a) != 0)
                return false;  // the shared diagonal's ends differ between the triangles
        }
        while (mask & (1u << missing[i]))
            ++missing[i];
    }
    if (missing[1] != (missing[0] + 2) % 4)
        return false;  // not the two halves of one rectangle
    for (int a = 0; a < ATTR_COUNT; ++a) {
        const double c0 = corner[0]->a[a], c1 = corner[1]->a[a], c2 = corner[2]->a[a], c3 = corner[3]->a[a];
        const double scale = std::max({std::fabs(c0), std::fabs(c1), std::fabs(c2), std::fabs(c3), 1.0});
        if (!(std::fabs(c0 + c2 - c1 - c3) <= 1e-6 * scale))
            return false;
    }
    // The first triangle, counter-clockwise, sets up the planes.
    const SetupVertex* v[3] = {&t[0][0], &t[0][1], &t[0][2]};
    std::int64_t TX[3] = {X[0][0], X[0][1], X[0][2]}, TY[3] = {Y[0][0], Y[0][1], Y[0][2]};
    if ((TX[1] - TX[0]) * (TY[2] - TY[0]) - (TY[1] - TY[0]) * (TX[2] - TX[0]) < 0) {
        std::swap(v[1], v[2]);
        std::swap(TX[1], TX[2]);
        std::swap(TY[1], TY[2]);
    }
    if (ctx.stats)
        ctx.stats->triangles += 2;
    // The first pixel whose centre 16 p + 8 is at or past the lower bound; the upper one is open.
    const int colStart = static_cast<int>(std::max<std::int64_t>(ctx.clip.x0, CeilDiv(xa - 8, 16)));
    const int colEnd = static_cast<int>(std::min<std::int64_t>(ctx.clip.x1, CeilDiv(xb - 8, 16)));
    const int rowStart = static_cast<int>(std::max<std::int64_t>(ctx.clip.y0, CeilDiv(ya - 8, 16)));
    const int rowEnd = static_cast<int>(std::min<std::int64_t>(ctx.clip.y1, CeilDiv(yb - 8, 16)));
    if (rowStart >= rowEnd || colStart >= colEnd)
        return true;
    Shading sh;
    SetupShading(ctx, v, TX, TY, sh);
    if (sh.skip)
        return true;
    if (DrawTexturedRect(ctx, sh, rowStart, rowEnd, colStart, colEnd))
        return true;
    for (int y = rowStart; y < rowEnd; ++y)
        ShadeRow(ctx, sh, y, colStart, colEnd);
    return true;
}

} // namespace

void RasterizeTriangles(RenderFrame& frame, const RasterVertex* vertices, int vertexCount,
                        const int* indices, int indexCount, const RasterState& state,
                        RasterStats* stats)
{
    // Counted locally: callers on several threads keep their totals apart, and a shared cache
    // line is not written for every row.
    RasterStats local;
    struct Flush {
        RasterStats& local;
        RasterStats* out;
        ~Flush()
        {
            if (out) {
                out->triangles += local.triangles;
                out->droppedTriangles += local.droppedTriangles;
                out->pixels += local.pixels;
            }
        }
    } flush{local, stats};
    Context ctx{&frame, &state, &local, state.clip.Intersect({0, 0, frame.width(), frame.height()}),
                static_cast<bool>(state.texture), false, state.bilinear};
    if (ctx.clip.empty() || vertices == nullptr || indices == nullptr)
        return;
    std::uint32_t tintPacked = PackPremultiplied(state.tint);
    if (ctx.textured && state.texture.width == 1 && state.texture.height == 1) {
        // A one-texel texture is a constant: it joins the tint and the span skips sampling.
        tintPacked = Modulate(state.texture.texels[0], tintPacked);
        ctx.textured = false;
    }
    const float tint[4] = {static_cast<float>(tintPacked & 0xFF) / 255.0f,
                           static_cast<float>((tintPacked >> 8) & 0xFF) / 255.0f,
                           static_cast<float>((tintPacked >> 16) & 0xFF) / 255.0f,
                           static_cast<float>(tintPacked >> 24) / 255.0f};
    // Loads triangle `first` (an index into `indices`) in the set-up form; false for a broken one.
    auto load = [&](int first, SetupVertex* sv, bool& perspective) {
        perspective = false;
        for (int k = 0; k < 3; ++k) {
            const int idx = indices[first + k];
            if (idx < 0 || idx >= vertexCount)
                return false;
            const RasterVertex& rv = vertices[idx];
            const float q = rv.invW;
            if (!std::isfinite(rv.x) || !std::isfinite(rv.y) || !std::isfinite(q) || q <= 0.0f ||
                !std::isfinite(rv.u) || !std::isfinite(rv.v))
                return false;
            if (q != 1.0f)
                perspective = true;
            sv[k].x = rv.x;
            sv[k].y = rv.y;
            const float alpha = Clamp01(std::isfinite(rv.color.a) ? rv.color.a : 0.0f);
            auto ch = [](float f) { return std::isfinite(f) ? Clamp01(f) : 0.0f; };
            sv[k].a[0] = q;
            sv[k].a[1] = rv.u * q;
            sv[k].a[2] = rv.v * q;
            // Premultiplied and tinted, in 0 ... 255.
            sv[k].a[3] = ch(rv.color.r) * alpha * tint[0] * 255.0f;
            sv[k].a[4] = ch(rv.color.g) * alpha * tint[1] * 255.0f;
            sv[k].a[5] = ch(rv.color.b) * alpha * tint[2] * 255.0f;
            sv[k].a[6] = alpha * tint[3] * 255.0f;
        }
        return true;
    };
    // Consecutive triangles that make an axis-aligned rectangle are drawn as one.
    SetupVertex pair[2][3];
    for (int i = 0; i + 3 <= indexCount; i += 3) {
        bool perspective = false;
        if (!load(i, pair[0], perspective)) {
            ++local.droppedTriangles;
            continue;
        }
        ctx.perspective = perspective;
        if (!perspective && i + 6 <= indexCount) {
            bool second = false;
            if (load(i + 3, pair[1], second) && !second && TryRasterizeRect(ctx, pair)) {
                i += 3;
                continue;
            }
        }
        RasterizeClipped(ctx, pair[0][0], pair[0][1], pair[0][2]);
    }
}

} // namespace stage
