// Runs the markup recogniser at every position of arbitrary text, and lays the text out under
// settings taken from the input's first bytes with a small picture atlas. Checks that the
// recogniser always moves forward within the text, that every item's index lies inside the
// text, that glyph quads use atlas UVs (0 ... 1) and finite positions, and that the measures
// are finite.
#include "stage/engine_log.h"
#include "ui/rich_text_layout.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// One font serves the whole process: the static is built on the first call and kept, so later
// inputs reuse it and its glyph atlas. Printing to stderr is switched off before the font is
// fetched.
stage::Ref<stage::Font>& TheFont()
{
    static stage::Ref<stage::Font> font = [] {
        stage::EngineLog::SetPrintToStderr(false);
        return stage::Font::GetDefault();
    }();
    return font;
}

// Aborts instead of using `assert`, so the checks hold in builds with NDEBUG too, and the fuzzer
// records the input as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// `picture` stays -1 until the picture callback accepts a name, which is what the check on items
// without a font relies on.
struct Item : ui::RichTextItem {
    int picture = -1;
};

struct Picture {
    std::u32string name;
    float w, h;
    bool alive;
};

// "ab" has `alive` false: its name is matched and consumed, yet the callback refuses the picture.
const Picture PICTURES[] = {{U"#1", 20, 40, true}, {U"#12", 30, 10, true}, {U"ab", 8, 8, false}, {U"中", 24, 30, true}};

bool IsFinite(stage::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Six bytes hold the settings and the rest is text, so an input of exactly six bytes lays out
    // an empty text.
    if (size < 6)
        return 0;
    ui::RichTextSettings s;
    s.fontSize = 4 + data[0] % 60;
    s.fontStyle = static_cast<stage::FontStyle>(data[1] & 3);
    s.alignment = data[4] % 9;
    s.wrapping = (data[1] >> 5 & 1) == 0;
    s.truncating = (data[1] >> 6 & 1) == 0;
    s.richText = (data[1] & 0x80) == 0;
    // A rectangle centred on the origin, 0 to 510 units per side; a zero byte gives a side of no
    // length.
    s.rect = {-static_cast<float>(data[2]), -static_cast<float>(data[3]), static_cast<float>(data[2]) * 2.0f,
              static_cast<float>(data[3]) * 2.0f};
    s.pivotY = static_cast<float>(data[5] % 3) * 0.5f;
    // `data[4]` is used twice: the remainder by 9 picks the alignment, the quotient the spacing.
    // For 100 the alignment is 1, and 100 / 9 = 11, 11 % 8 = 3 gives 0.5 + 0.75 = 1.25.
    s.lineSpacing = 0.5f + static_cast<float>(data[4] / 9 % 8) * 0.25f;
    const std::u32string text = ui::markup::ToCodePoints(
        std::string_view(reinterpret_cast<const char*>(data + 6), size - 6));
    const int length = static_cast<int>(text.size());

    // The recogniser alone, at every position.
    for (int p = 0; p < length; ++p) {
        // Fresh stack and flags at each position, so no call depends on a tag opened by an earlier
        // one.
        std::vector<stage::Color> stack;
        bool e = false, b = false, i = false, u = false, st = false, c = false;
        int sub = 0, index = p;
        if (ui::markup::ParseSymbol(text, index, {1, 1, 1, 1}, stack, e, sub, b, i, u, st, c))
            Check(index > p && index <= length);
        else
            Check(index == p);
    }

    stage::Font* font = TheFont().Get();
    stage::CharacterInfo info;
    auto glyph = [&](char32_t ch, stage::FontStyle style) -> const stage::CharacterInfo& {
        // The callback returns a reference to the one shared `info`, valid until the next glyph;
        // the reset keeps the previous glyph's values out of it.
        info = stage::CharacterInfo{};
        char utf8[4];
        font->RequestCharactersInTexture(std::string_view(utf8, ui::markup::EncodeUtf8(ch, utf8)), s.fontSize, style);
        font->GetCharacterInfo(ch, info, s.fontSize, style);
        return info;
    };
    auto picture = [&](std::u32string_view t, int& at, int len, Item& item, float& w, float& h) {
        for (std::size_t k = 0; k < std::size(PICTURES); ++k) {
            const Picture& p = PICTURES[k];
            // The length test must come first: it rejects an `at` beyond the end, for which
            // `compare` would throw.
            if (static_cast<long long>(p.name.size()) > len - at || t.compare(static_cast<std::size_t>(at), p.name.size(), p.name) != 0)
                continue;
            // Leaves `at` on the name's last character, not behind it: "#1" found at 5 ends with
            // `at` = 6. This happens for a refused picture too.
            at += static_cast<int>(p.name.size()) - 1;
            if (!p.alive)
                return false;
            w = p.w;
            h = p.h;
            item.picture = static_cast<int>(k);
            return true;
        }
        return false;
    };
    std::vector<std::vector<Item>> lines;
    std::vector<Item> textures;
    ui::RichTextScratch<Item> scratch;
    const ui::RichTextMeasures m = ui::LayoutRichText(std::u32string_view(text), s, glyph, picture, lines, textures, scratch);
    Check(std::isfinite(m.height) && std::isfinite(m.width) && std::isfinite(m.renderWidth));
    std::size_t items = 0, pictures = 0;
    for (const auto& line : lines)
        for (const Item& it : line) {
            ++items;
            Check(it.index >= 0 && it.index < length);
            Check(std::isfinite(it.x) && std::isfinite(it.y));
            // An item without a font is a picture; it has no glyph quad to check, only a table
            // index that must have been set.
            if (!it.font) {
                ++pictures;
                Check(it.picture >= 0);
                continue;
            }
            for (const stage::UIVertex& v : it.verts) {
                Check(v.uv0.x >= 0 && v.uv0.x <= 1 && v.uv0.y >= 0 && v.uv0.y <= 1);
                Check(IsFinite(v.position));
            }
            // Effect vertices are held to finite positions only; the atlas UV range is checked on
            // the glyph's own quad.
            if (it.hasEffects)
                for (const stage::UIVertex& v : it.effects)
                    Check(IsFinite(v.position));
        }
    // A code point yields at most one item, and each picture placed in a line must also be listed
    // in `textures`.
    Check(items <= text.size());
    Check(pictures == textures.size());
    return 0;
}
