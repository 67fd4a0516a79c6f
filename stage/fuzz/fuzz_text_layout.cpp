// Lays out arbitrary bytes as text under settings taken from the input's first bytes, and checks
// that every quad the layout makes belongs to a glyph of the atlas (UVs inside 0 ... 1) and that
// the character and line tables stay consistent with the text.
#include "stage/engine_log.h"
#include "stage/ui/text_generator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

stage::Ref<stage::Font>& TheFont()
{
    static stage::Ref<stage::Font> font = [] {
        stage::EngineLog::SetPrintToStderr(false);
        return stage::Font::GetDefault();
    }();
    return font;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    stage::TextGenerationSettings s;
    s.font = TheFont();
    s.fontSize = 4 + data[0] % 60;
    s.fontStyle = static_cast<stage::FontStyle>(data[1] & 3);
    s.textAnchor = static_cast<stage::TextAnchor>(data[4] % 9);
    s.horizontalOverflow = static_cast<stage::HorizontalWrapMode>(data[1] >> 5 & 1);
    s.verticalOverflow = static_cast<stage::VerticalWrapMode>(data[1] >> 6 & 1);
    s.richText = (data[1] & 0x80) != 0;
    s.generationExtents = {static_cast<float>(data[2]) * 4.0f, static_cast<float>(data[3]) * 2.0f};
    s.lineSpacing = 0.5f + static_cast<float>(data[4] / 9 % 8) * 0.25f;
    s.scaleFactor = 0.5f + static_cast<float>(data[5] % 6) * 0.5f;
    std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);

    stage::TextGenerator gen;
    Check(gen.Populate(text, s));
    Check(gen.verts().size() == static_cast<std::size_t>(gen.characterCountVisible()) * 4);
    for (const stage::UIVertex& v : gen.verts()) {
        Check(v.uv0.x >= 0 && v.uv0.x <= 1 && v.uv0.y >= 0 && v.uv0.y <= 1);
        Check(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    }
    for (const stage::UILineInfo& line : gen.lines())
        Check(line.startCharIdx >= 0 && static_cast<std::size_t>(line.startCharIdx) <= text.size());
    Check(gen.characters().size() <= text.size());
    (void)gen.GetPreferredWidth(text, s);
    (void)gen.GetPreferredHeight(text, s);
    return 0;
}
