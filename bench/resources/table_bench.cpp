// Reading a 20,000-row version table with `ReadABConfigData` beside a single pass that only walks
// the same bytes field by field (reads every count and length, skips the contents, builds
// nothing). Goal: our read at most 3 times the walk's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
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

std::map<std::string, double> g_ms;

class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            // The best of the repetitions (ms, the unit set below): least disturbed by other load.
            auto [it, fresh] = g_ms.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!fresh)
                it->second = std::min(it->second, run.GetAdjustedRealTime());
        }
    }
};

} // namespace

BENCHMARK(BM_ReadABConfigData)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadABConfigDataCopy)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadAndVisitEveryRow)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WalkBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double walk = g_ms["BM_WalkBytes"];
    std::printf("\n%-34s %10s %10s %8s %8s\n", "table read, 20,000 rows", "ours ms", "walk ms", "ratio", "goal");
    for (const char* name : {"BM_ReadABConfigData", "BM_ReadABConfigDataCopy", "BM_ReadAndVisitEveryRow"}) {
        double ours = g_ms[name];
        std::printf("%-34s %10.3f %10.3f %8.2f %8s\n", name + 3, ours, walk, walk > 0 ? ours / walk : 0.0,
                    std::string(name) == "BM_ReadABConfigData" ? "<=3" : "(info)");
    }
    std::printf("(table %.2f MiB; best of 5 repetitions each)\n", TableBytes().size() / 1048576.0);
    benchmark::Shutdown();
    return 0;
}
