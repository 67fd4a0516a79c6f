/*
 * Lays out a string as one textured quad per visible glyph, with line and character positions
 * beside it. Prepare cuts the text into items, reads their glyphs from the font's atlas and splits
 * them into lines, in that order, since each step needs the one before. Populate then places the
 * lines in the rectangle, while the preferred sizes only measure them. Work is done in scaled
 * pixels and divided by the scale at the end. The working tables are static and have no lock, so
 * layouts belong on one thread.
 */
#include "stage/ui/text_generator.h"

#include "stage/engine_log.h"
#include "stage/ui/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace stage {

namespace {

// A mesh of more quads than this would pass the 16-bit index range UI meshes are drawn with;
// further glyphs are left out (with one warning for the process).
constexpr int MAX_VISIBLE_GLYPHS = 65000 / 4;
// Upper limit after scaling: size 300 at scale 4 would be 1200 pixels and is held at 1024.
constexpr int MAX_PIXEL_SIZE = 1024;

// One code point of the text, or one tag (drawn as nothing).
struct Item {
    char32_t ch = 0;
    // Offset in the UTF-8 source, which is what line starts are reported in.
    int byteIndex = 0;
    bool hidden = false; // a tag, a line break or a character without glyph
    int size = 0;        // pixel size (scaled)
    FontStyle style = FontStyle::Normal;
    Color32 color;
    CharacterInfo glyph;
    bool hasGlyph = false;
    // Stays 0 for hidden items and for characters without a glyph, so they can be added to the pen
    // like the others.
    float advance = 0;
};

// Lines follow each other without gaps: one begins where the last ended, and the final one ends
// with the items. Populate relies on this to visit each item once.
struct Line {
    std::size_t begin = 0, end = 0; // items [begin, end)
    float width = 0;                // up to the last non-space item
    float height = 0;               // line height at the line's largest size
    float ascent = 0;
};

// 0x3000, the full-width space, is also in IsCjk's range, which is why BreakLines tests for spaces
// separately.
bool IsSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// Characters a line may break before or after without a space: CJK ideographs, kana, Hangul,
// full-width forms and CJK punctuation.
bool IsCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

struct NamedColor {
    std::string_view name;
    Color32 color;
};
// Names are compared exactly, so "Red" is no colour and its tag stays text.
constexpr NamedColor kNamedColors[] = {
    {"aqua", {0, 255, 255, 255}},     {"black", {0, 0, 0, 255}},        {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},    {"cyan", {0, 255, 255, 255}},     {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},  {"green", {0, 128, 0, 255}},      {"grey", {128, 128, 128, 255}},
    {"gray", {128, 128, 128, 255}},   {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
    {"magenta", {255, 0, 255, 255}},  {"maroon", {128, 0, 0, 255}},     {"navy", {0, 0, 128, 255}},
    {"olive", {128, 128, 0, 255}},    {"orange", {255, 165, 0, 255}},   {"purple", {128, 0, 128, 255}},
    {"red", {255, 0, 0, 255}},        {"silver", {192, 192, 192, 255}}, {"teal", {0, 128, 128, 255}},
    {"white", {255, 255, 255, 255}},  {"yellow", {255, 255, 0, 255}},
};

// Gives -1 for a character that is no hex digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes a name, #rrggbb or #rrggbbaa, with or without double quotes. `out` is written only on
// success.
bool ParseColor(std::string_view v, Color32& out)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8)
            return false;
        // Six digits leave the alpha at 255. "#ff000080" gives 255, 0, 0 and 128, while five
        // digits are refused above.
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < v.size(); k += 2) {
            int hi = HexDigit(v[k]), lo = HexDigit(v[k + 1]);
            if (hi < 0 || lo < 0)
                return false;
            bytes[k / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        out = {bytes[0], bytes[1], bytes[2], bytes[3]};
        return true;
    }
    for (const NamedColor& n : kNamedColors)
        if (n.name == v) {
            out = n.color;
            return true;
        }
    return false;
}

bool ParseSize(std::string_view v, int& out)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    int n = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole value must be a number above zero: "40px", "0" and an empty value fail, as does
    // one too large for an int.
    if (ec != std::errc() || ptr != v.data() + v.size() || n <= 0)
        return false;
    // Capped before scaling; PixelSize later brings it down to the atlas limit.
    out = std::min(n, 100000);
    return true;
}

// What a tag at the start of `rest` is. `length` is the whole tag's byte length.
enum class TagKind { None, Bold, Italic, Color, Size };
// Only `kind` tells whether a tag was recognised: `length` is also set when the text in the
// brackets means nothing.
struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    std::size_t length = 0;
    Color32 color;
    int size = 0;
};

// `rest` must start with '<'. The text between the brackets has to match exactly, so "<b x>" and
// "<>" give None.
Tag ReadTag(std::string_view rest)
{
    Tag tag;
    std::size_t close = rest.find('>', 1);
    // A '>' more than 64 bytes on does not close a tag, so a stray '<' in running text stays a
    // character.
    if (close == std::string_view::npos || close > 64)
        return tag;
    std::string_view body = rest.substr(1, close - 1);
    tag.length = close + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
        if (body == "b")
            tag.kind = TagKind::Bold;
        else if (body == "i")
            tag.kind = TagKind::Italic;
        else if (body == "color")
            tag.kind = TagKind::Color;
        else if (body == "size")
            tag.kind = TagKind::Size;
        return tag;
    }
    if (body == "b")
        tag.kind = TagKind::Bold;
    else if (body == "i")
        tag.kind = TagKind::Italic;
    else if (body.starts_with("color=") && ParseColor(body.substr(6), tag.color))
        tag.kind = TagKind::Color;
    else if (body.starts_with("size=") && ParseSize(body.substr(5), tag.size))
        tag.kind = TagKind::Size;
    return tag;
}

// NaN and infinity become 0, so that they cannot spread through the positions.
float Finite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

int PixelSize(int size, float scale)
{
    float px = std::round(static_cast<float>(size) * scale);
    // Written as a negation so that NaN ends here too.
    if (!(px >= 1.0f))
        return 1;
    // Limited while still a float, because converting a float beyond the int range is undefined.
    return static_cast<int>(std::min(px, static_cast<float>(MAX_PIXEL_SIZE)));
}

// The layout of one text, in scaled pixels.
struct Layout {
    // Lines refer to items by index, so the items must not change once the lines are made.
    std::vector<Item> items;
    std::vector<Line> lines;
    float scale = 1;
    float width = 0;  // rectangle, scaled
    float height = 0;
    int baseSize = 1;
};

// Needs baseSize and scale to be set already. Bold and italic are counted, colours and sizes
// stacked, each kind apart from the others, so tags of different kinds may overlap: in
// "<b><i></b>x" the x is italic only.
void ParseItems(std::string_view text, const TextGenerationSettings& s, Layout& out)
{
    Color32 baseColor = Color32::FromColor(s.color);
    std::vector<Color32> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
    // Bit 1 is bold and bit 2 italic, so the tags can be added to the style of the settings with a
    // bitwise or.
    int baseStyle = static_cast<int>(s.fontStyle) & 3;
    out.items.clear();
    // An upper limit: a character takes at least one byte.
    out.items.reserve(text.size());
    // The index has no step of its own; NextCodePoint moves it past what it read.
    for (std::size_t i = 0; i < text.size();) {
        Item item;
        item.byteIndex = static_cast<int>(i);
        if (s.richText && text[i] == '<') {
            Tag tag = ReadTag(text.substr(i));
            bool taken = false;
            switch (tag.kind) {
            case TagKind::Bold:
                if (!tag.closing)
                    ++bold, taken = true;
                else if (bold > 0)
                    --bold, taken = true;
                break;
            case TagKind::Italic:
                if (!tag.closing)
                    ++italic, taken = true;
                else if (italic > 0)
                    --italic, taken = true;
                break;
            case TagKind::Color:
                if (!tag.closing)
                    colors.push_back(tag.color), taken = true;
                else if (!colors.empty())
                    colors.pop_back(), taken = true;
                break;
            case TagKind::Size:
                if (!tag.closing)
                    sizes.push_back(tag.size), taken = true;
                else if (!sizes.empty())
                    sizes.pop_back(), taken = true;
                break;
            case TagKind::None:
                break;
            }
            // A closing tag with nothing open is not taken. Its '<' then falls through as an
            // ordinary character, and the rest follows it one by one.
            if (taken) {
                // The tag's characters stay in the character list, drawn as nothing.
                std::size_t end = i + tag.length;
                while (i < end) {
                    Item hidden;
                    hidden.byteIndex = static_cast<int>(i);
                    hidden.ch = NextCodePoint(text, i);
                    hidden.hidden = true;
                    hidden.size = out.baseSize;
                    out.items.push_back(hidden);
                }
                continue;
            }
        }
        item.ch = NextCodePoint(text, i);
        int style = baseStyle | (bold > 0 ? 1 : 0) | (italic > 0 ? 2 : 0);
        item.style = static_cast<FontStyle>(style);
        // A size tag gives a size before scaling, so it goes through the same conversion as the
        // base size.
        item.size = sizes.empty() ? out.baseSize : PixelSize(sizes.back(), out.scale);
        item.color = colors.empty() ? baseColor : colors.back();
        item.hidden = item.ch == '\n' || item.ch == '\r';
        out.items.push_back(item);
    }
}

// A tab borrows the glyph of the space; ReadGlyph makes it four times as wide.
char32_t GlyphOf(const Item& it)
{
    return it.ch == '\t' ? U' ' : it.ch;
}

void ReadGlyph(Font& font, Item& it)
{
    it.hasGlyph = font.GetCharacterInfo(GlyphOf(it), it.glyph, it.size, it.style);
    it.advance = it.hasGlyph ? static_cast<float>(it.glyph.advance) * (it.ch == '\t' ? 4.0f : 1.0f) : 0.0f;
}

// Reads the metrics of the glyphs already in the atlas and requests the others. A request that
// rebuilt or resized the atlas invalidates what was read before it: then the whole text is
// requested again (grouped by size and style) and every glyph read afresh.
void FetchGlyphs(Font& font, Layout& out)
{
    // Keyed by size and style, because one request to the font covers a single pair of them.
    std::map<std::pair<int, int>, std::string> absent;
    for (Item& it : out.items) {
        if (it.hidden)
            continue;
        ReadGlyph(font, it);
        if (!it.hasGlyph)
            AppendUtf8(absent[{it.size, static_cast<int>(it.style)}], GlyphOf(it));
    }
    // The usual case once a text has been drawn: all glyphs are there and the atlas is not
    // touched.
    if (absent.empty())
        return;
    // Taken before the first request, so that a rebuild caused by any of the requests is noticed.
    int before = font.textureRebuildCount();
    for (auto& [key, chars] : absent)
        font.RequestCharactersInTexture(chars, key.first, static_cast<FontStyle>(key.second));
    if (font.textureRebuildCount() != before) {
        std::map<std::pair<int, int>, std::string> all;
        for (const Item& it : out.items)
            if (!it.hidden)
                AppendUtf8(all[{it.size, static_cast<int>(it.style)}], GlyphOf(it));
        for (auto& [key, chars] : all)
            font.RequestCharactersInTexture(chars, key.first, static_cast<FontStyle>(key.second));
        for (Item& it : out.items)
            if (!it.hidden)
                ReadGlyph(font, it);
        return;
    }
    // What is still absent after the request has no glyph in this font: it keeps an advance of 0
    // and gets no quad.
    for (Item& it : out.items)
        if (!it.hidden && !it.hasGlyph)
            ReadGlyph(font, it);
}

// The largest visible size decides height and ascent, so mixed sizes share one baseline.
void MeasureLine(Font& font, const Layout& layout, Line& line)
{
    int largest = 0;
    float x = 0;
    line.width = 0;
    for (std::size_t k = line.begin; k < line.end; ++k) {
        const Item& it = layout.items[k];
        if (!it.hidden)
            largest = std::max(largest, it.size);
        x += it.advance;
        // Set only at visible characters, so trailing spaces do not shift centred or right-aligned
        // text: "ab  " is as wide as "ab".
        if (!it.hidden && !IsSpace(it.ch))
            line.width = x;
    }
    // A line with nothing but a line break or tags still takes the height of the base size.
    if (largest == 0)
        largest = layout.baseSize;
    line.height = static_cast<float>(font.LineHeight(largest));
    line.ascent = static_cast<float>(font.Ascent(largest));
}

// Splits the items into lines: at line breaks, and when wrapping, before the character that
// would pass the width, at the last space or CJK boundary of the line (or before that character
// when the line has no such place).
void BreakLines(Font& font, Layout& layout, bool wrap)
{
    std::vector<Item>& items = layout.items;
    layout.lines.clear();
    std::size_t lineStart = 0;
    std::size_t lastBreak = 0; // a place the line may end (0: none yet)
    float x = 0;
    // Reads lineStart as it stands, so it has to be called before lineStart moves on.
    auto emit = [&](std::size_t end) {
        Line line;
        line.begin = lineStart;
        line.end = end;
        MeasureLine(font, layout, line);
        layout.lines.push_back(line);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        // The break belongs to the line it ends. "a\nb\n\nc" gives lines starting at 0, 2, 4 and
        // 5.
        if (it.ch == '\n' && it.hidden) {
            emit(i + 1);
            lineStart = i + 1;
            lastBreak = 0;
            x = 0;
            continue;
        }
        if (it.hidden) // tags and carriage returns take no room
            continue;
        bool space = IsSpace(it.ch);
        if (i > lineStart && (IsCjk(it.ch) || IsCjk(items[i - 1].ch)) && !space)
            lastBreak = i;
        // A space never starts a new line, it may hang over the edge. The last two conditions
        // leave at least one character with width on a line, so a glyph wider than the rectangle
        // cannot loop for ever.
        if (wrap && !space && x + it.advance > layout.width && i > lineStart && x > 0) {
            // For "aaa bbb ccc" with room for seven characters, the first c passes the edge while
            // lastBreak is 8, so the line ends after the second space. Ten letters without a break
            // place, with room for four, are cut at 4 and 8.
            std::size_t end = lastBreak > lineStart ? lastBreak : i;
            emit(end);
            lineStart = end;
            // Spaces where the line broke are not carried to the next line's start.
            while (lineStart < items.size() && !items[lineStart].hidden && IsSpace(items[lineStart].ch))
                ++lineStart;
            lastBreak = 0;
            x = 0;
            // The loop's own increment brings it back to lineStart, which is at least 1 here
            // because the ended line was not empty.
            i = lineStart - 1; // lay the rest out again from the new line's start
            continue;
        }
        x += it.advance;
        // The place after the space, so the space stays with the line before it.
        if (space)
            lastBreak = i + 1;
    }
    // Runs even when no items are left: an empty text has one line, and "a\n" has two.
    emit(items.size());
}

// The last line counts with its plain height: three equal lines at spacing 2 are 2 + 2 + 1 = 5
// line heights.
float TextHeight(const Layout& layout, float lineSpacing)
{
    float h = 0;
    for (std::size_t k = 0; k < layout.lines.size(); ++k)
        h += k + 1 < layout.lines.size() ? layout.lines[k].height * lineSpacing : layout.lines[k].height;
    return h;
}

// Returns false only without a font, and then leaves the tables as the last layout left them, so
// callers must not read them.
bool Prepare(std::string_view text, const TextGenerationSettings& s, Layout& layout, bool wrap)
{
    if (!s.font)
        return false;
    // Zero, negative and non-finite scales become 1, so dividing by the scale is always possible.
    layout.scale = std::isfinite(s.scaleFactor) && s.scaleFactor > 0 ? s.scaleFactor : 1.0f;
    layout.width = std::max(0.0f, Finite(s.generationExtents.x)) * layout.scale;
    layout.height = std::max(0.0f, Finite(s.generationExtents.y)) * layout.scale;
    layout.baseSize = PixelSize(s.fontSize, layout.scale);
    ParseItems(text, s, layout);
    FetchGlyphs(*s.font, layout);
    BreakLines(*s.font, layout, wrap);
    return true;
}

bool warnedTooManyGlyphs = false;

// The working tables of a layout, kept between calls so that a text laid out every frame does
// not allocate them again. A layout started while another one runs (a font listener laying out
// its own text) gets tables of its own.
class ScratchLayout {
public:
    // Picks the tables before the body marks them as used, so the choice depends on whether an
    // outer layout is running.
    ScratchLayout() : layout(inUse ? own : shared)
    {
        // Has to be read before inUse is set, or no object would own the shared tables.
        owner = !inUse;
        inUse = true;
    }
    ~ScratchLayout()
    {
        // An inner layout must not release the tables that the outer one is still working on.
        if (owner)
            inUse = false;
    }
    Layout& get() { return layout; }

private:
    static inline Layout shared;
    static inline bool inUse = false;
    Layout own;
    Layout& layout;
    bool owner = false;
};

} // namespace

// True means that there was a font, not that something is visible. Results are cleared first, so a
// failed call leaves them empty instead of showing the last text.
bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings)
{
    vertices.clear();
    lineInfos.clear();
    charInfos.clear();
    visibleCount = 0;
    ScratchLayout scratch;
    Layout& layout = scratch.get();
    // Wrapping is the only setting that changes how lines are split; truncation is applied below.
    if (!Prepare(text, settings, layout, settings.horizontalOverflow == HorizontalWrapMode::Wrap))
        return false;
    const float scale = layout.scale;
    const float spacing = Finite(settings.lineSpacing);

    // Lines that do not fit the rectangle's height are left out when truncating (all of a line
    // or none of it, the first one included).
    std::size_t shown = layout.lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        float y = 0;
        for (std::size_t k = 0; k < layout.lines.size(); ++k) {
            // Half a scaled pixel of tolerance keeps a line that misses the height through
            // rounding only.
            if (y + layout.lines[k].height > layout.height + 0.5f) {
                shown = k;
                break;
            }
            y += layout.lines[k].height * spacing;
        }
    }
    // Only the shown lines count, so middle and bottom alignment place what is really drawn.
    float textHeight = 0;
    for (std::size_t k = 0; k < shown; ++k)
        textHeight += k + 1 < shown ? layout.lines[k].height * spacing : layout.lines[k].height;

    // The anchor is read as a 3 by 3 grid, row by row: 5 is column 2 and row 1, right and middle.
    int anchor = std::clamp(static_cast<int>(settings.textAnchor), 0, 8);
    int column = anchor % 3, row = anchor / 3;
    float pivotX = Finite(settings.pivot.x), pivotY = Finite(settings.pivot.y);
    // The origin is the pivot and y grows upwards. Pivot (0, 1) puts the left and top edges at 0;
    // (0.5, 0.5) puts them half the size away.
    float left = -pivotX * layout.width;
    float top = (1.0f - pivotY) * layout.height;
    // Halves are rounded to keep centred glyphs on whole pixels. The offset is negative when the
    // text is taller than the rectangle, and middle or bottom text then starts above the top edge.
    float yOffset = row == 0 ? 0.0f : row == 1 ? std::round((layout.height - textHeight) / 2) : layout.height - textHeight;

    // One entry per item, with tags and line breaks included, so the indices match the items.
    charInfos.resize(layout.items.size());
    float lineTop = top - yOffset;
    std::size_t itemIndex = 0;
    // Lines that were cut are walked as well, without quads, so that their characters still get a
    // cursor position.
    for (std::size_t k = 0; k < layout.lines.size(); ++k) {
        const Line& line = layout.lines[k];
        float xOffset = column == 0 ? 0.0f : column == 1 ? std::round((layout.width - line.width) / 2) : layout.width - line.width;
        float baseline = lineTop - line.ascent;
        float x = left + xOffset;
        bool visibleLine = k < shown;
        if (visibleLine) {
            UILineInfo info;
            // An empty last line has no item to ask, so it starts at the end of the text.
            info.startCharIdx = line.begin < layout.items.size() ? layout.items[line.begin].byteIndex : static_cast<int>(text.size());
            info.height = static_cast<int>(std::lround(line.height / scale));
            info.topY = lineTop / scale;
            lineInfos.push_back(info);
        }
        // itemIndex is not reset between lines; it goes on where the last line ended.
        for (; itemIndex < line.end; ++itemIndex) {
            const Item& it = layout.items[itemIndex];
            UICharInfo& ci = charInfos[itemIndex];
            // The cursor stands on the baseline, before the character's own advance.
            ci.cursorPos = {x / scale, baseline / scale};
            ci.charWidth = it.advance / scale;
            // A space has a glyph without a picture: it gets no quad but still moves the pen.
            if (visibleLine && it.hasGlyph && it.glyph.glyphWidth() > 0 && it.glyph.glyphHeight() > 0) {
                // Past 65000 / 4 = 16250 quads the loop goes on, so later characters still get
                // their positions.
                if (visibleCount >= MAX_VISIBLE_GLYPHS) {
                    if (!warnedTooManyGlyphs) {
                        warnedTooManyGlyphs = true;
                        EngineLog::LogWarning("A text has more than " + std::to_string(MAX_VISIBLE_GLYPHS) +
                                              " visible characters; the rest are not drawn");
                    }
                } else {
                    const CharacterInfo& g = it.glyph;
                    // Glyph edges are measured from the pen and the baseline, so minY is negative
                    // for a letter that hangs below the line.
                    float x0 = (x + static_cast<float>(g.minX)) / scale, x1 = (x + static_cast<float>(g.maxX)) / scale;
                    float y0 = (baseline + static_cast<float>(g.minY)) / scale, y1 = (baseline + static_cast<float>(g.maxY)) / scale;
                    // Bottom left, top left, top right, bottom right: readers of the vertices take
                    // them in fours in this order.
                    vertices.push_back(UIVertex::Make({x0, y0, 0}, it.color, g.uvBottomLeft));
                    vertices.push_back(UIVertex::Make({x0, y1, 0}, it.color, g.uvTopLeft));
                    vertices.push_back(UIVertex::Make({x1, y1, 0}, it.color, g.uvTopRight));
                    vertices.push_back(UIVertex::Make({x1, y0, 0}, it.color, g.uvBottomRight));
                    ++visibleCount;
                }
            }
            x += it.advance;
        }
        lineTop -= line.height * spacing;
    }
    return true;
}

// Without wrapping only line breaks in the text split it, so the rectangle has no influence. The
// result of the last Populate is left as it was.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings)
{
    ScratchLayout scratch;
    Layout& layout = scratch.get();
    if (!Prepare(text, settings, layout, false))
        return 0;
    float widest = 0;
    for (const Line& line : layout.lines)
        widest = std::max(widest, line.width);
    return widest / layout.scale;
}

// Wraps at the width in the settings if they ask for it, but ignores their height and truncation,
// so it tells how much room all lines need.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings)
{
    ScratchLayout scratch;
    Layout& layout = scratch.get();
    if (!Prepare(text, settings, layout, settings.horizontalOverflow == HorizontalWrapMode::Wrap))
        return 0;
    return TextHeight(layout, Finite(settings.lineSpacing)) / layout.scale;
}

} // namespace stage
