// A frame of 10,000 scene objects with one update component each, against the baseline: a plain
// loop of virtual calls over the same components, as interleaved repetitions in one process.
// Goal: at most 2x the plain loop per object.
#include "stage/behaviour.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/time.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/paired_report.h"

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

void BM_PlainVirtualLoop(benchmark::State& state)
{
    Scene scene;
    auto& comps = scene.components;
    for (auto _ : state) {
        for (stage::GameBehaviour* c : comps)
            c->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_PlayerFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        stage::Player::Frame(0.016f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 9);
    benchmark::Initialize(&args.argc, args.argv);
    if (benchmark::ReportUnrecognizedArguments(args.argc, args.argv))
        return 1;
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ns per object");
    reporter.PrintPair("10,000 objects, one Update each", "BM_PlayerFrame", "BM_PlainVirtualLoop", 1.0 / OBJECTS);
    std::printf("(ours: a whole frame; baseline: a plain loop of virtual calls over the same components; goal <= 2)\n");
    return 0;
}
