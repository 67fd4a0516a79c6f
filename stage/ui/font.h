#pragma once
// Fonts on FreeType: dynamic fonts that rasterise glyphs on request into one atlas texture.
//
// A glyph is keyed by character, pixel size and style. `RequestCharactersInTexture` makes sure
// the glyphs are in the atlas; `GetCharacterInfo` answers their metrics and atlas corners. Bold
// and italic are synthesised (emboldening, shear) where the face has no such style. The atlas
// grows by doubling up to `MAX_ATLAS_SIZE` on a side; when it is full it is cleared and rebuilt
// with the glyphs requested since, and every listener added with `AddTextureRebuiltListener`
// is told so (they request their characters again and rebuild their meshes).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stage/asset_object.h"
#include "stage/texture.h"
#include "util/math.h"

namespace stage {

class Material;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// Metrics of one glyph at one size and style, in pixels, y up from the baseline.
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int minX = 0, maxX = 0;  // horizontal extent of the glyph's picture from the pen position
    int minY = 0, maxY = 0;  // vertical extent from the baseline (maxY above, minY below)
    int advance = 0;         // pen advance to the next glyph
    // Atlas UVs of the picture's four corners (0 ... 1, v up).
    Vector2 uvBottomLeft, uvBottomRight, uvTopLeft, uvTopRight;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
};

class Font : public AssetObject {
    STAGE_OBJECT(Font, AssetObject)
public:
    static constexpr int MAX_ATLAS_SIZE = 4096;

    ~Font() override;

    // A font from a font file's bytes (TrueType/OpenType/collection, face 0). None with `error`
    // set when FreeType refuses the bytes.
    static Ref<Font> FromMemory(std::string name, std::span<const std::uint8_t> bytes,
                                std::string* error = nullptr);
    static Ref<Font> FromFile(const std::string& path, std::string* error = nullptr);
    // The host's default font: a CJK-capable face installed by the set-up (searched in the
    // usual system font folders), created once. Never none once a font is installed; when
    // none is found it logs one error and every glyph answers as missing.
    static Ref<Font> GetDefault();

    // Rasterises the characters of the UTF-8 text that are not yet in the atlas.
    void RequestCharactersInTexture(std::string_view utf8, int size, FontStyle style = FontStyle::Normal);
    // Metrics of a glyph already requested; false when it is not in the atlas (or the face has
    // no glyph for it and no fallback).
    bool GetCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style = FontStyle::Normal);
    bool HasCharacter(char32_t ch) const;

    // Line metrics at a pixel size.
    int LineHeight(int size) const;
    int Ascent(int size) const;
    int Descent(int size) const;  // negative, below the baseline

    // The atlas (alpha in the A channel, RGB white) and the material that draws it.
    Ref<Texture2D> texture() const;
    Ref<Material> material() const;

    using RebuiltListener = std::function<void(Font&)>;
    // Returns an id for `RemoveTextureRebuiltListener`.
    int AddTextureRebuiltListener(RebuiltListener listener);
    void RemoveTextureRebuiltListener(int id);
    // Counts the atlas rebuilds and resizes (each invalidates earlier UVs); a layout compares it
    // before and after its requests to know whether it must ask again.
    int textureRebuildCount() const;

private:
    Font();
    static Ref<Font> FromBytes(std::string name, std::vector<std::uint8_t> bytes, std::string* error);
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace stage
