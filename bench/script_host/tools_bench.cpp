// A Tools transform call from script against the bound calls it replaces, on a real engine
// instance with every class registered: per operation, set a transform's position from three
// numbers and read it back into a script value.
//   ours:     Game.Tools.SetPosition(t, x, y, z); Game.Tools.GetPosition(t, v);   (v reused)
//   baseline: t.position = new Stage.Vector3(x, y, z); v = t.position;
// Both run in one process as interleaved repetitions (bench/paired_report.h): the figures are
// the medians of the repetitions with their range, never the best run; ratio = ours / baseline.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/paired_report.h"
#include "launcher/root.h"
#include "rix/rix.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"
#include "script_host/rix_script_manager.h"
#include "stage/player.h"

namespace {

constexpr int OPS = 2000;  // set + get pairs per iteration

const char* SETUP = "var node = new Stage.Scenode('bench'); var t = node.transform; var v = new Stage.Vector3(0, 0, 0);"
                    "function ours(n) { for (var i = 0; i < n; ++i) { Game.Tools.SetPosition(t, i, 1, 2); Game.Tools.GetPosition(t, v); } return v.x; }"
                    "function base(n) { var p; for (var i = 0; i < n; ++i) { t.position = new Stage.Vector3(i, 1, 2); p = t.position; } return p.x; }";

// One engine instance for every benchmark of the run, so that ours and the baseline meet the
// same heap; made on first use, released at the end of main.
struct Scripts {
    game::Engine engine;
    rix_state* ctx = nullptr;
    bool ok = false;
    std::string oursCall = "ours(" + std::to_string(OPS) + ")";
    std::string baseCall = "base(" + std::to_string(OPS) + ")";

    Scripts()
    {
        stage::Player::Reset();
        game::BugReport::logError = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
        engine.Create(
            "", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
            [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
        ctx = engine.ctx;
        game::RixRegister::Register(ctx);
        ok = Eval(SETUP);
    }
    ~Scripts()
    {
        engine.OnDestroy();
        game::RixScriptManager::Destroy();
        game::root::timerContainer.Clear();
        stage::Player::Reset();
    }
    bool Eval(const std::string& code)
    {
        pushstr(ctx, "bench");
        const bool good = compilelstr(ctx, code.data(), code.size(), 0) == 0 && pcall(ctx, 0) == 0;
        if (!good)
            std::fprintf(stderr, "bench script failed: %s\n", tostr(ctx, -1));
        pop(ctx);
        return good;
    }
};

std::unique_ptr<Scripts>& Instance()
{
    static std::unique_ptr<Scripts> s;
    if (!s)
        s = std::make_unique<Scripts>();
    return s;
}

void RunLoop(benchmark::State& state, const std::string Scripts::*call)
{
    Scripts& s = *Instance();
    if (!s.ok) {
        state.SkipWithError("the bench script did not load");
        return;
    }
    for (auto _ : state) {
        if (!s.Eval(s.*call)) {
            state.SkipWithError("the bench script failed");
            break;
        }
        // Queued unreferences are drained outside the timed calls, for both sides alike.
        state.PauseTiming();
        s.engine.Update();
        state.ResumeTiming();
    }
}

void BM_ToolsSetGetPosition(benchmark::State& state) { RunLoop(state, &Scripts::oursCall); }
void BM_BoundSetGetPosition(benchmark::State& state) { RunLoop(state, &Scripts::baseCall); }

BENCHMARK(BM_ToolsSetGetPosition)->MinTime(0.3);
BENCHMARK(BM_BoundSetGetPosition)->MinTime(0.3);

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 9);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ns per set + get");
    reporter.PrintPair("Tools position vs bound calls", "BM_ToolsSetGetPosition", "BM_BoundSetGetPosition", 1.0 / OPS);
    std::printf("%-36s goal < 1 (one call each way instead of a box and a property)\n", "");
    Instance().reset();
    return 0;
}
