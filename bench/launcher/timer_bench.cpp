// The timer list's per-step pass over 1,000 timers, beside a plain loop doing the same countdown
// arithmetic over 1,000 plain records. Counts heap allocations during the pass: it must make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "launcher/root.h"
#include "launcher/timer.h"
#include "stage/object.h"

namespace {

std::atomic<long> allocations{0};

} // namespace

// The replacement pair below is malloc/free on both sides; GCC cannot see that across the pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int TIMER_COUNT = 1000;

struct PlainCountdown {
    int maxTime;
    int leftTime;
    int callCount;
    int lastUpdate;
};

double g_timerNs = 0, g_plainNs = 0;
long g_passAllocations = -1;

void BM_TimerContainerPass(benchmark::State& state)
{
    using game::Timer;
    std::vector<stage::Ref<Timer>> timers;
    long fired = 0;
    for (int i = 0; i < TIMER_COUNT; ++i)
        timers.push_back(stage::MakeRef<Timer>("t", 5 + i % 50, 0, [&fired](Timer*) { ++fired; }));
    auto& container = game::root::timerContainer;
    container.Update(); // warm
    const long before = allocations.load();
    for (auto _ : state)
        container.Update();
    g_passAllocations = allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(g_passAllocations);
    state.counters["ns_per_timer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TIMER_COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(fired);
    container.Clear();
}

void BM_PlainCountdownLoop(benchmark::State& state)
{
    std::vector<PlainCountdown> items(TIMER_COUNT);
    for (int i = 0; i < TIMER_COUNT; ++i)
        items[static_cast<std::size_t>(i)] = {5 + i % 50, 5 + i % 50, 0, 0};
    int now = 0;
    long fired = 0;
    for (auto _ : state) {
        now += 1;
        for (int i = TIMER_COUNT - 1; i >= 0; --i) {
            PlainCountdown& c = items[static_cast<std::size_t>(i)];
            const int elapsed = now - c.lastUpdate;
            c.lastUpdate = now;
            c.leftTime -= elapsed;
            if (c.leftTime > 0)
                continue;
            const int delta = (-c.leftTime) / c.maxTime + 1;
            c.callCount += delta;
            c.leftTime = c.maxTime + c.leftTime % c.maxTime;
            ++fired;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(fired);
    state.counters["ns_per_timer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TIMER_COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double ns = run.GetAdjustedRealTime() / TIMER_COUNT;
            if (run.benchmark_name().find("TimerContainerPass") != std::string::npos)
                g_timerNs = ns;
            else if (run.benchmark_name().find("PlainCountdown") != std::string::npos)
                g_plainNs = ns;
        }
    }
};

} // namespace

BENCHMARK(BM_TimerContainerPass);
BENCHMARK(BM_PlainCountdownLoop);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-28s %12s %12s %8s %12s\n", "timer pass (1,000 timers)", "ours ns/timer", "plain ns", "ratio",
                "allocations");
    std::printf("%-28s %12.2f %12.2f %8.2f %12ld\n", "", g_timerNs, g_plainNs, g_plainNs > 0 ? g_timerNs / g_plainNs : 0.0,
                g_passAllocations);
    benchmark::Shutdown();
    return 0;
}
