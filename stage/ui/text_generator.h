#pragma once
// The engine's default text layout: lines, wrapping, alignment and rich-text tags into glyph
// quads of a font's atlas.
//
// Coordinates are pixels in the text rectangle's local space (y up), the rectangle of size
// `generationExtents` placed by `pivot`, as a UI text component hands them. The default rich
// text knows <b>, <i>, <color=#rrggbb[aa]|name>, <size=n> and their closing tags; unknown or
// broken tags stay as text.
#include <string>
#include <string_view>
#include <vector>

#include "stage/ui/font.h"
#include "stage/ui/ui_vertex.h"
#include "util/math.h"

namespace stage {

// 0 upper left ... 8 lower right, row by row.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    Ref<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    Color color{1, 1, 1, 1};
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    float scaleFactor = 1.0f;  // canvas scale: glyphs are rasterised at fontSize * scaleFactor
};

struct UILineInfo {
    int startCharIdx = 0;  // index of the line's first character in the text (UTF-8 byte index)
    int height = 0;
    float topY = 0;
};

struct UICharInfo {
    Vector2 cursorPos;  // pen position of the character's left edge on its baseline
    float charWidth = 0;
};

class TextGenerator {
public:
    // Lays out `text`; false when the settings have no usable font. Replaces the previous result.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    // Four vertices per visible glyph (bottom-left, top-left, top-right, bottom-right).
    const std::vector<UIVertex>& verts() const { return vertices; }
    const std::vector<UILineInfo>& lines() const { return lineInfos; }
    const std::vector<UICharInfo>& characters() const { return charInfos; }
    int characterCountVisible() const { return visibleCount; }

    // Size the text wants without wrapping (width) or at the given width (height).
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

private:
    std::vector<UIVertex> vertices;
    std::vector<UILineInfo> lineInfos;
    std::vector<UICharInfo> charInfos;
    int visibleCount = 0;
};

} // namespace stage
