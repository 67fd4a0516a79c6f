// A frame of 10,000 scene objects with one update component each, against the baseline: a plain
// loop of virtual calls over the same components. Goal: at most 2x the plain loop per object.
#include "stage/behaviour.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int OBJECTS = 10000;

struct Mover : stage::GameBehaviour {
    STAGE_COMPONENT(Mover, stage::GameBehaviour)
public:
    float value = 0;
    void Update() override { value += 1.0f; }
};

struct Scene {
    std::vector<stage::Ref<stage::Scenode>> nodes;
    std::vector<stage::GameBehaviour*> components;

    Scene()
    {
        stage::EngineLog::SetPrintToStderr(false);
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        stage::Time::SetFixedDeltaTime(1000.0f); // frames only, no fixed steps
        for (int i = 0; i < OBJECTS; ++i) {
            auto n = stage::Scenode::Create("obj");
            components.push_back(n->AddComponent<Mover>().Get());
            nodes.push_back(std::move(n));
        }
        stage::Player::Frame(0.016f); // Start everything
    }
    ~Scene() { stage::Player::Reset(); }
};

double g_frameNs = 0, g_plainNs = 0;

template <typename Body>
void Measure(benchmark::State& state, double& nsPerObject, Body body)
{
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    auto end = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(end - begin).count();
    nsPerObject = ns / (static_cast<double>(state.iterations()) * OBJECTS);
    state.counters["ns_per_object"] = nsPerObject;
}

void BM_PlainVirtualLoop(benchmark::State& state)
{
    Scene scene;
    auto& comps = scene.components;
    Measure(state, g_plainNs, [&] {
        for (stage::GameBehaviour* c : comps)
            c->Update();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_PlayerFrame(benchmark::State& state)
{
    Scene scene;
    Measure(state, g_frameNs, [&] {
        stage::Player::Frame(0.016f);
        benchmark::ClobberMemory();
    });
    if (g_plainNs > 0) {
        state.counters["baseline_ns_per_object"] = g_plainNs;
        state.counters["ratio"] = g_frameNs / g_plainNs;
    }
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_plainNs > 0 && g_frameNs > 0) {
        std::printf("\n%-40s %14s %14s %8s\n", "10,000 objects, one Update each", "frame ns/obj",
                    "plain ns/obj", "ratio");
        std::printf("%-40s %14.2f %14.2f %8.2f\n", "", g_frameNs, g_plainNs, g_frameNs / g_plainNs);
        std::printf("(ratio = whole frame per object / plain virtual call per object; goal <= 2)\n");
    }
    return 0;
}
