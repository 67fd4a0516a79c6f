// The default layout over the real default face: expected positions are computed from the
// font's own glyph metrics.
#include "stage/ui/text_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace stage {
namespace {

// Each test starts with the same font, size 20 and a 400 by 300 rectangle, changes the settings it
// is about and reads the result from gen. The font is shared by the layout and by the helpers, so
// expected numbers come from the metrics the layout itself used.
class TextGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests lay out Latin letters and ideographs, so this face must have both. A machine
        // without the file fails here, before a test body runs.
        font = Font::FromFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        ASSERT_TRUE(font);
        settings.font = font;
        settings.fontSize = 20;
        settings.generationExtents = {400, 300};
        settings.pivot = {0, 1}; // rectangle from (0, 0) right and down: top at y = 0
    }
    // Requests the character before reading it, because metrics exist only for glyphs that are in
    // the atlas at that size and style.
    CharacterInfo Glyph(char32_t ch, int size = 20, FontStyle style = FontStyle::Normal)
    {
        // Encodes one byte below 0x80 and three bytes otherwise, which is right for U+0800 to
        // U+FFFF only. U+4E2D (中) gives E4 B8 AD.
        std::string s;
        if (ch < 0x80)
            s = std::string(1, static_cast<char>(ch));
        else {
            s += static_cast<char>(0xE0 | (ch >> 12));
            s += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (ch & 0x3F));
        }
        font->RequestCharactersInTexture(s, size, style);
        CharacterInfo info;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(font->GetCharacterInfo(ch, info, size, style));
        return info;
    }
    // Sums plain advances, as the layout does: there is no kerning between glyphs.
    float Advance(std::u32string_view chars, int size = 20)
    {
        float x = 0;
        for (char32_t c : chars)
            x += static_cast<float>(Glyph(c, size).advance);
        return x;
    }
    // The starts are byte offsets into the UTF-8 text, not character counts, and cover only the
    // lines that were shown.
    std::vector<int> LineStarts()
    {
        std::vector<int> starts;
        for (const UILineInfo& line : gen.lines())
            starts.push_back(line.startCharIdx);
        return starts;
    }
    Ref<Font> font;
    TextGenerationSettings settings;
    TextGenerator gen;
};

TEST_F(TextGeneratorTest, LinesBreakAtSpacesBetweenCjkCharactersAndInsideTooLongWords)
{
    struct Case {
        const char* name;
        std::string text;
        std::u32string fits; // the text of the first line that must just fit the width
        HorizontalWrapMode wrap;
        std::vector<int> starts;
    };
    // An ideograph is three bytes, so four of them put the next line at 12, and "abc中" ends at
    // byte 6. Tags count in the offsets although they have no width: "<b>aaa</b> " is 3 + 3 + 4 +
    // 1 = 11 bytes. The three spaces at 7 to 9 stay at the end of the first line, so the next one
    // starts at 10.
    const Case cases[] = {
        {"words wrap at the space", "aaa bbb ccc", U"aaa bbb", HorizontalWrapMode::Wrap, {0, 8}},
        {"overflow keeps one line", "aaa bbb ccc", U"aaa bbb", HorizontalWrapMode::Overflow, {0}},
        {"several spaces are dropped at the break", "aaa bbb   ccc", U"aaa bbb", HorizontalWrapMode::Wrap, {0, 10}},
        {"a long word breaks where it passes", "aaaaaaaaaa", U"aaaa", HorizontalWrapMode::Wrap, {0, 4, 8}},
        {"Chinese breaks anywhere", "中文中文中文", U"中文中文", HorizontalWrapMode::Wrap, {0, 12}},
        {"Latin then Chinese breaks before the ideograph", "abc中文字", U"abc中", HorizontalWrapMode::Wrap, {0, 6}},
        {"line breaks always break", "a\nb\n\nc", U"abc", HorizontalWrapMode::Wrap, {0, 2, 4, 5}},
        {"tags take no room", "<b>aaa</b> bbb", U"aaa b", HorizontalWrapMode::Wrap, {0, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.horizontalOverflow = c.wrap;
        // One unit of slack lets the fitting text in, while the next visible glyph has to pass the
        // edge.
        settings.generationExtents = {Advance(c.fits) + 1, 300};
        ASSERT_TRUE(gen.Populate(c.text, settings));
        EXPECT_EQ(LineStarts(), c.starts);
    }
}

// Walks the text with its own pen and compares each quad with the font's metrics. Vertices go
// bottom left, top left, top right, bottom right.
TEST_F(TextGeneratorTest, QuadsFollowTheVertexOrderAndTheGlyphMetrics)
{
    ASSERT_TRUE(gen.Populate("Ag 中", settings));
    EXPECT_EQ(gen.characterCountVisible(), 3); // the space has no picture
    ASSERT_EQ(gen.verts().size(), 12u);
    // The rectangle's top is at y = 0 and y grows upwards, so the first baseline lies one ascent
    // below zero.
    const float baseline = -static_cast<float>(font->Ascent(20));
    float pen = 0;
    int quad = 0;
    for (char32_t ch : std::u32string(U"Ag 中")) {
        CharacterInfo g = Glyph(ch);
        // quad counts pictures and not characters: 中 is the fourth character but the third quad.
        if (ch != U' ') {
            const UIVertex* v = &gen.verts()[static_cast<std::size_t>(quad) * 4];
            EXPECT_FLOAT_EQ(v[0].position.x, pen + static_cast<float>(g.minX));
            EXPECT_FLOAT_EQ(v[0].position.y, baseline + static_cast<float>(g.minY));
            EXPECT_FLOAT_EQ(v[1].position.x, pen + static_cast<float>(g.minX));
            EXPECT_FLOAT_EQ(v[1].position.y, baseline + static_cast<float>(g.maxY));
            EXPECT_FLOAT_EQ(v[2].position.x, pen + static_cast<float>(g.maxX));
            EXPECT_FLOAT_EQ(v[2].position.y, baseline + static_cast<float>(g.maxY));
            EXPECT_FLOAT_EQ(v[3].position.x, pen + static_cast<float>(g.maxX));
            EXPECT_FLOAT_EQ(v[3].position.y, baseline + static_cast<float>(g.minY));
            // Texture coordinates are copied and not computed, so they must match exactly.
            EXPECT_EQ(v[0].uv0.x, g.uvBottomLeft.x);
            EXPECT_EQ(v[0].uv0.y, g.uvBottomLeft.y);
            EXPECT_EQ(v[2].uv0.x, g.uvTopRight.x);
            EXPECT_EQ(v[2].uv0.y, g.uvTopRight.y);
            ++quad;
        }
        // The space moves the pen too, although it has no quad.
        pen += static_cast<float>(g.advance);
    }
    // The character list keeps the space, so 中 is at index 3 and its cursor stands after the
    // advances of "Ag ".
    ASSERT_EQ(gen.characters().size(), 4u);
    EXPECT_FLOAT_EQ(gen.characters()[3].cursorPos.x, Advance(U"Ag "));
    EXPECT_FLOAT_EQ(gen.characters()[3].cursorPos.y, baseline);
}

TEST_F(TextGeneratorTest, AlignmentPlacesTheTextInsideTheRectanglePlacedByPivot)
{
    const float width = 300, height = 200;
    settings.generationExtents = {width, height};
    settings.pivot = {0.5f, 0.5f};
    // A centred pivot puts the rectangle from -150 to 150 across and from 100 down to -100.
    const float left = -width / 2, top = height / 2;
    const CharacterInfo h = Glyph(U'H');
    const float lineHeight = static_cast<float>(font->LineHeight(20));
    const float ascent = static_cast<float>(font->Ascent(20));
    // Anchors run row by row: 5 is column 5 % 3 = 2 and row 5 / 3 = 1, so right and middle.
    for (int anchor = 0; anchor < 9; ++anchor) {
        SCOPED_TRACE("anchor " + std::to_string(anchor));
        settings.textAnchor = static_cast<TextAnchor>(anchor);
        ASSERT_TRUE(gen.Populate("H", settings));
        ASSERT_EQ(gen.verts().size(), 4u);
        // The space left over is taken from the glyph's advance, not from its picture. Only the
        // centred cases are rounded, as in the layout.
        float free = width - static_cast<float>(h.advance);
        float pen = left + (anchor % 3 == 0 ? 0 : anchor % 3 == 1 ? std::round(free / 2) : free);
        float lineTop = top - (anchor / 3 == 0 ? 0 : anchor / 3 == 1 ? std::round((height - lineHeight) / 2) : height - lineHeight);
        EXPECT_FLOAT_EQ(gen.verts()[0].position.x, pen + static_cast<float>(h.minX));
        EXPECT_FLOAT_EQ(gen.verts()[1].position.y, lineTop - ascent + static_cast<float>(h.maxY));
        ASSERT_EQ(gen.lines().size(), 1u);
        EXPECT_FLOAT_EQ(gen.lines()[0].topY, lineTop);
    }
}

TEST_F(TextGeneratorTest, TruncateDropsLinesThatDoNotFitAndOverflowKeepsThem)
{
    const float lineHeight = static_cast<float>(font->LineHeight(20));
    // Room for two lines and 3 units more: a third line would need three full line heights.
    settings.generationExtents = {400, lineHeight * 2 + 3};
    settings.verticalOverflow = VerticalWrapMode::Truncate;
    ASSERT_TRUE(gen.Populate("a\nb\nc", settings));
    EXPECT_EQ(gen.lines().size(), 2u);
    EXPECT_EQ(gen.characterCountVisible(), 2);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    ASSERT_TRUE(gen.Populate("a\nb\nc", settings));
    EXPECT_EQ(gen.lines().size(), 3u);
    EXPECT_EQ(gen.characterCountVisible(), 3);
    EXPECT_FLOAT_EQ(gen.lines()[2].topY, -2 * lineHeight);
    settings.lineSpacing = 1.5f;
    ASSERT_TRUE(gen.Populate("a\nb\nc", settings));
    // The spacing multiplies each step from line to line, so the third line starts 2 * 1.5 = 3
    // line heights down.
    EXPECT_FLOAT_EQ(gen.lines()[2].topY, -2 * lineHeight * 1.5f);
    // Two units short is more than the half pixel of tolerance, so even the first line goes.
    // Populate still succeeds, with nothing visible.
    settings.generationExtents = {400, lineHeight - 2};
    settings.verticalOverflow = VerticalWrapMode::Truncate;
    ASSERT_TRUE(gen.Populate("a", settings));
    EXPECT_EQ(gen.characterCountVisible(), 0);
}

TEST_F(TextGeneratorTest, RichTagsChangeStyleColourAndSizeAndBrokenTagsStayText)
{
    settings.color = {1, 1, 1, 1};
    // The five letters give quads 0 to 4 at four vertices each, so b begins at vertex 4 and e at
    // vertex 16.
    ASSERT_TRUE(gen.Populate("<b>a</b><color=#ff000080>b</color><size=40>c</size><i>d</i><color=lime>e</color>", settings));
    ASSERT_EQ(gen.characterCountVisible(), 5);
    // Vertex 1 is above vertex 0 and vertex 2 is right of vertex 1, so these differences are the
    // quad's height and width.
    auto quadHeight = [&](int q) {
        return gen.verts()[static_cast<std::size_t>(q) * 4 + 1].position.y - gen.verts()[static_cast<std::size_t>(q) * 4].position.y;
    };
    auto quadWidth = [&](int q) {
        return gen.verts()[static_cast<std::size_t>(q) * 4 + 2].position.x - gen.verts()[static_cast<std::size_t>(q) * 4 + 1].position.x;
    };
    EXPECT_FLOAT_EQ(quadWidth(0), static_cast<float>(Glyph(U'a', 20, FontStyle::Bold).glyphWidth()));
    EXPECT_EQ(gen.verts()[0].color, (Color32{255, 255, 255, 255}));
    EXPECT_EQ(gen.verts()[4].color, (Color32{255, 0, 0, 128}));
    EXPECT_FLOAT_EQ(quadHeight(2), static_cast<float>(Glyph(U'c', 40).glyphHeight()));
    EXPECT_FLOAT_EQ(quadWidth(3), static_cast<float>(Glyph(U'd', 20, FontStyle::Italic).glyphWidth()));
    EXPECT_EQ(gen.verts()[16].color, (Color32{0, 255, 0, 255}));

    struct Case {
        std::string text;
        int visible;
    };
    // A rejected tag is drawn letter by letter, and spaces do not count: "<b x>y" has six
    // characters and five pictures. In the nope case the closing tag stays as well, since no
    // colour was opened: 12 + 1 + 8 = 21. An unclosed "<i>" is valid and holds to the end of the
    // text.
    const Case broken[] = {
        {"</b>x", 5},          {"<color=nope>z</color>", 21}, {"<size=0>w", 9},    {"a<b", 3},
        {"<b x>y", 5},         {"<color=#12345>q", 15},       {"<>", 2},           {"<i>unclosed", 8},
        {"</size><size=>", 14},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(gen.Populate(c.text, settings));
        EXPECT_EQ(gen.characterCountVisible(), c.visible);
    }
    settings.richText = false;
    ASSERT_TRUE(gen.Populate("<b>a</b>", settings));
    EXPECT_EQ(gen.characterCountVisible(), 8);
}

TEST_F(TextGeneratorTest, PreferredSizesMeasureTheUnwrappedWidthAndTheWrappedHeight)
{
    const float lineHeight = static_cast<float>(font->LineHeight(20));
    // The widest line is the second one, and its two trailing spaces are not measured.
    EXPECT_FLOAT_EQ(gen.GetPreferredWidth("ab\nabc  ", settings), Advance(U"abc"));
    // Each word gets a line of its own. The height of 10 must have no effect on the preferred
    // height.
    settings.generationExtents = {Advance(U"aaa") + 1, 10};
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaa aaa aaa", settings), 3 * lineHeight);
    settings.lineSpacing = 2;
    // Spacing applies to every line but the last: 2 + 2 + 1 = 5 line heights.
    EXPECT_FLOAT_EQ(gen.GetPreferredHeight("aaa aaa aaa", settings), 5 * lineHeight);
}

TEST_F(TextGeneratorTest, TheCanvasScaleRasterisesLargerAndKeepsLocalSizes)
{
    settings.scaleFactor = 2;
    ASSERT_TRUE(gen.Populate("中", settings));
    ASSERT_EQ(gen.verts().size(), 4u);
    // Size 20 at scale 2 is rasterised at 40 pixels, and the quad is divided by 2 again.
    CharacterInfo big = Glyph(U'中', 40);
    EXPECT_FLOAT_EQ(gen.verts()[2].position.x - gen.verts()[1].position.x, static_cast<float>(big.glyphWidth()) / 2);
}

TEST_F(TextGeneratorTest, NoFontOrOddSettingsGiveNothingOrAnEmptyLayoutWithoutFailing)
{
    TextGenerationSettings none;
    EXPECT_FALSE(gen.Populate("abc", none));
    EXPECT_TRUE(gen.verts().empty());
    // The NaN and the negative extent both become 0, the scale becomes 1, the font size 1 pixel
    // and the spacing 0.
    settings.generationExtents = {std::nanf(""), -5};
    settings.fontSize = 0;
    settings.lineSpacing = std::numeric_limits<float>::infinity();
    settings.scaleFactor = -1;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // The text ends in the first two bytes of a three-byte character, which must not stop the
    // layout.
    EXPECT_TRUE(gen.Populate("abc def\n\xE4\xB8", settings));
    EXPECT_TRUE(gen.Populate("", settings));
    EXPECT_EQ(gen.characterCountVisible(), 0);
}

} // namespace
} // namespace stage
