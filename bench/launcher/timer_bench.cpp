// The timer list's per-step pass over 1,000 timers that fire: a virtual clock moves 16 ms a pass,
// the periods are 5 ... 54 ms, so every pass fires about half of the timers (several periods at
// once for the short ones) and runs their callbacks with the profiler bracket around them. The
// baseline is a plain loop doing the same countdown arithmetic over 1,000 plain records, on the
// same clock steps, calling a plain callback through a function pointer. Both run as
// interleaved repetitions in one process (bench/paired_report.h). Heap allocations during the
// passes are counted (a replaced operator new): the pass must make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/paired_report.h"
#include "launcher/root.h"
#include "launcher/timer.h"
#include "stage/object.h"
#include "stage/player.h"
#include "stage/time.h"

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
constexpr double STEP_SECONDS = 0.016; // one pass per 16 ms of the clock
constexpr int STEP_MS = 16;

int Period(int i) { return 5 + i % 50; }

void BM_TimerContainerPass(benchmark::State& state)
{
    using game::Timer;
    stage::Player::Reset();
    stage::VirtualClock& clock = stage::Player::UseVirtualClock();
    game::root::timerContainer.Clear();
    std::vector<stage::Ref<Timer>> timers;
    long fired = 0, periods = 0;
    for (int i = 0; i < TIMER_COUNT; ++i)
        timers.push_back(stage::MakeRef<Timer>("t", Period(i), 0, [&fired, &periods](Timer* t) {
            ++fired;
            periods += t->CallCountDelta();
        }));
    auto& container = game::root::timerContainer;
    const long before = allocations.load();
    for (auto _ : state) {
        clock.Advance(STEP_SECONDS);
        container.Update();
    }
    const long passAllocations = allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(passAllocations);
    state.counters["fired_per_pass"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
    state.counters["periods_per_pass"] = static_cast<double>(periods) / static_cast<double>(state.iterations());
    if (container.Count() != TIMER_COUNT)
        state.SkipWithError("timers left the list");
    container.Clear();
    stage::Player::Reset();
}

struct PlainCountdown {
    int maxTime;
    int leftTime;
    int callCount;
    int callCountDelta;
    int lastUpdate;
    void (*callback)(PlainCountdown&, long&, long&);
};

void PlainFired(PlainCountdown& c, long& fired, long& periods)
{
    ++fired;
    periods += c.callCountDelta;
}

void BM_PlainCountdownLoop(benchmark::State& state)
{
    std::vector<PlainCountdown> items(TIMER_COUNT);
    for (int i = 0; i < TIMER_COUNT; ++i)
        items[static_cast<std::size_t>(i)] = {Period(i), Period(i), 0, 0, 0, &PlainFired};
    int now = 0;
    long fired = 0, periods = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        now += STEP_MS;
        for (int i = TIMER_COUNT - 1; i >= 0; --i) {
            PlainCountdown& c = items[static_cast<std::size_t>(i)];
            const int elapsed = now - c.lastUpdate;
            c.lastUpdate = now;
            c.leftTime -= elapsed;
            if (c.leftTime > 0)
                continue;
            c.callCountDelta = (-c.leftTime) / c.maxTime + 1;
            c.callCount += c.callCountDelta;
            c.leftTime = c.maxTime + c.leftTime % c.maxTime;
            c.callback(c, fired, periods);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    state.counters["fired_per_pass"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
    state.counters["periods_per_pass"] = static_cast<double>(periods) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_TimerContainerPass);
BENCHMARK(BM_PlainCountdownLoop);

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 9);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ns per timer and pass, 1,000 timers");
    reporter.PrintPair("timer pass, firing", "BM_TimerContainerPass", "BM_PlainCountdownLoop", 1.0 / TIMER_COUNT);
    const auto fired = reporter.Counter("BM_TimerContainerPass", "fired_per_pass");
    const auto plainFired = reporter.Counter("BM_PlainCountdownLoop", "fired_per_pass");
    const auto allocs = reporter.Counter("BM_TimerContainerPass", "allocations");
    if (fired && plainFired && allocs)
        std::printf("callbacks per pass: ours %.0f, plain %.0f; allocations during the passes: at most %.0f\n",
                    fired->median, plainFired->median, allocs->high);
    return 0;
}
