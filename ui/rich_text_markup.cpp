/*
 * Reads bracket tags out of code-point text and turns them into style state that the caller owns,
 * next to the colour-code and UTF-8 conversions this needs. ParseSymbol keeps nothing between
 * calls: flags, `sub` and the colour stack come in by reference, so one scan must pass the same
 * variables throughout. It tries tags from shortest to longest and leaves the index alone when
 * none fits, so the bracket can be drawn as text. Colour tags are decoded, encoded again and
 * compared with the source, which is how non-hex characters get rejected.
 */
#include "ui/rich_text_markup.h"

#include <cmath>

#include "stage/ui/utf8.h"

namespace ui::markup {

using stage::Color;

namespace {

constexpr float BYTE_SCALE = 0.003921569f;  // 1 / 255 as the colour codes scale a byte

// Lets lower-case colour codes match the encoder's upper-case digits; other characters pass
// unchanged.
char32_t AsciiUpper(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Is `word` (ASCII) at `p` of `text`? The caller has checked the length.
bool At(std::u32string_view text, int p, std::string_view word)
{
    // The sign test comes first because a negative `p` would turn into a huge unsigned value in
    // the cast.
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
    // Has no bounds check: the caller must have found the closing bracket after the 6 or 8 digits.
    for (std::size_t k = 0; k < encoded.size(); ++k)
        if (AsciiUpper(text[static_cast<std::size_t>(p) + k]) != static_cast<char32_t>(encoded[k]))
            return false;
    return true;
}

} // namespace

// ------------------------------------------------------------------------------ colour codes

bool IsHex(char32_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

int HexToDecimal(char32_t ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<int>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<int>(ch - 'a') + 10;
    if (ch >= 'A' && ch <= 'F')
        return static_cast<int>(ch - 'A') + 10;
    // A non-digit thus encodes back as F and differs from its source: "12345G" returns as
    // "12345F", so SameCode refuses it.
    return 15;
}

namespace {
float PairAt(std::u32string_view text, int offset)
{
    const std::size_t o = static_cast<std::size_t>(offset);
    // "80" gives 8 x 16 + 0 = 128, then about 0.50196. The caller guarantees that both characters
    // exist.
    return static_cast<float>(HexToDecimal(text[o]) * 16 + HexToDecimal(text[o + 1])) * BYTE_SCALE;
}
} // namespace

Color ParseColor24(std::u32string_view text, int offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) + 6 > text.size())
        return {1, 1, 1, 1};
    return {PairAt(text, offset), PairAt(text, offset + 2), PairAt(text, offset + 4), 1};
}

Color ParseColor32(std::u32string_view text, int offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) + 8 > text.size())
        return {1, 1, 1, 1};
    return {PairAt(text, offset), PairAt(text, offset + 2), PairAt(text, offset + 4), PairAt(text, offset + 6)};
}

std::int32_t ColorToInt(Color c)
{
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)) & 0xFFu; };
    // Components outside 0 ... 1 wrap into their byte, as the shifted sum of the rounded values does.
    const std::uint32_t v = (byte(c.r) << 24) | (byte(c.g) << 16) | (byte(c.b) << 8) | byte(c.a);
    return static_cast<std::int32_t>(v);
}

std::string EncodeColor24(Color c)
{
    // Shifting by 8 drops alpha: 0xFF8000FF becomes 0xFF8000, written "FF8000".
    return DecimalToHex24(static_cast<std::int32_t>(static_cast<std::uint32_t>(ColorToInt(c)) >> 8));
}

std::string EncodeColor32(Color c) { return DecimalToHex32(ColorToInt(c)); }

namespace {
// The low `digits` hex digits of n, upper case.
std::string Hex(std::uint32_t n, int digits)
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    // Fills from the right, taking four bits a step; higher digits are dropped, so 0x1A2 with two
    // digits gives "A2".
    for (int k = digits - 1; k >= 0; --k, n >>= 4)
        out[static_cast<std::size_t>(k)] = DIGITS[n & 0xF];
    return out;
}
} // namespace

std::string DecimalToHex8(std::int32_t n) { return Hex(static_cast<std::uint32_t>(n), 2); }
std::string DecimalToHex24(std::int32_t n) { return Hex(static_cast<std::uint32_t>(n), 6); }
std::string DecimalToHex32(std::int32_t n) { return Hex(static_cast<std::uint32_t>(n), 8); }

std::u32string ToCodePoints(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out.push_back(stage::NextCodePoint(utf8, i));
    return out;
}

std::size_t EncodeUtf8(char32_t c, char* out)
{
    // Surrogates and values above U+10FFFF have no valid UTF-8 form, so they become the
    // replacement character. This also keeps the result within four bytes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    return stage::EncodeUtf8(c, out);
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    char buf[4];
    for (char32_t c : text)
        out.append(buf, EncodeUtf8(c, buf));
    return out;
}

// ------------------------------------------------------------------------------ markup

bool ParseSymbol(std::u32string_view text, int& index, Color nomalColor, std::vector<Color>& nextColor,
                         bool& endParse, int& sub, bool& bold, bool& italic, bool& underline, bool& strike,
                         bool& ignoreColor)
{
    // Held in 64 bits so that the length comparisons below cannot overflow when `p` is near the
    // int limit.
    const long long L = static_cast<long long>(text.size());
    const int p = index;
    if (p < 0 || L < static_cast<long long>(p) + 3 || text[static_cast<std::size_t>(p)] != '[')
        return false;
    // Unchecked access: each larger offset may be read only after the matching length test below.
    auto ch = [&](int k) { return text[static_cast<std::size_t>(p + k)]; };

    if (ch(2) == ']') {
        bool* flag = nullptr;
        switch (ch(1)) {
        case '-':
            // "[-]" returns to the previous colour; on an empty stack it is still consumed, with
            // no effect.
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
            // Flags don't nest: one "[/b]" ends bold however many "[b]" came before.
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
        // Two hex digits, as in "[7F]", are swallowed without changing colour or alpha.
        if (IsHex(ch(1)) && IsHex(ch(2))) {
            index += 4;
            return true;
        }
    }

    if (L < p + 5)
        return false;
    if (ch(4) == ']') {
        if (At(text, p, "[sub]")) {
            // `sub` holds 1 or 2 for the tag opened last; either closing tag resets it to 0.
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
            // Only raises the flag; LayoutRichText then stops calling this function, so later tags
            // appear as plain text.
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

    // Must precede the colour tests, since "[url=ab]" also has its bracket at offset 7. Without a
    // closing bracket, the rest of the text is consumed.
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
        // Six digits carry no alpha, so the component's own is used; the eight-digit form below
        // keeps the alpha it spells out.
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

} // namespace ui::markup
