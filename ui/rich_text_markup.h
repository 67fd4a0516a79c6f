#pragma once
// The rich text's bracket markup and colour codes, apart from the component so that the layout
// can be fuzzed and measured without a scene.
//
// Texts are code points here; `ToCodePoints` turns UTF-8 into them (bad bytes become U+FFFD).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/math.h"

namespace ui::markup {

bool IsHex(char32_t ch);
// "0"-"9", "a"-"f", "A"-"F" give 0 ... 15; any other character gives 15.
int HexToDecimal(char32_t ch);
// Three (four) hex pairs from `offset` on, each pair (high x 16 + low) x 0.003921569; alpha 1
// for the 24-bit form. An offset without room for the digits answers white.
stage::Color ParseColor24(std::u32string_view text, int offset);
stage::Color ParseColor32(std::u32string_view text, int offset);
std::string EncodeColor24(stage::Color c);
std::string EncodeColor32(stage::Color c);
// Components x 255 rounded; red in bits 24-31 ... alpha in 0-7.
std::int32_t ColorToInt(stage::Color c);
std::string DecimalToHex8(std::int32_t n);
std::string DecimalToHex24(std::int32_t n);
std::string DecimalToHex32(std::int32_t n);

// Recognises one tag at `index` of `text` and moves `index` past it (see UIText for the tags).
bool ParseSymbol(std::u32string_view text, int& index, stage::Color nomalColor, std::vector<stage::Color>& nextColor,
                 bool& endParse, int& sub, bool& bold, bool& italic, bool& underline, bool& strike,
                 bool& ignoreColor);

std::u32string ToCodePoints(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);
// One code point as UTF-8 into `out` (room for 4 bytes); returns the byte count.
std::size_t EncodeUtf8(char32_t c, char* out);

} // namespace ui::markup
