#include "ui/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/ui/canvas.h"
#include "stage/ui/rect_transform_utility.h"
#include "stage/ui/utf8.h"

namespace ui {

using stage::CharacterInfo;
using stage::Color;
using stage::Color32;
using stage::FontStyle;
using stage::Ref;
using stage::UIVertex;
using stage::Vector2;
using stage::Vector3;

namespace {

constexpr char32_t LINE_FEED = 10;
constexpr char32_t TAB = 9;
constexpr float BYTE_SCALE = 0.003921569f;  // 1 / 255 as the colour codes scale a byte

char32_t AsciiUpper(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Is `word` (ASCII) at `p` of `text`? The caller has checked the length.
bool At(std::u32string_view text, int p, std::string_view word)
{
    if (p < 0 || static_cast<std::size_t>(p) + word.size() > text.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (text[static_cast<std::size_t>(p) + k] != static_cast<char32_t>(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// Does the re-encoded colour equal the `n` characters at `p`, upper-cased?
bool SameCode(std::u32string_view text, int p, const std::string& encoded)
{
    for (std::size_t k = 0; k < encoded.size(); ++k)
        if (AsciiUpper(text[static_cast<std::size_t>(p) + k]) != static_cast<char32_t>(encoded[k]))
            return false;
    return true;
}

FontStyle StyleOf(FontStyle s, bool bold, bool italic)
{
    if (bold && italic)
        return FontStyle::BoldAndItalic;
    if (bold)
        return s == FontStyle::Italic ? FontStyle::BoldAndItalic : FontStyle::Bold;
    if (italic)
        return s == FontStyle::Bold ? FontStyle::BoldAndItalic : FontStyle::Italic;
    return s;
}

std::size_t FindFrom(std::u32string_view text, std::u32string_view what, std::size_t from)
{
    return from > text.size() ? std::u32string_view::npos : text.find(what, from);
}

} // namespace

UIText::UIText()
{
    DefineCall("LateProcess", &UIText::LateProcess);
}

// ------------------------------------------------------------------------------ colour codes

bool UIText::IsHex(char32_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

int UIText::HexToDecimal(char32_t ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<int>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<int>(ch - 'a') + 10;
    if (ch >= 'A' && ch <= 'F')
        return static_cast<int>(ch - 'A') + 10;
    return 15;
}

namespace {
float PairAt(std::u32string_view text, int offset)
{
    const std::size_t o = static_cast<std::size_t>(offset);
    return static_cast<float>(UIText::HexToDecimal(text[o]) * 16 + UIText::HexToDecimal(text[o + 1])) * BYTE_SCALE;
}
} // namespace

Color UIText::ParseColor24(std::u32string_view text, int offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) + 6 > text.size())
        return {1, 1, 1, 1};
    return {PairAt(text, offset), PairAt(text, offset + 2), PairAt(text, offset + 4), 1};
}

Color UIText::ParseColor32(std::u32string_view text, int offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) + 8 > text.size())
        return {1, 1, 1, 1};
    return {PairAt(text, offset), PairAt(text, offset + 2), PairAt(text, offset + 4), PairAt(text, offset + 6)};
}

std::int32_t UIText::ColorToInt(Color c)
{
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)) & 0xFFu; };
    // Components outside 0 ... 1 wrap into their byte, as the shifted sum of the rounded values does.
    const std::uint32_t v = (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(c.a);
    return static_cast<std::int32_t>(v);
}

std::string UIText::EncodeColor24(Color c)
{
    return DecimalToHex24(static_cast<std::int32_t>(static_cast<std::uint32_t>(ColorToInt(c)) >> 8));
}

std::string UIText::EncodeColor32(Color c) { return DecimalToHex32(ColorToInt(c)); }

std::string UIText::DecimalToHex8(std::int32_t n)
{
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(n) & 0xFFu);
    return buf;
}

std::string UIText::DecimalToHex24(std::int32_t n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(n) & 0xFFFFFFu);
    return buf;
}

std::string UIText::DecimalToHex32(std::int32_t n)
{
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(n));
    return buf;
}

std::u32string UIText::ToCodePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out.push_back(stage::NextCodePoint(utf8, i));
    return out;
}

std::string UIText::ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// ------------------------------------------------------------------------------ markup

bool UIText::ParseSymbol(std::u32string_view text, int& index, Color nomalColor, std::vector<Color>& nextColor,
                         bool& endParse, int& sub, bool& bold, bool& italic, bool& underline, bool& strike,
                         bool& ignoreColor)
{
    const long long L = static_cast<long long>(text.size());
    const int p = index;
    if (p < 0 || L < static_cast<long long>(p) + 3 || text[static_cast<std::size_t>(p)] != '[')
        return false;
    auto ch = [&](int k) { return text[static_cast<std::size_t>(p + k)]; };

    if (ch(2) == ']') {
        bool* flag = nullptr;
        switch (ch(1)) {
        case '-':
            if (!nextColor.empty())
                nextColor.pop_back();
            index += 3;
            return true;
        case 'b': flag = &bold; break;
        case 'i': flag = &italic; break;
        case 'u': flag = &underline; break;
        case 's': flag = &strike; break;
        case 'c': flag = &ignoreColor; break;
        default: break;
        }
        if (flag != nullptr) {
            *flag = true;
            index += 3;
            return true;
        }
    }

    if (L < p + 4)
        return false;
    if (ch(3) == ']') {
        if (ch(1) == '/') {
            bool* flag = nullptr;
            switch (ch(2)) {
            case 'b': flag = &bold; break;
            case 'i': flag = &italic; break;
            case 'u': flag = &underline; break;
            case 's': flag = &strike; break;
            case 'c': flag = &ignoreColor; break;
            default: break;
            }
            if (flag != nullptr) {
                *flag = false;
                index += 4;
                return true;
            }
        }
        if (IsHex(ch(1)) && IsHex(ch(2))) {
            index += 4;
            return true;
        }
    }

    if (L < p + 5)
        return false;
    if (ch(4) == ']') {
        if (At(text, p, "[sub]")) {
            sub = 1;
            index += 5;
            return true;
        }
        if (At(text, p, "[sup]")) {
            sub = 2;
            index += 5;
            return true;
        }
        if (At(text, p, "[end]")) {
            endParse = true;
            index += 5;
            return true;
        }
    }

    if (L < p + 6)
        return false;
    if (ch(5) == ']') {
        if (At(text, p, "[/sub]") || At(text, p, "[/sup]")) {
            sub = 0;
            index += 6;
            return true;
        }
        if (At(text, p, "[/url]")) {
            index += 6;
            return true;
        }
    }

    if (At(text, p + 1, "url=")) {
        const std::size_t close = text.find(U']', static_cast<std::size_t>(p + 4));
        index = close == std::u32string_view::npos ? static_cast<int>(L) : static_cast<int>(close) + 1;
        return true;
    }

    if (L < p + 8)
        return false;
    if (ch(7) == ']') {
        Color c = ParseColor24(text, p + 1);
        if (!SameCode(text, p + 1, EncodeColor24(c)))
            return false;
        c.a = nomalColor.a;
        nextColor.push_back(c);
        index += 8;
        return true;
    }
    if (L >= p + 10 && ch(9) == ']') {
        Color c = ParseColor32(text, p + 1);
        if (!SameCode(text, p + 1, EncodeColor32(c)))
            return false;
        nextColor.push_back(c);
        index += 10;
        return true;
    }
    return false;
}

Ref<stage::Scenode> UIText::MatchSymbol(std::u32string_view text, int& offset, int textLength) const
{
    if (!altas)
        return {};
    const std::vector<std::u32string>& names = altas->GetMatchNames32();
    const int available = std::min(textLength, static_cast<int>(text.size())) - offset;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::u32string& name = names[k];
        if (name.empty() || static_cast<long long>(name.size()) > available)
            continue;
        if (text.compare(static_cast<std::size_t>(offset), name.size(), name) != 0)
            continue;
        offset += static_cast<int>(name.size()) - 1;
        return altas->onMatch(altas->names[k]);
    }
    return {};
}

void UIText::GetCharInfo(char32_t ch, FontStyle fontStyleValue, CharacterInfo& info) const
{
    info = CharacterInfo{};
    Ref<stage::Font> f = font();
    if (!f)
        return;
    // Every font here is dynamic: request the glyph at the font size and style, then read it.
    const std::u32string one(1, ch);
    f->RequestCharactersInTexture(ToUtf8(one), fontSize(), fontStyleValue);
    f->GetCharacterInfo(ch, info, fontSize(), fontStyleValue);
}

// ------------------------------------------------------------------------------ layout

void UIText::ProcessText()
{
    needRebuildText = false;
    lineList.clear();
    textures.clear();
    Ref<stage::Font> f = font();
    if (!f)
        return;

    const std::u32string str = ToCodePoints(text());
    const std::u32string_view t(str);
    const int length = static_cast<int>(t.size());
    stage::UIRect* rt = rectTransform();
    const stage::Rect R = rt ? rt->rect() : stage::Rect{0, 0, 0, 0};
    const float W = R.width, H = R.height;
    const float F = static_cast<float>(fontSize());
    const bool wrapping = horizontalOverflow() == stage::HorizontalWrapMode::Wrap;
    const bool truncating = verticalOverflow() == stage::VerticalWrapMode::Truncate;
    const Color componentColor = color();
    const FontStyle baseStyle = fontStyle();

    // Dynamic font: the first baseline and the line height are the font size.
    const float firstBaseline = F;
    const float lineHeight = F;
    const float A = lineSpacing() * lineHeight;
    float penX = 0, lineY = firstBaseline, E = 0;
    std::vector<LineObject> current;
    std::vector<float> lineWidths;

    std::vector<Color> nextColor;
    nextColor.reserve(5);
    bool endParse = false, bold = false, italic = false, underline = false, strike = false, ignoreColor = false;
    int sub = 0;
    const bool rich = supportRichText();

    bool stopped = false;
    // Closes the current line at a break; false when truncation stops the scan here.
    auto breakLine = [&](float N) {
        if (truncating && N > H)
            return false;
        lineList.push_back(std::move(current));
        current.clear();
        lineWidths.push_back(penX);
        lineY = N;
        penX = 0;
        E = 0;
        return true;
    };

    for (int i = 0; i < length && !stopped;) {
        if (rich && !endParse) {
            const int before = i;
            if (ParseSymbol(t, i, componentColor, nextColor, endParse, sub, bold, italic, underline, strike,
                            ignoreColor)) {
                if (i <= before)  // cannot happen by the rules; never loop in place
                    i = before + 1;
                continue;
            }
        }
        const Color colour = nextColor.empty() ? componentColor : nextColor.back();
        const Color32 c32 = Color32::FromColor(colour);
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

        Ref<stage::Scenode> picture;
        if (rich && !endParse)
            picture = MatchSymbol(t, i, length);
        if (picture) {
            stage::UIRect* pr = dynamic_cast<stage::UIRect*>(picture->transform());
            const stage::Rect pictureRect = pr ? pr->rect() : stage::Rect{0, 0, 0, 0};
            const float w = pictureRect.width, h = pictureRect.height;
            if (wrapping && penX > W - w) {
                if (!breakLine(N)) {
                    stopped = true;
                    break;
                }
            }
            const float g = h - F;
            if (g > E) {
                for (LineObject& item : current)
                    item.yOffset = g;
                E = g;
            }
            LineObject item;
            item.font = false;
            item.index = i;
            item.x = penX;
            item.y = lineY;
            item.width = w;
            item.height = h;
            item.yOffset = E;
            item.sceneObject = picture;
            current.push_back(std::move(item));
            penX += w;
            ++i;
            continue;
        }

        // A glyph (also the first character of a name whose entry is gone).
        const FontStyle style = StyleOf(baseStyle, bold, italic);
        CharacterInfo info;
        GetCharInfo(ch, style, info);
        const float advance = static_cast<float>(info.advance);
        if (wrapping && penX > W - advance) {
            if (!breakLine(N)) {
                stopped = true;
                break;
            }
        }
        LineObject item;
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
            CharacterInfo line;
            GetCharInfo(underline ? U'_' : U'-', style, line);
            const Vector2 uv = (line.uvBottomLeft + line.uvTopRight) * 0.5f;
            const float u = static_cast<float>(line.minX), v = static_cast<float>(line.minY);
            const float half = static_cast<float>(line.glyphHeight() / 2);  // integer halving
            item.hasEffects = true;
            item.effects[0] = UIVertex::Make({u, v, 0}, c32, uv);
            item.effects[1] = UIVertex::Make({advance + u, v, 0}, c32, uv);
            item.effects[2] = UIVertex::Make({advance + u, v + half, 0}, c32, uv);
            item.effects[3] = UIVertex::Make({u, v + half, 0}, c32, uv);
        }
        current.push_back(std::move(item));
        penX += advance;
        ++i;
    }

    if (penX > 0 && (!truncating || E + lineY <= H)) {
        lineList.push_back(std::move(current));
        lineWidths.push_back(penX);
    }
    current.clear();

    height = E + lineY;
    width = wrapping ? W : penX;
    renderWidth = lineList.size() > 1 ? width : penX;

    if (lineList.empty())
        return;
    const int a = std::clamp(static_cast<int>(alignment()), 0, 8);
    const float V = a <= 2 ? 0.0f : (a <= 5 ? (H - height) * 0.5f : H - height);
    const float pivotY = rt ? rt->pivot().y : 0.5f;
    const float T = R.y + H * (2 * pivotY - 1) + V;
    for (std::size_t k = 0; k < lineList.size(); ++k) {
        const float lw = lineWidths[k];
        const float X = a % 3 == 0 ? 0.0f : (a % 3 == 1 ? (W - lw) * 0.5f : W - lw);
        for (LineObject& item : lineList[k]) {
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
}

void UIText::OnFontTextureRebuilt()
{
    // Mid-layout, the earlier glyphs' UVs are stale: the rebuild lays the text out once more.
    if (isBuilding)
        needRebuildText = true;
    else
        SetVerticesDirty();
}

void UIText::OnPopulateMesh(stage::VertexHelper& vh)
{
    Ref<stage::Font> f = font();
    if (!f)
        return;
    WatchFont(f.Get());
    if (isBuilding) {
        needRebuildText = true;
        return;
    }
    isBuilding = true;
    ProcessText();
    if (needRebuildText)
        ProcessText();
    needRebuildTexture = true;
    isBuilding = false;
    Invoke("LateProcess", 0.0f);

    vh.Clear();
    for (const std::vector<LineObject>& line : lineList)
        for (const LineObject& item : line) {
            if (!item.font)
                continue;
            vh.AddUIVertexQuad(item.verts);
            if (item.hasEffects)
                vh.AddUIVertexQuad(item.effects);
        }
}

void UIText::DestroyChildren()
{
    stage::Transform* own = transform();
    if (own == nullptr)
        return;
    for (std::size_t k = own->childCount(); k-- > 0;) {
        stage::Transform* child = own->GetChild(k);
        if (child != nullptr && !stage::IsNone(child->scenode()))
            stage::DestroyImmediate(child->scenode());
    }
}

void UIText::LateProcess()
{
    if (!needRebuildTexture)
        return;
    needRebuildTexture = false;
    Ref<stage::Scenode> own(scenode());
    if (!own || own->isDestroying())
        return;
    DestroyChildren();
    for (const LineObject& item : textures) {
        if (!item.sceneObject)
            continue;  // the entry was destroyed since the layout
        Ref<stage::Scenode> clone = stage::Instantiate(*item.sceneObject, own->transform(), false);
        if (!clone)
            continue;
        clone->transform()->SetLocalPosition({item.x, item.y, 0});
        clone->SetActive(true);
    }
}

void UIText::OnDisable()
{
    // Only the component's own switch removes the picture copies; deactivating the object keeps them.
    if (enabled())
        return;
    Ref<stage::Scenode> own(scenode());
    if (own && !own->isDestroying())
        DestroyChildren();
}

// ------------------------------------------------------------------------------ hit tests

int UIText::GetExactCharacterIndex(Vector3 p) const
{
    for (const std::vector<LineObject>& line : lineList)
        for (const LineObject& item : line)
            if (item.x <= p.x && p.x <= item.x + item.width && item.y <= p.y && p.y <= item.y + item.height)
                return item.index;
    return -1;
}

std::optional<std::string> UIText::GetUrlAtPosition(Vector2 screenPosition) const
{
    if (text().empty())
        return std::nullopt;
    const std::u32string str = ToCodePoints(text());
    const std::u32string_view t(str);
    stage::UIRect* rt = rectTransform();
    if (rt == nullptr)
        return std::nullopt;
    stage::Canvas* c = canvas();
    const stage::Camera* camera = c ? c->eventCamera() : nullptr;
    Vector2 local;
    if (!stage::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPosition, camera, local))
        return std::nullopt;
    const int i = GetExactCharacterIndex({local.x, local.y, 0});
    if (i < 0 || i >= static_cast<int>(t.size()))
        return std::nullopt;
    static constexpr std::u32string_view OPEN = U"[url=";
    static constexpr std::u32string_view CLOSE = U"[/url]";
    std::size_t start;
    if (t.compare(static_cast<std::size_t>(i), OPEN.size(), OPEN) == 0) {
        start = static_cast<std::size_t>(i);
    } else {
        if (i < 4)
            return std::nullopt;
        start = t.rfind(OPEN, static_cast<std::size_t>(i) - 4);
        if (start == std::u32string_view::npos)
            return std::nullopt;
    }
    const std::size_t s = start + OPEN.size();
    const std::size_t e = FindFrom(t, U"]", s);
    if (e == std::u32string_view::npos)
        return std::nullopt;
    const std::size_t close = FindFrom(t, CLOSE, e);
    if (close != std::u32string_view::npos && close < static_cast<std::size_t>(i))
        return std::nullopt;
    return ToUtf8(t.substr(s, e - s));
}

void UIText::CopyFrom(const stage::Component& source)
{
    Text::CopyFrom(source);
    const auto& s = static_cast<const UIText&>(source);
    altas = s.altas;
}

} // namespace ui
