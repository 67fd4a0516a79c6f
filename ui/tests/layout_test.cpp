// The rich text's layout: lines, measures, wrapping and truncation, pictures, hit tests and the
// rebuild cycle with its deferred picture copies, on the real font and frame loop.
#include "ui/tests/rich_text_fixture.h"

#include <algorithm>

namespace ui {
namespace {

using stage::Color;
using stage::HorizontalWrapMode;
using stage::TextAnchor;
using stage::VerticalWrapMode;

class LayoutTest : public testing::RichTextTest {};

TEST_F(LayoutTest, ALineFeedEndsTheOnlyLineAndAnEmptyTextMeasuresTheFirstBaseline)
{
    text->SetText("abc\n");
    text->ProcessText();
    ASSERT_EQ(text->lineList.size(), 1u);
    EXPECT_EQ(text->lineList[0].size(), 3u);
    EXPECT_EQ(text->renderWidth, 0.0f);
    EXPECT_EQ(text->width, 200.0f);  // wrapping: the rectangle's width
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->ProcessText();
    EXPECT_EQ(text->width, 0.0f);
    EXPECT_EQ(text->height, 24.0f * 2);  // the second baseline was reached

    text->SetText("");
    text->ProcessText();
    EXPECT_TRUE(text->lineList.empty());
    EXPECT_EQ(text->height, 24.0f);
    EXPECT_EQ(text->renderWidth, 0.0f);
    EXPECT_EQ(text->preferredHeight(), 24.0f);
}

TEST_F(LayoutTest, ATabBreaksTheLineAndACarriageReturnIsAGlyph)
{
    text->SetText("a\tb\rc");
    text->ProcessText();
    ASSERT_EQ(text->lineList.size(), 2u);
    ASSERT_EQ(text->lineList[1].size(), 3u);
    EXPECT_EQ(text->lineList[1][1].index, 3);  // the carriage return
    EXPECT_EQ(text->renderWidth, text->width);
}

TEST_F(LayoutTest, EndDrawsTheRestLiterallyInTheStyleBeforeIt)
{
    text->SetText("[ff0000][end][b]x");
    text->ProcessText();
    const auto items = Items();
    ASSERT_EQ(items.size(), 4u);  // "[b]x"
    EXPECT_EQ(items[0].index, 13);
    for (const auto& it : items)
        EXPECT_EQ(it.verts[0].color, (stage::Color32{255, 0, 0, 255}));
    // Without rich text every bracket is a character.
    text->SetSupportRichText(false);
    text->ProcessText();
    EXPECT_EQ(Items().size(), 17u);
}

TEST_F(LayoutTest, ColoursNestAndPopBackToTheComponentColourWithItsAlpha)
{
    text->SetColor(Color{1, 1, 1, 0.5f});
    text->SetText("a[ff0000]b[00ff00ff]c[-]d[-]e[-]f");
    text->ProcessText();
    const auto items = Items();
    ASSERT_EQ(items.size(), 6u);
    const stage::Color32 expected[] = {{255, 255, 255, 128}, {255, 0, 0, 128}, {0, 255, 0, 255},
                                       {255, 0, 0, 128},     {255, 255, 255, 128}, {255, 255, 255, 128}};
    for (std::size_t k = 0; k < items.size(); ++k)
        for (const auto& v : items[k].verts)
            EXPECT_EQ(v.color, expected[k]) << k;
}

TEST_F(LayoutTest, AGlyphWiderThanTheRectangleIsPrecededByAnEmptyLine)
{
    Place(10, 10, 5, 120);
    text->SetText("W");
    text->ProcessText();
    ASSERT_EQ(text->lineList.size(), 2u);
    EXPECT_TRUE(text->lineList[0].empty());
    EXPECT_EQ(text->lineList[1].size(), 1u);
}

TEST_F(LayoutTest, WrappingBreaksBeforeTheGlyphThatDoesNotFitAndTruncationStopsTheScan)
{
    Place(10, 10, 60, 1000);
    text->SetText("aaaaaaaaaaaa");
    text->ProcessText();
    ASSERT_GT(text->lineList.size(), 2u);
    for (std::size_t k = 0; k < text->lineList.size(); ++k) {
        const auto& line = text->lineList[k];
        ASSERT_FALSE(line.empty());
        const auto& last = line.back();
        // Each line's last glyph starts within the width (pen positions are whole pixels).
        EXPECT_LE(last.x - 10, 60.0f);
    }
    // Truncation at a height of two lines: the third line break stops the layout.
    Place(10, 10, 60, 50);
    text->ProcessText();
    EXPECT_EQ(text->lineList.size(), 2u);
    EXPECT_EQ(text->height, 48.0f);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    text->ProcessText();
    EXPECT_GT(text->lineList.size(), 2u);
}

TEST_F(LayoutTest, AltasNamesMatchInListOrderAndATallPictureLowersItsWholeLine)
{
    MakeAltas({{"ab", 20, 20, Color{1, 0, 0, 1}}, {"abc", 30, 30, Color{0, 1, 0, 1}}, {"#9", 40, 40, Color{0, 0, 1, 1}}});
    text->SetText("abc");
    text->ProcessText();
    auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].font);
    EXPECT_EQ(items[0].index, 1);
    EXPECT_EQ(items[0].width, 20.0f);
    EXPECT_TRUE(items[1].font);
    EXPECT_EQ(items[1].index, 2);

    text->SetText("x#9y\nz");
    text->ProcessText();
    ASSERT_EQ(text->lineList.size(), 2u);
    for (const auto& it : text->lineList[0])
        EXPECT_EQ(it.yOffset, 16.0f);
    EXPECT_EQ(text->lineList[1][0].yOffset, 0.0f);
    EXPECT_EQ(text->height, 24.0f * 2 + 16);
    ASSERT_EQ(text->textures.size(), 1u);
    // The picture's origin sits on the lowered baseline: top 120, baseline 24 + 16 below it.
    EXPECT_EQ(text->textures[0].y, 120.0f - 24 - 16);
    // The next line starts 16 lower than without the picture.
    const float zWithPicture = text->lineList[1][0].y;
    text->SetText("xy\nz");
    text->ProcessText();
    EXPECT_EQ(text->lineList[1][0].y, zWithPicture + 16);
}

TEST_F(LayoutTest, ANameWhoseEntryIsGoneDrawsItsFirstCharacterWithTheLastIndex)
{
    UITextAltas* a = MakeAltas({{"xyz", 20, 20, Color{1, 0, 0, 1}}});
    a->GetMatchNames();
    stage::DestroyImmediate(a->_altas[0]->scenode());
    text->SetText("xyz!");
    text->ProcessText();
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].font);
    EXPECT_EQ(items[0].index, 2);
    EXPECT_EQ(items[1].index, 3);
}

TEST_F(LayoutTest, UnderlineAndStrikeTogetherDrawOneLineQuadWithItsIntegerHalfHeight)
{
    text->SetText("[u][s]a[/u]b[/s]c");
    text->ProcessText();
    const auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].hasEffects);
    EXPECT_TRUE(items[1].hasEffects);
    EXPECT_FALSE(items[2].hasEffects);
    stage::CharacterInfo under, dash, a;
    text->GetCharInfo(U'_', stage::FontStyle::Normal, under);
    text->GetCharInfo(U'-', stage::FontStyle::Normal, dash);
    text->GetCharInfo(U'a', stage::FontStyle::Normal, a);
    const auto& e = items[0].effects;
    EXPECT_EQ(e[0].position.x - items[0].x, static_cast<float>(under.minX));
    EXPECT_EQ(e[0].position.y - items[0].y, static_cast<float>(under.minY));
    EXPECT_EQ(e[1].position.x - e[0].position.x, static_cast<float>(a.advance));
    EXPECT_EQ(e[3].position.y - e[0].position.y, static_cast<float>(under.glyphHeight() / 2));
    // The strike-only glyph uses the dash.
    EXPECT_EQ(items[1].effects[0].position.y - items[1].y, static_cast<float>(dash.minY));
    // Mesh: three glyph quads and two line quads.
    const stage::VertexHelper& vh = text->UpdateMesh();
    EXPECT_EQ(vh.currentVertCount(), 5 * 4);
    EXPECT_EQ(vh.vertices[4].position, e[0].position);
}

TEST_F(LayoutTest, AlignmentPlacesLinesByTheRectangleAndItsPivot)
{
    text->SetText("ab\nabcd");
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    struct Case { TextAnchor anchor; float firstLineX; float firstBaselineY; };
    const float H = 120, W = 200, height = 48;
    // Widths from the layout: the second line's last glyph start plus its advance.
    text->ProcessText();
    stage::CharacterInfo ci;
    float line0 = 0;
    for (char c : std::string("ab")) {
        text->GetCharInfo(static_cast<char32_t>(c), stage::FontStyle::Normal, ci);
        line0 += static_cast<float>(ci.advance);
    }
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, H - 24},
        {TextAnchor::MiddleCenter, (W - line0) * 0.5f, H - 24 - (H - height) * 0.5f},
        {TextAnchor::LowerRight, W - line0, H - 24 - (H - height)},
    };
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        text->ProcessText();
        EXPECT_FLOAT_EQ(text->lineList[0][0].x, c.firstLineX) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(text->lineList[0][0].y, c.firstBaselineY) << static_cast<int>(c.anchor);
    }
    // A centred pivot moves the local origin to the middle: the same placement shifted by half.
    static_cast<stage::UIRect*>(node->transform())->SetPivot({0.5f, 0.5f});
    text->SetAlignment(TextAnchor::UpperLeft);
    text->ProcessText();
    EXPECT_FLOAT_EQ(text->lineList[0][0].x, -W / 2);
    EXPECT_FLOAT_EQ(text->lineList[0][0].y, H / 2 - 24);
}

TEST_F(LayoutTest, GetExactCharacterIndexAnswersForPointsInsideGlyphBoxes)
{
    text->SetText("[b]ab[/b]\n[ff0000]c");
    text->ProcessText();
    const auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    for (const auto& it : items) {
        EXPECT_EQ(text->GetExactCharacterIndex({it.x + it.width / 2, it.y + it.height / 2, 0}), it.index);
        EXPECT_EQ(text->GetExactCharacterIndex({it.x, it.y, 0}), it.index);  // the box starts at the pen
    }
    EXPECT_EQ(items[0].index, 3);
    EXPECT_EQ(items[2].index, 18);
    EXPECT_EQ(text->GetExactCharacterIndex({-5, -5, 0}), -1);
    EXPECT_EQ(text->GetExactCharacterIndex({199, 2, 0}), -1);
}

TEST_F(LayoutTest, OneMarkupChangeMovesOnlyWhatFollowsItOnItsLine)
{
    text->SetText("ab[b]cd[/b]ef\ngh");
    text->ProcessText();
    const auto before = Items();
    text->SetText("ab[b]cd[/b]e[ff0000]f[-]\ngh");  // only a colour added
    text->ProcessText();
    const auto colourOnly = Items();
    ASSERT_EQ(before.size(), colourOnly.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(before[k].x, colourOnly[k].x);
        EXPECT_EQ(before[k].y, colourOnly[k].y);
        EXPECT_EQ(before[k].verts[0].color == colourOnly[k].verts[0].color, k != 5) << k;
    }
    text->SetText("ab[b]cd[/b]ef\ngh");
    text->ProcessText();
    text->SetText("ab[b]cdd[/b]ef\ngh");  // one more bold glyph
    text->ProcessText();
    const auto longer = Items();
    ASSERT_EQ(longer.size(), before.size() + 1);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(longer[k].x, before[k].x) << k;
    EXPECT_GT(longer[5].x, before[4].x);           // e moved right
    EXPECT_EQ(longer[7].x, before[6].x);           // the next line did not move
    EXPECT_EQ(longer[7].y, before[6].y);
}

TEST_F(LayoutTest, TheRebuildSchedulesLateProcessWhichCopiesThePicturesOnce)
{
    MakeAltas({{"@1", 30, 40, Color{1, 0, 0, 1}}});
    text->SetText("a@1b@1");
    text->UpdateMesh();
    EXPECT_TRUE(text->needRebuildTexture);
    EXPECT_TRUE(text->IsInvoking("LateProcess"));
    EXPECT_EQ(node->transform()->childCount(), 0u);
    Frames(1);
    EXPECT_FALSE(text->needRebuildTexture);
    ASSERT_EQ(node->transform()->childCount(), 2u);
    const auto* first = node->transform()->GetChild(0);
    EXPECT_TRUE(first->scenode()->activeSelf());
    EXPECT_EQ(first->localPosition().x, text->textures[0].x);
    EXPECT_EQ(first->localPosition().y, text->textures[0].y);
    // A second rebuild replaces the copies; a direct ProcessText schedules nothing.
    text->SetText("@1");
    text->UpdateMesh();
    text->UpdateMesh();  // not dirty: no second schedule
    Frames(1);
    EXPECT_EQ(node->transform()->childCount(), 1u);
    text->ProcessText();
    EXPECT_FALSE(text->IsInvoking("LateProcess"));
    // Deactivating the object keeps the copies; disabling the component removes them.
    node->SetActive(false);
    node->SetActive(true);
    EXPECT_EQ(node->transform()->childCount(), 1u);
    text->SetEnabled(false);
    EXPECT_EQ(node->transform()->childCount(), 0u);
}

TEST_F(LayoutTest, AMeshRequestWhileARebuildRunsIsRememberedAndAnsweredByTheNextLayout)
{
    text->SetText("xy");
    // A rebuild asked for while one runs (the font's atlas rebuilt by a glyph request) adds
    // nothing itself and marks the text for one more layout run.
    text->isBuilding = true;
    text->SetVerticesDirty();
    EXPECT_EQ(text->UpdateMesh().currentVertCount(), 0);
    EXPECT_TRUE(text->needRebuildText);
    text->isBuilding = false;
    text->SetVerticesDirty();
    EXPECT_EQ(text->UpdateMesh().currentVertCount(), 8);
    EXPECT_FALSE(text->needRebuildText);
    EXPECT_FALSE(text->isBuilding);
}

} // namespace
} // namespace ui
