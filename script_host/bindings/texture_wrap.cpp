// The binding tables of "Stage.Texture", "Stage.Texture2D" and "Stage.RenderTexture".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::RenderTexture;
using stage::Texture;
using stage::Texture2D;
using stage::TextureFormat;

// Binds the texture classes to scripts as a small hierarchy: size and sampling values sit on the
// base table, and the two concrete classes name it as their base and add their own constructors.
// 2D textures made by scripts pass one size check before they are created, and a pixel read is
// unpacked from one integer into a colour. Each table is a function-local static, built on the
// first call.
const ClassDef& TextureWrap::Def()
{
    static const ClassDef def = ClassBinding<Texture>("Stage", "Texture")
                                    .Base("BaseObject")
                                    .Getter<&Texture::width>("width")
                                    .Getter<&Texture::height>("height")
                                    .Field<&Texture::filterMode>("filterMode")
                                    .Field<&Texture::wrapMode>("wrapMode")
                                    .Build();
    return def;
}

namespace {
// Shared by both Texture2D constructors, so the size limit holds whichever form a script calls;
// the two-argument form supplies RGBA32 as the format.
stage::Ref<Texture2D> NewTexture(std::int32_t w, std::int32_t h, TextureFormat f)
{
    // Both ends are allowed: 0 and 8192 pass, -1 and 8193 throw. The test runs before MakeRef, so
    // a refused size creates nothing.
    if (w < 0 || h < 0 || w > 8192 || h > 8192)
        throw HostError("ArgumentException: texture size " + std::to_string(w) + "x" + std::to_string(h) +
                        " is out of range (0 ... 8192 a side)");
    return stage::MakeRef<Texture2D>(w, h, f);
}
} // namespace

const ClassDef& Texture2DWrap::Def()
{
    // Apply is listed as three lambdas, one per argument count, because a pointer to a member
    // function carries no default arguments.
    static const ClassDef def =
        ClassBinding<Texture2D>("Stage", "Texture2D")
            .Base("Texture")
            .Ctor<CtorFn<[](std::int32_t w, std::int32_t h) { return NewTexture(w, h, TextureFormat::RGBA32); }>,
                  CtorFn<[](std::int32_t w, std::int32_t h, TextureFormat f) { return NewTexture(w, h, f); }>>()
            .Getter<&Texture2D::format>("format")
            .Method<[](Texture2D& t, const std::vector<std::uint8_t>& bytes) { return t.LoadImage(bytes); }>("LoadImage")
            .Method<[](Texture2D& t, const std::vector<std::uint8_t>& bytes) { return t.LoadRawTextureData(bytes); }>(
                "LoadRawTextureData")
            .Method<[](Texture2D& t) { t.Apply(); }, [](Texture2D& t, bool mips) { t.Apply(mips); },
                    [](Texture2D& t, bool mips, bool noLongerReadable) { t.Apply(mips, noLongerReadable); }>("Apply")
            .Method<[](const Texture2D& t, std::int32_t x, std::int32_t y) {
                // The packed value is split from the top byte down: 0x11223344 fills Color32 with
                // 0x11, 0x22, 0x33, 0x44 in that order. Each cast keeps the low 8 bits and so
                // drops what the shift leaves above them.
                const std::uint32_t p = t.GetPixelRGBA(x, y);
                return stage::Color32{static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16),
                                      static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)}
                    .ToColor();
            }>("GetPixel")
            .Build();
    return def;
}

const ClassDef& RenderTextureWrap::Def()
{
    static const ClassDef def = ClassBinding<RenderTexture>("Stage", "RenderTexture")
                                    .Base("Texture")
                                    .Ctor<CtorArgs<std::int32_t, std::int32_t>>()
                                    .Build();
    return def;
}

} // namespace game
