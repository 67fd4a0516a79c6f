// Fonts against FreeType's own answers: the same face loaded directly, the same size, the
// style synthesised by FreeType's own routines, compared with what the atlas holds.
#include "stage/ui/font.h"

#include "stage/engine_log.h"
#include "stage/ui/utf8.h"
#include "stage/material.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace stage {
namespace {

// Compares the glyphs a Font hands out with glyphs FreeType renders from the same font file, and
// checks how the atlas grows, is rebuilt and notifies its listeners. The central path is
// ExpectMatchesReference: it requests a character, reads back its CharacterInfo, renders the same
// character through Reference, then compares metrics, UV extents and coverage pixel by pixel. A
// character has to be requested at a given size and style before its info can be read. The texture
// is fetched again after a request, because a request may enlarge it and so change the UVs.
std::string Utf8(char32_t c)
{
    std::string s;
    stage::AppendUtf8(s, c);
    return s;
}

// Builds a string of consecutive code points, a cheap source of many distinct glyphs that each
// need their own place in the atlas. CjkRun(0x4E00, 200) covers U+4E00 to U+4EC7.
std::string CjkRun(char32_t first, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += Utf8(first + static_cast<char32_t>(i));
    return s;
}

const char* const kFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// The reference: FreeType driven directly, as a program using it would.
class Reference {
public:
    Reference()
    {
        std::ifstream in(kFontPath, std::ios::binary);
        in.seekg(0, std::ios::end);
        bytes.resize(static_cast<std::size_t>(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        FT_Init_FreeType(&lib);
        // FreeType does not copy the buffer, so bytes must stay alive and must not be resized
        // while face is open. The destructor body closes the face before the member vector is
        // destroyed. Index 0 picks the first face of the collection.
        FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    }
    ~Reference()
    {
        // The face goes first: FT_Done_FreeType also destroys faces still open in the library, so
        // the reverse order would release this one twice.
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    // Loads and renders; leaves the result in face->glyph.
    FT_GlyphSlot Render(char32_t ch, int size, FontStyle style)
    {
        // A width of 0 means "same as the height". The size is set on every call because one face
        // serves all sizes in turn.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        // FT_LOAD_NO_BITMAP skips embedded bitmaps, so the slot holds an outline that can be
        // slanted and emboldened. Both steps must come before FT_Render_Glyph, which turns the
        // outline into pixels. The slot belongs to the face and is overwritten by the next load,
        // so a returned slot is good only until the next Render.
        EXPECT_EQ(FT_Load_Char(face, ch, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
        if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic)
            FT_GlyphSlot_Oblique(face->glyph);
        if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic)
            FT_GlyphSlot_Embolden(face->glyph);
        EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        return face->glyph;
    }
    std::vector<std::uint8_t> bytes;
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
};

class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        font = Font::FromFile(kFontPath, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use font
        // without checking it.
        ASSERT_TRUE(font) << error;
    }
    // Alpha of the atlas at picture pixel (col, row), row 0 the top of the glyph.
    std::uint8_t AtlasAlpha(const CharacterInfo& info, int col, int row)
    {
        Ref<Texture2D> tex = font->texture();
        // Turns the top-left UV back into a pixel position. Adding 0.5 before the cast rounds to
        // nearest, since the float product may fall just short of a whole number. V runs upwards
        // while rows count downwards, hence 1 - v: with a height of 256 and v = 0.75 the glyph's
        // top row is 64.
        int x = static_cast<int>(info.uvTopLeft.x * static_cast<float>(tex->width()) + 0.5f) + col;
        int y = static_cast<int>((1.0f - info.uvTopLeft.y) * static_cast<float>(tex->height()) + 0.5f) + row;
        std::uint32_t rgba = tex->GetPixelRGBA(x, y);
        // Alpha sits in the lowest byte, so the shift by 8 leaves the three colour channels.
        EXPECT_EQ(rgba >> 8, 0xFFFFFFu); // white everywhere, coverage in alpha
        return static_cast<std::uint8_t>(rgba & 0xFF);
    }
    // The glyph's metrics and picture equal FreeType's.
    void ExpectMatchesReference(Reference& ref, char32_t ch, int size, FontStyle style)
    {
        SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(ch)) + " size " + std::to_string(size) +
                     " style " + std::to_string(static_cast<int>(style)));
        font->RequestCharactersInTexture(Utf8(ch), size, style);
        CharacterInfo info;
        // A failed ASSERT leaves only this helper; the caller's loop goes on with its next
        // combination.
        ASSERT_TRUE(font->GetCharacterInfo(ch, info, size, style));
        FT_GlyphSlot slot = ref.Render(ch, size, style);
        EXPECT_EQ(info.index, ch);
        EXPECT_EQ(info.size, size);
        EXPECT_EQ(info.style, style);
        EXPECT_EQ(info.minX, slot->bitmap_left);
        EXPECT_EQ(info.maxX, slot->bitmap_left + static_cast<int>(slot->bitmap.width));
        EXPECT_EQ(info.maxY, slot->bitmap_top);
        // bitmap_top is the height of the top row above the baseline, so subtracting the rows
        // gives the bottom edge. A top of 10 with 14 rows gives -4, a glyph reaching below the
        // baseline.
        EXPECT_EQ(info.minY, slot->bitmap_top - static_cast<int>(slot->bitmap.rows));
        // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest pixel: 600 (9.375
        // pixels) gives 632 >> 6 = 9, while 608 (9.5) gives 10.
        EXPECT_EQ(info.advance, static_cast<int>((slot->advance.x + 32) >> 6));
        Ref<Texture2D> tex = font->texture();
        float du = static_cast<float>(slot->bitmap.width) / static_cast<float>(tex->width());
        float dv = static_cast<float>(slot->bitmap.rows) / static_cast<float>(tex->height());
        EXPECT_NEAR(info.uvTopRight.x - info.uvTopLeft.x, du, 1e-6);
        EXPECT_NEAR(info.uvTopLeft.y - info.uvBottomLeft.y, dv, 1e-6);
        EXPECT_EQ(info.uvBottomRight.y, info.uvBottomLeft.y);
        EXPECT_EQ(info.uvTopRight.x, info.uvBottomRight.x);
        // Mismatches are counted so that a wrong picture reports one total instead of a failure
        // per pixel. Rows in the FreeType buffer start pitch bytes apart, which need not equal the
        // width.
        int differing = 0;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned col = 0; col < slot->bitmap.width; ++col)
                differing += AtlasAlpha(info, static_cast<int>(col), static_cast<int>(row)) !=
                             slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col];
        EXPECT_EQ(differing, 0);
    }
    Ref<Font> font;
};

// All 8 × 4 × 4 = 128 combinations go through one Font, so the same character must be kept apart
// by size and style.
TEST_F(FontTest, GlyphMetricsAndPicturesEqualFreeTypesOwnForCharactersSizesAndStyles)
{
    Reference ref;
    const char32_t chars[] = {U'A', U'g', U'W', U'.', U'中', U'文', U'鬱', U'é'};
    const int sizes[] = {9, 14, 32, 57};
    const FontStyle styles[] = {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic};
    for (char32_t ch : chars)
        for (int size : sizes)
            for (FontStyle style : styles)
                ExpectMatchesReference(ref, ch, size, style);
}

TEST_F(FontTest, BoldIsWiderAndItalicLeansWithoutChangingTheAdvance)
{
    font->RequestCharactersInTexture("H", 40, FontStyle::Normal);
    font->RequestCharactersInTexture("H", 40, FontStyle::Bold);
    font->RequestCharactersInTexture("H", 40, FontStyle::Italic);
    CharacterInfo normal, bold, italic;
    ASSERT_TRUE(font->GetCharacterInfo(U'H', normal, 40, FontStyle::Normal));
    ASSERT_TRUE(font->GetCharacterInfo(U'H', bold, 40, FontStyle::Bold));
    ASSERT_TRUE(font->GetCharacterInfo(U'H', italic, 40, FontStyle::Italic));
    EXPECT_GT(bold.glyphWidth(), normal.glyphWidth());
    EXPECT_GT(bold.advance, normal.advance);
    EXPECT_GT(italic.glyphWidth(), normal.glyphWidth());
    EXPECT_EQ(italic.advance, normal.advance);
}

TEST_F(FontTest, SpacesHaveAnAdvanceAndNoPictureAndUnknownCharactersAnswerMissing)
{
    // After the space come the four bytes of U+1F600, then 0xFF, which never occurs in valid
    // UTF-8, and 0xC3, a lead byte cut off by the end of the string. The request has to get past
    // all of them.
    font->RequestCharactersInTexture(" \xF0\x9F\x98\x80\xFF\xC3", 20);
    CharacterInfo space;
    ASSERT_TRUE(font->GetCharacterInfo(U' ', space, 20));
    EXPECT_GT(space.advance, 0);
    EXPECT_EQ(space.glyphWidth(), 0);
    CharacterInfo info;
    EXPECT_FALSE(font->HasCharacter(U'\U0001F600'));
    EXPECT_FALSE(font->GetCharacterInfo(U'\U0001F600', info, 20));
    EXPECT_FALSE(font->GetCharacterInfo(U'x', info, 20)); // never requested
    // Sizes of zero and below must be tolerated and must leave no entry behind.
    font->RequestCharactersInTexture("x", 0);
    font->RequestCharactersInTexture("x", -5);
    EXPECT_FALSE(font->GetCharacterInfo(U'x', info, 0));
}

TEST_F(FontTest, LineMetricsComeFromTheFaceAtThatSize)
{
    Reference ref;
    for (int size : {10, 24, 64}) {
        FT_Set_Pixel_Sizes(ref.face, 0, static_cast<FT_UInt>(size));
        // Face metrics are in 1/64 pixel too, so >> 6 gives whole pixels. The descender lies below
        // the baseline and stays negative: -320 becomes -5.
        EXPECT_EQ(font->LineHeight(size), ref.face->size->metrics.height >> 6);
        EXPECT_EQ(font->Ascent(size), ref.face->size->metrics.ascender >> 6);
        EXPECT_EQ(font->Descent(size), ref.face->size->metrics.descender >> 6);
        EXPECT_LT(font->Descent(size), 0);
    }
}

TEST_F(FontTest, TheAtlasGrowsByDoublingKeepsGlyphsAndTellsListeners)
{
    int told = 0;
    font->AddTextureRebuiltListener([&](Font&) { ++told; });
    EXPECT_EQ(font->texture()->width(), 256);
    font->RequestCharactersInTexture("A", 30);
    CharacterInfo before;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', before, 30));
    // The glyph's top row in pixels, taken while the atlas is still 256 high. Growth must keep
    // this row although the UV changes: row 10 is v = 1 - 10/256 now and 1 - 10/512 once the
    // height has doubled.
    int topRowBefore = static_cast<int>((1.0f - before.uvTopLeft.y) * 256.0f + 0.5f);
    font->RequestCharactersInTexture(CjkRun(0x4E00, 200), 30);
    Ref<Texture2D> tex = font->texture();
    EXPECT_GT(tex->width(), 256);
    // n & (n - 1) is zero only for a power of two: 512 & 511 is 0, but 768 & 767 is 512.
    EXPECT_EQ(tex->width() & (tex->width() - 1), 0);
    EXPECT_EQ(tex->height() & (tex->height() - 1), 0);
    EXPECT_GE(told, 1);
    CharacterInfo after;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', after, 30));
    // Same pixels, new UVs against the larger texture.
    EXPECT_EQ(static_cast<int>((1.0f - after.uvTopLeft.y) * static_cast<float>(tex->height()) + 0.5f), topRowBefore);
    EXPECT_EQ(font->material()->GetTexture("_MainTex"), tex);
    EXPECT_EQ(font->material()->shaderName, "UI/Default");
}

TEST_F(FontTest, AFullAtlasIsRebuiltWithTheNewRequestAndListenersRequestAgain)
{
    const int size = 256; // about 16 × 16 pictures fill the largest atlas
    const std::string first = CjkRun(0x4E00, 150);
    const std::string second = CjkRun(0x5000, 150);
    int told = 0;
    std::string wanted = first;
    font->AddTextureRebuiltListener([&](Font& f) {
        ++told;
        f.RequestCharactersInTexture(wanted, size); // a text re-requesting its glyphs
    });
    font->RequestCharactersInTexture(first, size);
    CharacterInfo info;
    ASSERT_TRUE(font->GetCharacterInfo(0x4E00, info, size));
    // Growth during the first request may already have called the listener, so only calls beyond
    // this count show the rebuild.
    int toldBeforeFull = told;
    // This must change before the request below. The listener captures wanted by reference and
    // runs during the rebuild, so with the old value it would ask for the first text again.
    // Together the texts need 300 places where about 256 exist.
    wanted = second;
    font->RequestCharactersInTexture(second, size);
    EXPECT_GT(told, toldBeforeFull);
    EXPECT_LE(font->texture()->width(), Font::MAX_ATLAS_SIZE);
    EXPECT_LE(font->texture()->height(), Font::MAX_ATLAS_SIZE);
    // Every glyph of the new text is there with its picture; the old text was dropped.
    Reference ref;
    for (char32_t ch : {char32_t(0x5000), char32_t(0x5000 + 75), char32_t(0x5000 + 149)})
        ExpectMatchesReference(ref, ch, size, FontStyle::Normal);
    int present = 0;
    for (int i = 0; i < 150; ++i)
        present += font->GetCharacterInfo(0x5000 + static_cast<char32_t>(i), info, size);
    EXPECT_EQ(present, 150);
    EXPECT_FALSE(font->GetCharacterInfo(0x4E00 + 10, info, size));
}

TEST_F(FontTest, TextsThatTogetherOverfillTheAtlasAreToldAgainAndTheThrashingEndsWithAWarning)
{
    stage::EngineLog::SetPrintToStderr(false);
    int warnings = 0;
    int handler = EngineLog::AddLogHandler([&](const std::string& m, const std::string&, LogType t) {
        warnings += t == LogType::Warning && m.find("need more glyphs") != std::string::npos;
    });
    const int size = 1000; // 16 pictures fill the largest atlas
    // Either text fits alone with 10 glyphs, but both need 20 places of 16. Each listener's
    // request can therefore push out the other's glyphs and cause another rebuild, which has to
    // stop after a bounded number of rounds.
    const std::string a = CjkRun(0x4E00, 10), b = CjkRun(0x5000, 10);
    int calls = 0;
    font->AddTextureRebuiltListener([&](Font& f) {
        ++calls;
        f.RequestCharactersInTexture(a, size);
    });
    font->AddTextureRebuiltListener([&](Font& f) {
        ++calls;
        f.RequestCharactersInTexture(b, size);
    });
    font->RequestCharactersInTexture(a, size);
    font->RequestCharactersInTexture(b, size);
    EXPECT_GT(calls, 2);  // told again after their own requests rebuilt it
    EXPECT_LE(calls, 40); // and not forever
    EXPECT_EQ(warnings, 1);
    // The handler captures the local counter by reference, so it is removed before the test
    // returns.
    EngineLog::RemoveLogHandler(handler);
    stage::EngineLog::SetPrintToStderr(true);
}

TEST_F(FontTest, TheDefaultFontRendersChinese)
{
    Ref<Font> def = Font::GetDefault();
    ASSERT_TRUE(def);
    EXPECT_EQ(def, Font::GetDefault());
    def->RequestCharactersInTexture("资源版本", 16);
    CharacterInfo info;
    ASSERT_TRUE(def->GetCharacterInfo(U'资', info, 16));
    EXPECT_GT(info.glyphWidth(), 0);
    // A Chinese character is about as wide as the font size, so at 16 pixels its advance should
    // exceed half of that.
    EXPECT_GT(info.advance, 8);
}

TEST(FontStyleTest, AFaceThatIsBoldItselfIsNotEmboldenedAgain)
{
    const char* const path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::string error;
    Ref<Font> bold = Font::FromFile(path, &error);
    ASSERT_TRUE(bold) << error;
    FT_Library lib;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, path, 0, &face), 0);
    // The test means something only if the face declares itself bold.
    ASSERT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
    FT_Set_Pixel_Sizes(face, 0, 24);
    struct Case {
        FontStyle style;
        bool oblique;
    };
    // The expected glyph is never emboldened here: Bold must equal the plain outline, and
    // BoldAndItalic the outline with only the slant added.
    for (Case c : {Case{FontStyle::Bold, false}, Case{FontStyle::BoldAndItalic, true}}) {
        bold->RequestCharactersInTexture("W", 24, c.style);
        CharacterInfo info;
        ASSERT_TRUE(bold->GetCharacterInfo(U'W', info, 24, c.style));
        ASSERT_EQ(FT_Load_Char(face, U'W', FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP), 0);
        if (c.oblique)
            FT_GlyphSlot_Oblique(face->glyph);
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        EXPECT_EQ(info.glyphWidth(), static_cast<int>(face->glyph->bitmap.width));
        EXPECT_EQ(info.advance, static_cast<int>((face->glyph->advance.x + 32) >> 6));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST(FontLoadTest, BytesThatAreNoFontGiveNoneAndAReason)
{
    std::string error;
    std::vector<std::uint8_t> junk(1000, 0x41);
    EXPECT_FALSE(Font::FromMemory("junk", junk, &error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the next check cannot pass on the message left by the first failure.
    error.clear();
    EXPECT_FALSE(Font::FromFile("/nonexistent/font.ttf", &error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

} // namespace
} // namespace stage
