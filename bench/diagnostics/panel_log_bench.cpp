// Logging into the output panel's store from four threads at once, beside a bare
// mutex-and-append loop doing the same appends of the same formatted entries (goal: at most
// 1.5 x), and the main thread's refresh (taking the dirty chunks) per frame. Interleaved
// repetitions, median and range.
#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/paired_report.h"
#include "diagnostics/panel_log.h"

namespace {

constexpr int THREADS = 4;
constexpr int PER_THREAD = 5000;

// Each thread logs PER_THREAD messages; the store formats them with the time and colour.
void Ours_four_threads(benchmark::State& state)
{
    for (auto _ : state) {
        game::PanelLog store;
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&store, t] {
                for (int i = 0; i < PER_THREAD; ++i)
                    store.log("player " + std::to_string(t) + " moved to tile " + std::to_string(i), stage::LogType::Log);
            });
        for (auto& th : threads)
            th.join();
        benchmark::DoNotOptimize(store.Logs().size());
    }
}

// The baseline: the same entries formatted the same way, appended to one string under a mutex.
void Baseline_four_threads(benchmark::State& state)
{
    for (auto _ : state) {
        std::mutex m;
        std::string log;
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < PER_THREAD; ++i) {
                    std::string e = game::PanelLog::Format(
                        "player " + std::to_string(t) + " moved to tile " + std::to_string(i), stage::LogType::Log,
                        12, 30, 45, 123);
                    std::lock_guard lock(m);
                    log += e;
                    if (log.size() > 20000)
                        log.erase(0, 5000);  // a bounded log, as the store keeps
                }
            });
        for (auto& th : threads)
            th.join();
        benchmark::DoNotOptimize(log.size());
    }
}

// One frame of the panel: ten entries logged, then the refresh takes the log tab's chunks.
void Refresh_per_frame(benchmark::State& state)
{
    game::PanelLog store;
    for (int i = 0; i < 2000; ++i)
        store.log("warm-up entry " + std::to_string(i), stage::LogType::Log);
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k)
            store.log("entry " + std::to_string(i++), stage::LogType::Log);
        auto chunks = store.TakeIfDirty(game::PanelType::LOGGER);
        benchmark::DoNotOptimize(chunks);
    }
}

BENCHMARK(Ours_four_threads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Baseline_four_threads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Refresh_per_frame)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 9);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintHeader("ms for 4 x 5,000 entries");
    reporter.PrintPair("log from four threads (goal <= 1.5)", "Ours_four_threads", "Baseline_four_threads", 1e-6);
    if (auto refresh = reporter.Time("Refresh_per_frame", 1e-3))
        std::printf("%-36s %26s   (us per frame: 10 entries and one refresh)\n", "panel refresh per frame",
                    bench::RepetitionReporter::Format(*refresh).c_str());
    return 0;
}
