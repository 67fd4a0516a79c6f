// Fonts and text layout, each beside its baseline in the same run, as interleaved repetitions
// (median and range reported):
//   1. filling a new font's atlas with 3,500 CJK glyphs (U+4E00 onwards, 16 px) against
//      FreeType's own load-and-render of the same glyphs with a face opened on the same bytes
//      (goal: at most 1.2 x); opening the font or the face is outside the timing on both sides;
//   2. the default layout of 10,000 characters (Latin words, Chinese, a few rich tags; wrapped at
//      600 px, glyphs already in the atlas) against a minimal greedy loop over the same font's
//      glyph table that places quads and breaks at the width (no tags, no alignment).
#include "stage/engine_log.h"
#include "stage/ui/font.h"
#include "stage/ui/text_generator.h"
#include "stage/ui/utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int GLYPHS = 3500;
constexpr int GLYPH_SIZE = 16;

std::vector<std::uint8_t> ReadFont()
{
    std::ifstream in(FONT_PATH, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::string Utf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

struct Figure {
    double median, low, high;
};

Figure Summarise(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    std::size_t n = t.size();
    double median = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
    return {median, t.front(), t.back()};
}

double Time(const std::function<void()>& body)
{
    auto begin = Clock::now();
    body();
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
}

// Runs the two sides alternately (which goes first alternates too); each side's untimed
// set-up runs right before its timed body.
std::pair<Figure, Figure> Interleave(int reps, const std::function<void()>& ours, const std::function<void()>& base,
                                     const std::function<void()>& oursSetUp = [] {},
                                     const std::function<void()>& baseSetUp = [] {})
{
    std::vector<double> a, b;
    auto runOurs = [&] {
        oursSetUp();
        a.push_back(Time(ours));
    };
    auto runBase = [&] {
        baseSetUp();
        b.push_back(Time(base));
    };
    for (int r = 0; r < reps; ++r) {
        if (r % 2 == 0) {
            runOurs();
            runBase();
        } else {
            runBase();
            runOurs();
        }
    }
    return {Summarise(a), Summarise(b)};
}

void Print(const char* what, const char* unit, Figure ours, Figure base, const char* goal)
{
    std::printf("%-44s %10.1f [%8.1f .. %8.1f] %10.1f [%8.1f .. %8.1f] %7.3f %7s\n", what, ours.median, ours.low,
                ours.high, base.median, base.low, base.high, ours.median / base.median, goal);
    (void)unit;
}

} // namespace

int main(int argc, char** argv)
{
    int reps = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
    stage::EngineLog::SetPrintToStderr(false);
    const std::vector<std::uint8_t> bytes = ReadFont();
    if (bytes.empty()) {
        std::fprintf(stderr, "the font %s is missing: run tools/setup/setup.sh\n", FONT_PATH);
        return 1;
    }

    // 1. The atlas.
    std::string cjk;
    std::vector<char32_t> codes;
    for (int i = 0; i < GLYPHS; ++i) {
        codes.push_back(0x4E00 + static_cast<char32_t>(i));
        cjk += Utf8(codes.back());
    }
    std::size_t checkOurs = 0, checkBase = 0;
    // Each repetition fills the atlas of a font just made from the bytes; the baseline renders
    // with a face just opened on the same bytes at the same size. Opening is not timed on
    // either side (nor is the font's teardown).
    stage::Ref<stage::Font> fresh;
    auto oursSetUp = [&] { fresh = stage::Font::FromMemory("bench", bytes); };
    auto ours = [&] {
        fresh->RequestCharactersInTexture(cjk, GLYPH_SIZE);
        stage::CharacterInfo info;
        checkOurs += fresh->GetCharacterInfo(codes.back(), info, GLYPH_SIZE) ? 1 : 0;
    };
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType(&lib);
    auto baseSetUp = [&] {
        if (face)
            FT_Done_Face(face);
        FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FT_Set_Pixel_Sizes(face, 0, GLYPH_SIZE);
    };
    auto base = [&] {
        for (char32_t c : codes) {
            if (FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0)
                checkBase += face->glyph->bitmap.rows;
        }
    };
    auto [atlasOurs, atlasBase] = Interleave(reps, ours, base, oursSetUp, baseSetUp);
    fresh = nullptr;
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // 2. The layout.
    stage::Ref<stage::Font> font = stage::Font::FromMemory("layout", bytes);
    const std::string pieces[] = {"The quick brown fox ", "jumps over ", "<b>the lazy</b> dog. ", "中文排版测试，",
                                  "<color=#ffcc00>资源版本</color> ", "wraps long lines at spaces "};
    std::string text;
    int chars = 0;
    for (int k = 0; chars < 10000; ++k) {
        const std::string& p = pieces[k % 6];
        for (std::size_t i = 0; i < p.size() && chars < 10000;) {
            std::size_t start = i;
            stage::NextCodePoint(p, i);
            text.append(p, start, i - start);
            ++chars;
        }
    }
    stage::TextGenerationSettings settings;
    settings.font = font;
    settings.fontSize = 18;
    settings.generationExtents = {600, 100000};
    settings.pivot = {0, 1};
    stage::TextGenerator gen;
    gen.Populate(text, settings); // fills the atlas once
    std::vector<stage::UIVertex> plain;
    auto layout = [&] { gen.Populate(text, settings); };
    auto greedy = [&] {
        plain.clear();
        float x = 0, y = -static_cast<float>(font->Ascent(18));
        const float lineHeight = static_cast<float>(font->LineHeight(18));
        stage::CharacterInfo g;
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = stage::NextCodePoint(text, i);
            if (!font->GetCharacterInfo(c, g, 18))
                continue;
            if (x + static_cast<float>(g.advance) > 600) {
                x = 0;
                y -= lineHeight;
            }
            stage::Color32 white{255, 255, 255, 255};
            float x0 = x + static_cast<float>(g.minX), x1 = x + static_cast<float>(g.maxX);
            float y0 = y + static_cast<float>(g.minY), y1 = y + static_cast<float>(g.maxY);
            plain.push_back(stage::UIVertex::Make({x0, y0, 0}, white, g.uvBottomLeft));
            plain.push_back(stage::UIVertex::Make({x0, y1, 0}, white, g.uvTopLeft));
            plain.push_back(stage::UIVertex::Make({x1, y1, 0}, white, g.uvTopRight));
            plain.push_back(stage::UIVertex::Make({x1, y0, 0}, white, g.uvBottomRight));
            x += static_cast<float>(g.advance);
        }
    };
    auto [layoutOurs, layoutBase] = Interleave(reps * 3, layout, greedy);

    std::printf("\n%-44s %10s %22s %10s %22s %7s %7s\n", "text (us, median [range])", "ours", "", "baseline", "", "ratio", "goal");
    Print("atlas: 3,500 CJK glyphs at 16 px", "us", atlasOurs, atlasBase, "<=1.2");
    Print("layout: 10,000 characters (wrapped, rich)", "us", layoutOurs, layoutBase, "report");
    std::printf("(%d repetitions of the atlas pair, %d of the layout pair; %zu glyph quads, %zu lines; checks %zu %zu)\n",
                reps, reps * 3, gen.verts().size() / 4, gen.lines().size(), checkOurs, checkBase > 0 ? std::size_t{1} : std::size_t{0});
    return 0;
}
