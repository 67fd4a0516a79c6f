// Reading a 20,000-row version table with `ReadABConfigData` beside a single pass that only walks
// the same bytes field by field (reads every count and length, skips the contents, builds
// nothing). Goal: our read at most 3 times the walk's time.
#include <benchmark/benchmark.h>

#include "bench/paired_report.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "resources/content_digest.h"
#include "resources/version_table.h"

namespace {

using game::Bytes;
constexpr int ROWS = 20000;

const Bytes& TableBytes()
{
    static const Bytes bytes = [] {
        std::mt19937 gen(5);
        game::VersionTable t;
        static const char* folders[] = {"ui/", "raw/tiles/", "map/smallmap/", "tsbytes/", "effects/", "roles/"};
        for (int i = 0; i < ROWS; ++i) {
            std::string url = std::string(folders[gen() % 6]) + "item_" + std::to_string(i) + ".ab";
            std::string hash = game::ContentDigest(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(url.data()), url.size()));
            std::vector<std::string> deps;
            for (unsigned d = 0, n = gen() % 4; d < n; ++d)
                deps.push_back("ui/common_" + std::to_string(gen() % 50) + ".ab");
            t.Set(game::ResInfo(url, hash, static_cast<std::int32_t>(gen() % 100000), deps, 0,
                                static_cast<std::uint8_t>(gen() % 4)));
        }
        return game::WriteTableBytes(t);
    }();
    return bytes;
}

// The local pass: the file's bytes handed to the reader, which keeps them.
void BM_ReadABConfigData(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Bytes bytes = TableBytes();  // what reading the file gives
        state.ResumeTiming();
        auto table = game::ReadABConfigData(std::move(bytes), nullptr);
        if (!table || table->Count() != ROWS)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(table.get());
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

// Reading from bytes the caller keeps (a copy is taken).
void BM_ReadABConfigDataCopy(benchmark::State& state)
{
    Bytes bytes = TableBytes();
    for (auto _ : state) {
        auto table = game::ReadABConfigData(bytes, nullptr);
        if (!table || table->Count() != ROWS)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(table.get());
    }
}

// For reference: reading, then making every row object (a full walk of the table).
void BM_ReadAndVisitEveryRow(benchmark::State& state)
{
    Bytes bytes = TableBytes();
    for (auto _ : state) {
        auto table = game::ReadABConfigData(bytes, nullptr);
        std::size_t n = 0;
        for (const auto& row : *table)
            n += row->dependencies.size();
        benchmark::DoNotOptimize(n);
    }
}

// The baseline: one pass over the bytes that reads each field's count or length and steps over
// it, summing what it reads so the pass cannot be skipped.
void BM_WalkBytes(benchmark::State& state)
{
    const Bytes& bytes = TableBytes();
    for (auto _ : state) {
        const std::uint8_t* p = bytes.data();
        const std::uint8_t* end = p + bytes.size();
        auto i16 = [&] {
            int v = static_cast<std::int16_t>(p[0] | (p[1] << 8));
            p += 2;
            return v;
        };
        auto i32 = [&] {
            std::uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            p += 4;
            return static_cast<std::int32_t>(v);
        };
        std::uint64_t sum = static_cast<std::uint64_t>(i32());
        std::int32_t n = i32();
        for (std::int32_t r = 0; r < n && p < end; ++r) {
            int len = i16();
            sum += static_cast<std::uint64_t>(len > 0 ? p[0] : 0);
            p += len > 0 ? len : 0;
            len = i16();
            sum += static_cast<std::uint64_t>(len > 0 ? p[0] : 0);
            p += len > 0 ? len : 0;
            sum += static_cast<std::uint64_t>(i32());
            sum += *p++;
            int deps = *p++;
            for (int d = 0; d < deps; ++d) {
                len = i16();
                sum += static_cast<std::uint64_t>(len > 0 ? p[0] : 0);
                p += len > 0 ? len : 0;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_ReadABConfigData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadABConfigDataCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndVisitEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 7);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ms per read of a 20,000-row table; baseline: a plain byte walk");
    for (const char* name : {"BM_ReadABConfigData", "BM_ReadABConfigDataCopy", "BM_ReadAndVisitEveryRow"})
        reporter.PrintPair(name + 3, name, "BM_WalkBytes", 1e-6);
    std::printf("(goal for ReadABConfigData: ratio <= 3; table %.2f MiB)\n", TableBytes().size() / 1048576.0);
    return 0;
}
