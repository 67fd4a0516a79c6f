// Loading 1,000 cached bundles with dependencies through the manager's queues, beside a plain loop
// that reads the same files one after another. Goals: our throughput at least half the plain
// loop's, and main-thread time per frame under 2 ms while the bundles load.
//
// The content: 100 shared bundles and 900 bundles that each depend on two of them, every file
// 16 KiB of text in our bundle format, all cached and marked downloaded in the cached table.
// Ours: one multi-load request per priority (twelve queues), begun at once, frames run back to
// back until every callback came; each frame's main-thread time is measured. For reference, the
// engine's own synchronous bundle open over the same files (read, checksum, decode) is measured
// too: it bounds what any queue on top of it can reach.
#include <benchmark/benchmark.h>

#include "bench/paired_report.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "resources/asset_caching.h"
#include "resources/res_loader.h"
#include "resources/res_log.h"
#include "resources/version_file.h"
#include "resources/version_table.h"
#include "stage/bundle.h"
#include "stage/bundle_format.h"
#include "stage/player.h"
#include "stage/scenode.h"

namespace {

// Shared bundles must fill the first SHARED slots of `keys`, since a leaf picks its dependencies
// by an index below this number.
constexpr int SHARED = 100;
constexpr int LEAVES = 900;
constexpr std::size_t FILE_BYTES = 16 * 1024;
using Clock = std::chrono::steady_clock;

struct Content {
    std::filesystem::path root;
    std::vector<std::string> keys;   // every key, shared first
    std::vector<std::string> leaves; // paths of the leaves
    std::size_t totalBytes = 0;
};

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds the content once, on the first call, and hands the same object to each benchmark and to
// `main`. The benchmarks call it ahead of their loops, so writing the files isn't timed.
const Content& Files()
{
    static const Content content = [] {
        Content c;
        // The process id keeps two runs at the same time out of each other's files. `remove_all`
        // then clears what an earlier process with the same id may have left behind.
        c.root = std::filesystem::temp_directory_path() / ("quvane_loader_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(c.root);
        // The fixed seed gives the same file texts and the same dependencies in each run, so
        // figures from different runs compare like with like.
        std::mt19937 gen(11);
        game::VersionTable table;
        // Writes one bundle file and records it in the table under the same key. The row needs the
        // finished size, so the writer has to finish before `table.Set`.
        auto add = [&](const std::string& key, std::vector<std::string> deps) {
            std::vector<std::uint8_t> text(FILE_BYTES);
            for (auto& b : text)
                b = static_cast<std::uint8_t>('a' + gen() % 26);
            stage::BundleWriter writer;
            // The object's name is the key without its three-character ".ab" ending:
            // "map/leaf_7.ab" is stored as "assets/assetsources/map/leaf_7".
            writer.Add("assets/assetsources/" + key.substr(0, key.size() - 3), stage::BundleObjectKind::TextAsset,
                       std::move(text));
            auto bytes = writer.Finish();
            Write(c.root / "data" / key, bytes);
            c.totalBytes += bytes.size();
            // The hash is "h" and the row's index, not a digest of the bytes. `keys` grows only
            // after this call, so the first row gets "h0", the next "h1", and no two rows share
            // one.
            table.Set(game::ResInfo(key, "h" + std::to_string(c.keys.size()), static_cast<std::int32_t>(bytes.size()),
                                    std::move(deps), 0, game::ResInfo::TAG_DOWNLOADED));
            c.keys.push_back(key);
        };
        for (int i = 0; i < SHARED; ++i)
            add("common/shared_" + std::to_string(i) + ".ab", {});
        for (int i = 0; i < LEAVES; ++i) {
            const std::string key = "map/leaf_" + std::to_string(i) + ".ab";
            // Both draws are below SHARED, so they always name a bundle that is already in `keys`.
            // They are independent, and a leaf can draw the same shared bundle twice.
            add(key, {c.keys[static_cast<std::size_t>(gen() % SHARED)], c.keys[static_cast<std::size_t>(gen() % SHARED)]});
            c.leaves.push_back("map/leaf_" + std::to_string(i));
        }
        // The table goes out only now, after the last `add`, because rows set later wouldn't be in
        // the file.
        Write(c.root / "data" / "assetbundleconfiglist.ab", game::WriteTableBytes(table));
        Write(c.root / "data" / "version.txt", game::VersionFile::WriteLocal(1));
        std::filesystem::create_directories(c.root / "package");
        return c;
    }();
    return content;
}

// The baseline: every file read whole with stdio into a buffer of its size, one after another.
void BM_PlainReadLoop(benchmark::State& state)
{
    const Content& c = Files();
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& key : c.keys) {
            const std::string path = (c.root / "data" / key).string();
            std::FILE* file = std::fopen(path.c_str(), "rb");
            if (!file) {
                state.SkipWithError("missing file");
                break;
            }
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
            // Adds up what was really read over all iterations, so `SetBytesProcessed` below takes
            // the sum without multiplying by the iteration count.
            bytes += std::fread(data.data(), 1, data.size(), file);
            std::fclose(file);
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.counters["bundles/s"] = benchmark::Counter(static_cast<double>(c.keys.size()) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// For reference: opening every bundle synchronously on one thread (the engine's read, check and
// decode), without the manager.
void BM_BundleOpenLoop(benchmark::State& state)
{
    const Content& c = Files();
    for (auto _ : state) {
        for (const auto& key : c.keys) {
            std::string error;
            auto bundle = stage::Bundle::LoadFromFile((c.root / "data" / key).string(), error);
            if (!bundle) {
                state.SkipWithError(error.c_str());
                break;
            }
            benchmark::DoNotOptimize(bundle.Get());
        }
    }
    state.counters["bundles/s"] = benchmark::Counter(static_cast<double>(c.keys.size()) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
}

// Main-thread time of every frame of the last run of BM_QueuedLoad.
std::vector<double> g_frameMs;

// Takes its own copy, so sorting leaves the caller's frames in order. The index is q times the
// count, rounded down and held to the last element: 150 frames at 0.99 give 148.5, so index 148,
// the second largest. An empty list gives 0.
double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}
double Mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

// Sets the manager up from a reset state, loads its table, and then in each iteration begins all
// requests and runs frames until the last callback. Unloading happens with the timer paused, so
// only the loading counts.
void BM_QueuedLoad(benchmark::State& state)
{
    const Content& c = Files();
    // A sink that drops each message keeps log output out of the measured time.
    game::res_log::SetSink([](game::res_log::Level, const std::string&) {});
    stage::Player::Reset();
    game::AssetCaching::OnDestroy();
    game::AssetCaching::SetPersistentDataPath((c.root / "data").string());
    game::AssetCaching::SetStreamingAssetsPath((c.root / "package").string());
    auto node = stage::Scenode::Create("root");
    node->AddComponent<game::ResLoader>();
    bool configured = false;
    // The callback sets `configured` on failure too, so the frame loop below ends either way. That
    // loop also keeps the captured locals alive until the callback has run.
    game::ResLoader::LoadConfig(true, [&](const std::string& error) {
        configured = true;
        if (!error.empty())
            state.SkipWithError(error.c_str());
    }, {});
    while (!configured)
        stage::Player::RunFrame();

    std::size_t loaded = 0;
    // The library may call this function several times while it settles on an iteration count.
    // Clearing here keeps frames of earlier calls out of the statistics.
    g_frameMs.clear();
    for (auto _ : state) {
        // One multi-load request per priority.
        std::vector<std::vector<std::optional<std::string>>> batches(game::PRIORITY_COUNT);
        // Deals the leaves out in turn, so the batches stay even: with twelve priorities and 900
        // leaves each gets 75, and leaf 13 lands in batch 1.
        for (std::size_t i = 0; i < c.leaves.size(); ++i)
            batches[i % game::PRIORITY_COUNT].push_back(c.leaves[i]);
        int pending = 0;
        bool failed = false;
        for (int p = 0; p < game::PRIORITY_COUNT; ++p) {
            auto request = game::ResLoader::CreateAssetsRequest(static_cast<game::AssetPriority>(p), batches[p]);
            // Counted before the request begins, so the balance holds even if the callback were to
            // run inside `BeginAssetRequest`.
            ++pending;
            // The callback holds references to `pending` and `failed`, which live for one
            // iteration. The loop below must therefore not end before `pending` is back at 0.
            game::ResLoader::BeginAssetRequest(request, [&](game::AssetRequest& r) {
                --pending;
                failed = failed || !r.error().empty();
            });
        }
        std::size_t frameInIteration = 0;
        while (pending > 0) {
            const auto t0 = Clock::now();
            stage::Player::RunFrame();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            g_frameMs.push_back(ms);
            // The trace check comes after `ms` is taken, so neither the lookup nor the printing
            // adds to that frame's figure, though both fall within the iteration's time.
            if (std::getenv("LOADER_BENCH_TRACE") && ms > 1.0)
                std::fprintf(stderr, "slow frame %zu of iteration: %.3f ms\n", frameInIteration, ms);
            ++frameInIteration;
        }
        if (failed)
            state.SkipWithError("a request failed");
        // Has to be read before the clearing below empties `assets`. It sums over the iterations,
        // which is why the rate counter uses it without a factor.
        loaded += game::ResLoader::assets.size();
        state.PauseTiming();
        game::ResLoader::ClearMemory(0, true);
        // Repeats until nothing is held, so the next iteration has to load its bundles again
        // instead of finding them in `assets`.
        while (!game::ResLoader::assets.empty())
            game::ResLoader::ClearMemory(0, true);
        stage::Player::RunFrame();
        state.ResumeTiming();
    }
    state.counters["bundles/s"] = benchmark::Counter(static_cast<double>(loaded), benchmark::Counter::kIsRate);
    state.counters["frame_ms_mean"] = Mean(g_frameMs);
    state.counters["frame_ms_p99"] = Percentile(g_frameMs, 0.99);
    // At 1.0 the computed index equals the count and is held to the last element, which is the
    // maximum.
    state.counters["frame_ms_max"] = Percentile(g_frameMs, 1.0);
    state.counters["frames/iter"] = static_cast<double>(g_frameMs.size()) / static_cast<double>(state.iterations());
    // Divides first to get whole passes over the content: 5,000 loaded with 1,000 keys is 5
    // passes, so 5 times `totalBytes`. Integer division drops a partial pass.
    state.SetBytesProcessed(static_cast<std::int64_t>(loaded / c.keys.size() * c.totalBytes));
    // The manager and the player keep static state, so it is reset here for whatever runs next in
    // this process.
    game::ResLoader::ResetState();
    stage::Player::Reset();
    game::res_log::SetSink({});
}

} // namespace

// `UseRealTime` bases the rates on wall time instead of the main thread's CPU time, so waiting for
// files counts in all three benchmarks.
BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BundleOpenLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueuedLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 5);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    using R = bench::RepetitionReporter;
    R::PrintHeader("bundles per second, 1,000 cached bundles with dependencies; goal ours / plain >= 0.5");
    const auto plain = reporter.Counter("BM_PlainReadLoop", "bundles/s");
    R::PrintFigures("queued loads vs plain read loop", reporter.Counter("BM_QueuedLoad", "bundles/s"), plain);
    R::PrintFigures("reference: engine bundle open loop", reporter.Counter("BM_BundleOpenLoop", "bundles/s"), plain);
    std::printf("\nmain-thread time per frame while loading (ms; goal < 2), median of the repetitions [range]\n");
    // A counter is missing when, for instance, a filter left `BM_QueuedLoad` out. Its line is then
    // skipped.
    for (const char* counter : {"frame_ms_mean", "frame_ms_p99", "frame_ms_max"})
        if (const auto f = reporter.Counter("BM_QueuedLoad", counter))
            std::printf("%-36s %26s\n", counter, R::Format(*f).c_str());
    std::printf("(%d bundles of %zu KiB; the max is one frame and moves with machine load)\n", SHARED + LEAVES,
                FILE_BYTES / 1024);
    // If no benchmark asked for the content, this call builds it first and then deletes it.
    std::filesystem::remove_all(Files().root);
    return 0;
}
