// The output panel's main-thread refresh per frame while messages arrive: ten entries logged,
// one refresh of the open log tab (the dirty chunks written into their text views, the delayed
// layout run) and the canvas update that rebuilds the changed text meshes. Baseline: what a
// plain console does with the same library, the whole retained log set on one text each
// refresh and the canvas updated. Interleaved repetitions, median and range.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/paired_report.h"
#include "diagnostics/output_panel.h"
#include "diagnostics/tests/code_built_panel_widgets.h"
#include "stage/application.h"
#include "stage/player.h"
#include "stage/ui/canvas.h"

namespace {

void StartEngine()
{
    stage::EngineLog::SetPrintToStderr(false);
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    stage::Screen::SetResolution(960, 540);
}

void LogTen(game::OutPutPanel& panel, int& n)
{
    for (int k = 0; k < 10; ++k)
        panel.log("player 7 moved to tile " + std::to_string(n++) + " of map 3");
}

void Ours_panel_refresh(benchmark::State& state)
{
    StartEngine();
    game::OutPutPanel::SetWidgets(std::make_shared<game::testing::CodeBuiltPanelWidgets>());
    auto panel = std::make_unique<game::OutPutPanel>();
    panel->PreLoadUIRes();
    panel->ShowLog();
    int n = 0;
    for (int i = 0; i < 300; ++i) {  // a full log (four chunks) before timing
        LogTen(*panel, n);
        stage::Player::Frame(0.1f);
        panel->Update();
    }
    for (auto _ : state) {
        LogTen(*panel, n);
        stage::Player::Frame(0.1f);  // runs the delayed layout calls
        panel->Update();
        stage::Canvas::ForceUpdateCanvases();
    }
    panel.reset();
    game::OutPutPanel::SetWidgets(nullptr);
    stage::Player::Reset();
}

// The same messages into the same store, the whole retained log written into one text.
void Baseline_plain_text(benchmark::State& state)
{
    StartEngine();
    game::PanelLog store;
    stage::Ref<stage::Scenode> canvas = stage::Scenode::CreateUI("canvas");
    canvas->AddComponent<stage::Canvas>();
    stage::Ref<stage::Scenode> node = stage::Scenode::CreateUI("text", canvas->transform());
    node->GetComponent<stage::UIRect>()->SetSizeDelta({900, 500});
    stage::Ref<stage::Text> text = node->AddComponent<stage::Text>();
    int n = 0;
    auto step = [&] {
        for (int k = 0; k < 10; ++k)
            store.log("player 7 moved to tile " + std::to_string(n++) + " of map 3", stage::LogType::Log);
        stage::Player::Frame(0.1f);
        if (auto chunks = store.TakeIfDirty(game::PanelType::LOGGER)) {
            std::string all;
            for (const std::string& c : *chunks)
                all += c;
            text->SetText(std::move(all));
        }
    };
    for (int i = 0; i < 300; ++i)
        step();
    for (auto _ : state) {
        step();
        stage::Canvas::ForceUpdateCanvases();
    }
    stage::Player::Reset();
}

BENCHMARK(Ours_panel_refresh)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Baseline_plain_text)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 7);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintHeader("us per frame: 10 entries, one refresh, canvas update");
    reporter.PrintPair("panel refresh vs one plain text", "Ours_panel_refresh", "Baseline_plain_text", 1e-3);
    return 0;
}
