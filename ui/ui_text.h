#pragma once
// The game's text component: the engine's text with its own layout of a bracket markup.
//
// Markup: [b] [i] [u] [s] [c] and their closing tags, [sub] [sup] [/sub] [/sup], [end] (no tag
// is recognised after it), colour codes [rrggbb] and [rrggbbaa] pushed on a stack that [-]
// pops, [xx] (two hex digits, ignored), and links [url=target]...[/url]. Runs of characters that
// equal an entry name of the `altas` are laid out as copies of that entry (inline pictures),
// instantiated as children by `LateProcess` after the rebuild; a picture taller than the font
// size lowers its whole line. Unrecognised tags are drawn as text.
//
// Indices (`LineObject::index`, `GetExactCharacterIndex`) count code points of the text.
// Coordinates are the rectangle's local space (y up). Main thread only: the mesh rebuild,
// `LateProcess`, the pointer click and script calls run on the engine's main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "stage/ui/text.h"
#include "ui/rich_text_layout.h"
#include "ui/ui_text_altas.h"

namespace ui {

class UIText : public stage::Text {
    STAGE_COMPONENT(UIText, stage::Text)
public:
    // One laid-out glyph or inline picture (pictures: the atlas entry to copy).
    struct LineObject : RichTextItem {
        stage::Ref<stage::Scenode> sceneObject;
    };

    UIText();

    bool needRebuildTexture = false;
    bool isBuilding = false;
    bool needRebuildText = false;
    float renderWidth = 0;
    std::vector<LineObject> textures;
    std::vector<std::vector<LineObject>> lineList;
    float height = 0;
    float width = 0;
    stage::Ref<UITextAltas> altas;

    // Lays the current text out (lines, pictures, measures) without touching the mesh.
    void ProcessText();
    // The measures of the last layout (the engine's layout properties answer them).
    float preferredWidth() override { return width; }
    float preferredHeight() override { return height; }
    float renderHeight() const { return height; }
    // The link target under a screen point; none when there is no link there.
    std::optional<std::string> GetUrlAtPosition(stage::Vector2 screenPosition) const;
    // The text index of the item whose box holds the local point; -1 for none.
    int GetExactCharacterIndex(stage::Vector3 localPosition) const;
    // Instantiates the inline pictures of the last rebuild (scheduled by it, zero delay).
    void LateProcess();
    // Glyph metrics of `ch` at the font size in `style` (the lookup's success is not checked:
    // a missing glyph answers zero metrics).
    void GetCharInfo(char32_t ch, stage::FontStyle style, stage::CharacterInfo& info) const;

    // Recognises one tag at `index` of `text` and moves `index` past it.
    static bool ParseSymbol(std::u32string_view text, int& index, stage::Color nomalColor,
                            std::vector<stage::Color>& nextColor, bool& endParse, int& sub,
                            bool& bold, bool& italic, bool& underline, bool& strike, bool& ignoreColor)
    {
        return markup::ParseSymbol(text, index, nomalColor, nextColor, endParse, sub, bold, italic, underline,
                                   strike, ignoreColor);
    }
    // Recognises one inline-picture name at `offset`: `offset` moves to the name's last
    // character and the entry's object is returned (none when its entry is gone). No name
    // matched: none, `offset` unchanged.
    stage::Ref<stage::Scenode> MatchSymbol(std::u32string_view text, int& offset, int textLength) const;

    // Colour codes (see rich_text_markup.h).
    static bool IsHex(char32_t ch) { return markup::IsHex(ch); }
    static int HexToDecimal(char32_t ch) { return markup::HexToDecimal(ch); }
    static stage::Color ParseColor24(std::u32string_view t, int offset) { return markup::ParseColor24(t, offset); }
    static stage::Color ParseColor32(std::u32string_view t, int offset) { return markup::ParseColor32(t, offset); }
    static std::string EncodeColor24(stage::Color c) { return markup::EncodeColor24(c); }
    static std::string EncodeColor32(stage::Color c) { return markup::EncodeColor32(c); }
    static std::int32_t ColorToInt(stage::Color c) { return markup::ColorToInt(c); }
    static std::string DecimalToHex8(std::int32_t n) { return markup::DecimalToHex8(n); }
    static std::string DecimalToHex24(std::int32_t n) { return markup::DecimalToHex24(n); }
    static std::string DecimalToHex32(std::int32_t n) { return markup::DecimalToHex32(n); }

    // UTF-8 to code points and back (bad bytes become U+FFFD).
    static std::u32string ToCodePoints(std::string_view utf8) { return markup::ToCodePoints(utf8); }
    static std::string ToUtf8(std::u32string_view t) { return markup::ToUtf8(t); }

    void CopyFrom(const stage::Component& source) override;

protected:
    void OnPopulateMesh(stage::VertexHelper& vh) override;
    void OnFontTextureRebuilt() override;
    void OnDisable() override;
    // Glyphs are requested at the font size: the mesh does not depend on the canvas scale.
    float meshScale() const override { return 1.0f; }

private:
    void DestroyChildren();
    std::string decodedText;      // the text `codePoints` was decoded from
    std::u32string codePoints;    // the text of the last layout
    RichTextScratch<LineObject> scratch;  // the layout's reused storage
    std::unordered_map<std::uint64_t, stage::CharacterInfo> glyphCache;  // one layout run's glyphs
    bool atlasMoved = false;        // the last run's requests grew or rebuilt the font's atlas
};

} // namespace ui
