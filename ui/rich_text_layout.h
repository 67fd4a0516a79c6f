#pragma once
// The rich text's layout over any item type, apart from the component so that it can be fuzzed
// and measured without a scene (UIText runs it with its `LineObject`).
//
// Lines go down from the rectangle's top during the scan (pen x, baseline y); alignment then
// turns them into the rectangle's local space (y up). The glyph lookup and the picture matcher
// are the caller's:
//   glyph(char32_t ch, stage::FontStyle style) -> const stage::CharacterInfo& (valid until the next call)
//   picture(std::u32string_view text, int& i, int length, Item& item, float& w, float& h) -> bool
// `picture` runs only while tags are recognised; on a name it moves `i` to the name's last
// character, and answers true (with the item's picture and its size) when the entry exists.
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/ui/font.h"
#include "stage/ui/ui_vertex.h"
#include "ui/rich_text_markup.h"
#include "util/math.h"

namespace ui {

struct RichTextItem {
    bool font = true;        // glyph item; false: inline picture
    int index = 0;           // text position (a picture: its name's last character)
    float x = 0, y = 0;      // pen and baseline during layout; the local origin after alignment
    float width = 0, height = 0;
    float yOffset = 0;       // drop of the item's line caused by tall pictures
    stage::UIVertex verts[4];     // glyphs: the glyph quad
    bool hasEffects = false;      // glyphs: underline or strike line present
    stage::UIVertex effects[4];
};

struct RichTextSettings {
    stage::Rect rect;            // the local rectangle
    float pivotY = 0.5f;
    int fontSize = 14;
    stage::FontStyle fontStyle = stage::FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool wrapping = true;        // horizontal overflow: wrap
    bool truncating = true;      // vertical overflow: truncate
    bool richText = true;
    stage::Color color{1, 1, 1, 1};
    int alignment = 0;           // 0 upper left ... 8 lower right
};

struct RichTextMeasures {
    float height = 0, width = 0, renderWidth = 0;
};

inline stage::FontStyle RichTextStyle(stage::FontStyle s, bool bold, bool italic)
{
    using stage::FontStyle;
    if (bold && italic)
        return FontStyle::BoldAndItalic;
    if (bold)
        return s == FontStyle::Italic ? FontStyle::BoldAndItalic : FontStyle::Bold;
    if (italic)
        return s == FontStyle::Bold ? FontStyle::BoldAndItalic : FontStyle::Italic;
    return s;
}

// Storage a caller keeps between runs so that a layout reuses its allocations.
template <class Item>
struct RichTextScratch {
    std::vector<float> lineWidths;
    std::vector<std::vector<Item>> spareLines;
};

// Lays `t` out into `lineList` (and the picture items, aligned, into `textures`); both are
// cleared first.
template <class Item, class Glyph, class Picture>
RichTextMeasures LayoutRichText(std::u32string_view t, const RichTextSettings& settings, Glyph&& glyph,
                                Picture&& picture, std::vector<std::vector<Item>>& lineList,
                                std::vector<Item>& textures, RichTextScratch<Item>& scratch)
{
    using stage::CharacterInfo;
    using stage::Color;
    using stage::Color32;
    using stage::FontStyle;
    using stage::UIVertex;
    using stage::Vector2;
    constexpr char32_t LINE_FEED = 10;
    constexpr char32_t TAB = 9;

    std::vector<float>& lineWidths = scratch.lineWidths;
    std::vector<std::vector<Item>>& spare = scratch.spareLines;
    for (std::vector<Item>& old : lineList) {
        old.clear();
        spare.push_back(std::move(old));
    }
    lineList.clear();
    textures.clear();
    lineWidths.clear();
    auto freshLine = [&spare] {
        if (spare.empty())
            return std::vector<Item>();
        std::vector<Item> v = std::move(spare.back());
        spare.pop_back();
        return v;
    };
    const int length = static_cast<int>(std::min<std::size_t>(t.size(), 0x7FFFFFFF));
    const stage::Rect R = settings.rect;
    const float W = R.width, H = R.height;
    const float F = static_cast<float>(settings.fontSize);
    const bool wrapping = settings.wrapping;
    const bool truncating = settings.truncating;
    const Color componentColor = settings.color;
    const FontStyle baseStyle = settings.fontStyle;

    // Dynamic font: the first baseline and the line height are the font size.
    const float firstBaseline = F;
    const float lineHeight = F;
    const float A = settings.lineSpacing * lineHeight;
    float penX = 0, lineY = firstBaseline, E = 0;
    std::vector<Item> current = freshLine();
    Item pic;  // a picture item being matched (reused: most characters are not pictures)

    std::vector<Color> nextColor;
    nextColor.reserve(5);
    bool endParse = false, bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    int sub = 0;
    const bool rich = settings.richText;

    Color lastColour = componentColor;
    Color32 c32 = Color32::FromColor(componentColor);
    bool stopped = false;
    // Closes the current line at a break; false when truncation stops the scan here.
    auto breakLine = [&](float N) {
        if (truncating && N > H)
            return false;
        lineList.push_back(std::move(current));
        current = freshLine();
        lineWidths.push_back(penX);
        lineY = N;
        penX = 0;
        E = 0;
        return true;
    };

    for (int i = 0; i < length && !stopped;) {
        if (rich && !endParse) {
            const int before = i;
            if (markup::ParseSymbol(t, i, componentColor, nextColor, endParse, sub, bold, italic, underline,
                                    strike, ignoreColor)) {
                if (i <= before)  // cannot happen by the rules; never loop in place
                    i = before + 1;
                continue;
            }
        }
        const Color colour = nextColor.empty() ? componentColor : nextColor.back();
        if (!(colour.r == lastColour.r && colour.g == lastColour.g && colour.b == lastColour.b &&
              colour.a == lastColour.a)) {
            lastColour = colour;
            c32 = Color32::FromColor(colour);
        }
        const float N = lineY + A + E;
        const char32_t ch = t[static_cast<std::size_t>(i)];

        if (ch == LINE_FEED || ch == TAB) {
            if (!breakLine(N)) {
                stopped = true;
                break;
            }
            ++i;
            continue;
        }

        float w = 0, h = 0;
        if (rich && !endParse && picture(t, i, length, pic, w, h)) {
            if (wrapping && penX > W - w) {
                if (!breakLine(N)) {
                    stopped = true;
                    break;
                }
            }
            const float g = h - F;
            if (g > E) {
                for (Item& earlier : current)
                    earlier.yOffset = g;
                E = g;
            }
            pic.font = false;
            pic.index = i;
            pic.x = penX;
            pic.y = lineY;
            pic.width = w;
            pic.height = h;
            pic.yOffset = E;
            current.push_back(std::move(pic));
            pic = Item();
            penX += w;
            ++i;
            continue;
        }

        // A glyph (also the first character of a name whose entry is gone).
        const FontStyle style = RichTextStyle(baseStyle, bold, italic);
        const CharacterInfo& info = glyph(ch, style);
        const float advance = static_cast<float>(info.advance);
        if (wrapping && penX > W - advance) {
            if (!breakLine(N)) {
                stopped = true;
                break;
            }
        }
        Item& item = current.emplace_back();
        item.font = true;
        item.index = i;
        item.x = penX;
        item.y = lineY;
        item.width = static_cast<float>(info.glyphWidth());
        item.height = static_cast<float>(info.glyphHeight());
        item.yOffset = E;
        const float minX = static_cast<float>(info.minX), minY = static_cast<float>(info.minY);
        const float gw = static_cast<float>(info.glyphWidth()), gh = static_cast<float>(info.glyphHeight());
        item.verts[0] = UIVertex::Make({minX, minY, 0}, c32, info.uvBottomLeft);
        item.verts[1] = UIVertex::Make({minX + gw, minY, 0}, c32, info.uvBottomRight);
        item.verts[2] = UIVertex::Make({minX + gw, minY + gh, 0}, c32, info.uvTopRight);
        item.verts[3] = UIVertex::Make({minX, minY + gh, 0}, c32, info.uvTopLeft);
        if (underline || strike) {
            const CharacterInfo& line = glyph(underline ? U'_' : U'-', style);
            const Vector2 uv = (line.uvBottomLeft + line.uvTopRight) * 0.5f;
            const float u = static_cast<float>(line.minX), v = static_cast<float>(line.minY);
            const float half = static_cast<float>(line.glyphHeight() / 2);  // integer halving
            item.hasEffects = true;
            item.effects[0] = UIVertex::Make({u, v, 0}, c32, uv);
            item.effects[1] = UIVertex::Make({advance + u, v, 0}, c32, uv);
            item.effects[2] = UIVertex::Make({advance + u, v + half, 0}, c32, uv);
            item.effects[3] = UIVertex::Make({u, v + half, 0}, c32, uv);
        }
        penX += advance;
        ++i;
    }

    if (penX > 0 && (!truncating || E + lineY <= H)) {
        lineList.push_back(std::move(current));
        lineWidths.push_back(penX);
    } else {
        current.clear();
        spare.push_back(std::move(current));
    }

    RichTextMeasures m;
    m.height = E + lineY;
    m.width = wrapping ? W : penX;
    m.renderWidth = lineList.size() > 1 ? m.width : penX;
    const float height = m.height;

    if (lineList.empty())
        return m;
    const int a = std::clamp(settings.alignment, 0, 8);
    const float V = a <= 2 ? 0.0f : (a <= 5 ? (H - height) * 0.5f : H - height);
    const float pivotY = settings.pivotY;
    const float T = R.y + H * (2 * pivotY - 1) + V;
    for (std::size_t k = 0; k < lineList.size(); ++k) {
        const float lw = lineWidths[k];
        const float X = a % 3 == 0 ? 0.0f : (a % 3 == 1 ? (W - lw) * 0.5f : W - lw);
        for (Item& item : lineList[k]) {
            item.x = R.x + X + item.x;
            item.y = -(item.y + T + item.yOffset);
            if (item.font) {
                for (UIVertex& v : item.verts)
                    v.position.x += item.x, v.position.y += item.y;
                if (item.hasEffects)
                    for (UIVertex& v : item.effects)
                        v.position.x += item.x, v.position.y += item.y;
            } else {
                textures.push_back(item);
            }
        }
    }
    return m;
}

} // namespace ui
