// The markup recogniser and the colour codes, as tables of strings.
#include <gtest/gtest.h>

#include "ui/ui_text.h"

namespace ui {
namespace {

using stage::Color;

// One row of the recogniser's table. The effect is compared as a whole string, so a tag that
// changes anything besides what its row names fails.
struct TagCase {
    const char* text;
    bool recognised;
    int consumed;          // index after the call
    const char* effect;    // what changed: flags, "push", "pop", "" for nothing
};

// Runs ParseSymbol at 0 from a fresh state (one colour already on the stack, so a pop shows).
std::string Effect(const std::u32string& t, int& index, std::vector<Color>& stack, bool& result)
{
    bool endParse = false, bold = false, italic = false, underline = false, strike = false, ignore = false;
    int sub = 0;
    // With one colour to begin with, the size afterwards tells what happened: 2 is a push, 0 a pop
    // and 1 no change.
    stack = {Color{0, 0, 1, 1}};
    // Parsing starts at 0, so the 0 expected for text that is not a tag shows that a rejection
    // leaves the index where it was.
    index = 0;
    result = UIText::ParseSymbol(t, index, Color{1, 1, 1, 0.5f}, stack, endParse, sub, bold, italic, underline,
                                 strike, ignore);
    // Each change adds a word and a blank in this fixed order, and the last blank is dropped at
    // the end. For [sub] the text grows to "sub1 " and is returned as "sub1".
    std::string e;
    if (endParse) e += "end ";
    if (bold) e += "b ";
    if (italic) e += "i ";
    if (underline) e += "u ";
    if (strike) e += "s ";
    if (ignore) e += "c ";
    if (sub) e += "sub" + std::to_string(sub) + " ";
    if (stack.size() == 2) e += "push ";
    if (stack.empty()) e += "pop ";
    // pop_back on an empty string is undefined, and a tag without effect leaves it empty.
    if (!e.empty()) e.pop_back();
    return e;
}

// Closing tags show no effect here because Effect starts with the flags cleared; the next test
// starts with them set.
TEST(MarkupTest, TagsAreRecognisedByTheirLengthStepsAndEverythingElseIsText)
{
    // Two hex digits in brackets are consumed without any effect, and an unclosed [url= swallows
    // the text to its end. A colour must match its own re-encoding, ignoring case: 12345G decodes
    // its G as 15, comes back as 12345F and is rejected, while 12345f passes.
    const TagCase cases[] = {
        {"[b]x", true, 3, "b"},       {"[i]", true, 3, "i"},      {"[u]", true, 3, "u"},
        {"[s]", true, 3, "s"},        {"[c]", true, 3, "c"},      {"[-]", true, 3, "pop"},
        {"[/b]", true, 4, ""},        {"[/u]", true, 4, ""},      {"[ff]", true, 4, ""},
        {"[0A]", true, 4, ""},        {"[sub]", true, 5, "sub1"}, {"[sup]", true, 5, "sub2"},
        {"[end]", true, 5, "end"},    {"[/sub]", true, 6, ""},    {"[/sup]", true, 6, ""},
        {"[/url]", true, 6, ""},      {"[url=a]b", true, 7, ""},  {"[url=abc", true, 8, ""},
        {"[url=]", true, 6, ""},      {"[ff0000]red", true, 8, "push"},
        {"[aBcDeF]", true, 8, "push"}, {"[ff000080]", true, 10, "push"},
        // not tags
        {"[B]", false, 0, ""},        {"[x]", false, 0, ""},      {"[fg]", false, 0, ""},
        {"[/x]", false, 0, ""},       {"[SUB]", false, 0, ""},    {"[bold]", false, 0, ""},
        {"[12345G]", false, 0, ""},   {"[ff00zz]", false, 0, ""}, {"[ff0000", false, 0, ""},
        {"b]", false, 0, ""},         {"[b", false, 0, ""},       {"[", false, 0, ""},
        {"[ff00000]", false, 0, ""},  {"[ff0000zz]", false, 0, ""}, {"[/URL]", false, 0, ""},
        // The six-digit form that fails its re-encoding is not retried as eight digits.
        {"[12345G]0]", false, 0, ""},
        {"[12345F]", true, 8, "push"}, {"[12345f]", true, 8, "push"},
    };
    for (const TagCase& c : cases) {
        // The expected indices count code points, not bytes.
        const std::u32string t = UIText::ToCodePoints(c.text);
        int index = -1;
        bool result = false;
        std::vector<Color> stack;
        const std::string effect = Effect(t, index, stack, result);
        EXPECT_EQ(result, c.recognised) << c.text;
        EXPECT_EQ(index, c.consumed) << c.text;
        EXPECT_EQ(effect, c.effect) << c.text;
    }
}

// The flags start set and sub starts at 2, so that each closing tag has something to clear.
TEST(MarkupTest, ColourTagsTakeTheComponentAlphaOrTheirOwnAndClosingTagsClearFlags)
{
    std::vector<Color> stack;
    bool endParse = false, bold = true, italic = true, underline = true, strike = true, ignore = true;
    int sub = 2;
    // Each call parses from index 0, but the stack and flags are captured by reference and carry
    // over, so the order of the calls below matters.
    auto run = [&](const char* s) {
        const std::u32string t = UIText::ToCodePoints(s);
        int i = 0;
        return UIText::ParseSymbol(t, i, Color{1, 1, 1, 0.5f}, stack, endParse, sub, bold, italic, underline,
                                   strike, ignore);
    };
    // Six digits carry no alpha, so the 0.5 comes from the component colour passed in. The green
    // digits 80 are 128, giving 128/255.
    ASSERT_TRUE(run("[ff8000]"));
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_FLOAT_EQ(stack[0].r, 1.0f);
    EXPECT_NEAR(stack[0].g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(stack[0].b, 0.0f);
    EXPECT_FLOAT_EQ(stack[0].a, 0.5f);
    // The second colour goes on top of the first, hence index 1, and its last two digits, 40, give
    // an alpha of 64/255.
    ASSERT_TRUE(run("[00ff0040]"));
    EXPECT_NEAR(stack[1].a, 64 / 255.0f, 1e-6);
    for (const char* close : {"[/b]", "[/i]", "[/u]", "[/s]", "[/c]", "[/sub]"})
        ASSERT_TRUE(run(close)) << close;
    EXPECT_FALSE(bold || italic || underline || strike || ignore);
    // The value 2 is what [sup] sets, so [/sub] ends either kind.
    EXPECT_EQ(sub, 0);
    // Two colours are on the stack, so the third pop finds none and is still recognised as a tag.
    ASSERT_TRUE(run("[-]"));
    ASSERT_TRUE(run("[-]"));
    ASSERT_TRUE(run("[-]"));  // an empty stack stays empty
    EXPECT_TRUE(stack.empty());
}

TEST(MarkupTest, ColourCodeFunctionsFollowTheirTable)
{
    EXPECT_TRUE(UIText::IsHex('0') && UIText::IsHex('f') && UIText::IsHex('F'));
    EXPECT_FALSE(UIText::IsHex('g') || UIText::IsHex('G') || UIText::IsHex(U'中'));
    // Anything that is not a hex digit yields 15 instead of an error, so the result alone cannot
    // tell g from F.
    const std::pair<char32_t, int> digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', 15}, {U'中', 15}};
    for (auto [ch, v] : digits)
        EXPECT_EQ(UIText::HexToDecimal(ch), v);
    const Color c = UIText::ParseColor32(U"12ab34CD", 0);
    // Red sits in the highest byte and alpha in the lowest.
    EXPECT_EQ(UIText::ColorToInt(c), static_cast<std::int32_t>(0x12AB34CDu));
    EXPECT_EQ(UIText::EncodeColor32(c), "12AB34CD");
    EXPECT_EQ(UIText::EncodeColor24(c), "12AB34");
    // The second argument is the index of the first digit, here skipping the x; the six-digit form
    // yields an alpha of 1.
    EXPECT_FLOAT_EQ(UIText::ParseColor24(U"x123456", 1).a, 1.0f);
    EXPECT_EQ(UIText::EncodeColor24(UIText::ParseColor24(U"x123456", 1)), "123456");
    // The shorter encoders keep only the low bits: 0x1FF loses its leading 1 and 0x7ABCDEF its 7.
    // Small values are padded with zeros to the full width.
    EXPECT_EQ(UIText::DecimalToHex8(0x1FF), "FF");
    EXPECT_EQ(UIText::DecimalToHex24(0x7ABCDEF), "ABCDEF");
    EXPECT_EQ(UIText::DecimalToHex32(-1), "FFFFFFFF");
    EXPECT_EQ(UIText::DecimalToHex32(10), "0000000A");
    // Full red sets the top bit, so the signed result is negative and the expected value needs the
    // cast.
    EXPECT_EQ(UIText::ColorToInt(Color{1, 0, 0, 1}), static_cast<std::int32_t>(0xFF0000FFu));
    // The non-hex character decodes as 15 and re-encodes as F.
    EXPECT_EQ(UIText::EncodeColor24(UIText::ParseColor24(U"12345G", 0)), "12345F");
    // Offsets past the end read nothing.
    EXPECT_FLOAT_EQ(UIText::ParseColor24(U"12", 0).r, 1.0f);
}

TEST(MarkupTest, TextConvertsToCodePointsAndBack)
{
    // One, three and four UTF-8 bytes become three code points, and the emoji takes a single
    // char32_t.
    const std::string s = "a中😀";
    const std::u32string cp = UIText::ToCodePoints(s);
    ASSERT_EQ(cp.size(), 3u);
    EXPECT_EQ(UIText::ToUtf8(cp), s);
    // A byte that cannot begin a UTF-8 sequence becomes one replacement character, so it is not
    // dropped.
    EXPECT_EQ(UIText::ToCodePoints("\xff"), std::u32string(1, 0xFFFD));
}

} // namespace
} // namespace ui
