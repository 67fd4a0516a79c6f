// The rich text's layout beside the engine's default layout, in one run as interleaved
// repetitions (median and range):
//   UIText::ProcessText over 10,000 characters of chat-like marked-up text (colours, bold,
//   italic, underline, links; wrapped at 600 px, 18 px, glyphs already in the atlas) against
//   the default layout (TextGenerator::Populate, rich text off) of the same characters with the
//   tags taken out. Goal: at most 1.5 x.
#include <benchmark/benchmark.h>

#include "bench/paired_report.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/render/tests/test_scene.h"
#include "stage/ui/canvas.h"
#include "stage/ui/text_generator.h"
#include "ui/ui_text.h"

namespace {

constexpr int CHARS = 10000;

struct Texts {
    std::string marked, plain;
};

// Pieces of chat: each a marked-up form and its characters without tags.
Texts MakeTexts()
{
    const std::pair<const char*, const char*> pieces[] = {
        {"[ffcc00][世界][-] ", "[世界] "},
        {"[b]玩家甲[/b]：", "玩家甲："},
        {"组队打[ff4040]副本[-]，", "组队打副本，"},
        {"[u]来人[/u] ", "来人 "},
        {"the quick [i]brown[/i] fox ", "the quick brown fox "},
        {"[url=item:42][40c0ff]<天命之剑>[-][/url] ", "<天命之剑> "},
        {"[s]price 300[/s] now 200 ", "price 300 now 200 "},
        {"jumps over the lazy dog\n", "jumps over the lazy dog\n"},
    };
    Texts t;
    int chars = 0;
    for (int k = 0; chars < CHARS; ++k) {
        const auto& [marked, plain] = pieces[k % std::size(pieces)];
        const int n = static_cast<int>(ui::markup::ToCodePoints(plain).size());
        if (chars + n > CHARS)
            break;
        t.marked += marked;
        t.plain += plain;
        chars += n;
    }
    while (chars < CHARS) {
        t.marked += 'x';
        t.plain += 'x';
        ++chars;
    }
    return t;
}

struct Scene {
    stage::Ref<stage::Scenode> canvas, node;
    ui::UIText* text = nullptr;
    Texts texts = MakeTexts();
    stage::TextGenerationSettings settings;
    stage::TextGenerator gen;

    Scene()
    {
        stage::EngineLog::SetPrintToStderr(false);
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        stage::Screen::SetResolution(800, 600);
        canvas = stage::Scenode::CreateUI("canvas");
        canvas->AddComponent<stage::Canvas>();
        node = stage::testing::UIChild("text", canvas->transform(), 0, 0, 600, 100000);
        text = node->AddComponent<ui::UIText>().Get();
        text->SetFontSize(18);
        text->SetVerticalOverflow(stage::VerticalWrapMode::Overflow);
        text->SetText(texts.marked);
        text->ProcessText();  // fills the atlas
        settings.font = text->font();
        settings.fontSize = 18;
        settings.richText = false;
        settings.verticalOverflow = stage::VerticalWrapMode::Overflow;
        settings.generationExtents = {600, 100000};
        settings.pivot = {0, 0};
        gen.Populate(texts.plain, settings);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Ours_layout(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.text->ProcessText();
        benchmark::DoNotOptimize(s.text->lineList.data());
    }
    state.counters["lines"] = static_cast<double>(s.text->lineList.size());
}

void Baseline_layout(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        s.gen.Populate(s.texts.plain, s.settings);
        benchmark::DoNotOptimize(s.gen.verts().data());
    }
    state.counters["lines"] = static_cast<double>(s.gen.lines().size());
}

BENCHMARK(Ours_layout)->Unit(benchmark::kMicrosecond)->MinTime(0.05);
BENCHMARK(Baseline_layout)->Unit(benchmark::kMicrosecond)->MinTime(0.05);

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 9);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintHeader("us per layout of 10,000 characters");
    reporter.PrintPair("rich layout vs default (goal <= 1.5)", "Ours_layout", "Baseline_layout", 1e-3);
    return 0;
}
