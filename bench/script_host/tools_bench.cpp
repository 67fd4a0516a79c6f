// A Tools transform call from script against the bound calls it replaces, on a real engine
// instance with every class registered: per iteration, set a transform's position from three
// numbers and read it back into a script value.
//   ours:     Game.Tools.SetPosition(t, x, y, z); Game.Tools.GetPosition(t, v);   (v reused)
//   baseline: t.position = new Stage.Vector3(x, y, z); v = t.position;
// Median and range of interleaved repetitions; ratio = baseline / ours.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "launcher/root.h"
#include "rix/rix.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bindings/rix_register.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"
#include "script_host/rix_script_manager.h"
#include "stage/player.h"
#include "stage/scenode.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* SETUP = "var node = new Stage.Scenode('bench'); var t = node.transform; var v = new Stage.Vector3(0, 0, 0);"
                    "function ours(n) { for (var i = 0; i < n; ++i) { Game.Tools.SetPosition(t, i, 1, 2); Game.Tools.GetPosition(t, v); } return v.x; }"
                    "function base(n) { var p; for (var i = 0; i < n; ++i) { t.position = new Stage.Vector3(i, 1, 2); p = t.position; } return p.x; }";

double RunMs(rix_state* ctx, const char* fn, int n)
{
    const std::string code = std::string(fn) + "(" + std::to_string(n) + ")";
    pushstr(ctx, "bench");
    const auto t0 = Clock::now();
    if (compilelstr(ctx, code.data(), code.size(), 0) != 0 || pcall(ctx, 0) != 0)
        std::fprintf(stderr, "bench script failed: %s\n", tostr(ctx, -1));
    const auto t1 = Clock::now();
    pop(ctx);
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main()
{
    stage::Player::Reset();
    game::Engine engine;
    game::BugReport::logError = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
    engine.Create(
        "", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
        [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
    rix_state* ctx = engine.ctx;
    game::RixRegister::Register(ctx);
    pushstr(ctx, "setup");
    if (compilelstr(ctx, SETUP, std::strlen(SETUP), 0) != 0 || pcall(ctx, 0) != 0)
        std::fprintf(stderr, "setup failed: %s\n", tostr(ctx, -1));
    pop(ctx);
    constexpr int N = 20000;
    std::vector<double> ours, base;
    for (int r = 0; r < 15; ++r) {
        ours.push_back(RunMs(ctx, "ours", N) * 1e6 / N);
        base.push_back(RunMs(ctx, "base", N) * 1e6 / N);
        // Finalizers of the baseline's boxes run here, outside the timed calls.
        engine.Update();
    }
    std::sort(ours.begin(), ours.end());
    std::sort(base.begin(), base.end());
    std::printf("%-40s ours %8.1f ns [%8.1f .. %8.1f]  baseline %8.1f ns [%8.1f .. %8.1f]  ratio %5.2f\n",
                "Tools set+get position vs bound calls", ours[ours.size() / 2], ours.front(), ours.back(),
                base[base.size() / 2], base.front(), base.back(), base[base.size() / 2] / ours[ours.size() / 2]);
    engine.OnDestroy();
    game::RixScriptManager::Destroy();
    game::root::timerContainer.Clear();
    stage::Player::Reset();
    return 0;
}
