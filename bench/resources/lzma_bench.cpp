// Decoding a 20 MiB compressed container: `DecompressLZMA` beside liblzma's raw decoder run
// directly on the same stream into a buffer allocated once (the baseline). Goal: our throughput
// at least 0.95 times the baseline's.
#include <benchmark/benchmark.h>

#include "bench/paired_report.h"
#include <lzma.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "resources/lzma_container.h"

namespace {

using game::Bytes;

// 20 shifted left by 20 bits is 20,971,520 bytes, exactly 20 MiB.
constexpr std::size_t CONTENT_SIZE = 20u << 20;

// Bundle-like content: runs of structured text with stretches of noise (pixel data).
const Bytes& Content()
{
    static const Bytes content = [] {
        static const char* words[] = {"assets/assetsources/", "tile_", "map ", "texture ", "role", "\x01\x02\x03\x04",
                                      "quest ", "0123456789"};
        std::mt19937 gen(11);
        Bytes v;
        v.reserve(CONTENT_SIZE);
        while (v.size() < CONTENT_SIZE) {
            // About one round in four adds 24 random bytes, the others one word from the table.
            // Both inner loops check the size as well, so the content ends at exactly CONTENT_SIZE
            // even in the middle of a word.
            if (gen() % 4 == 0) {
                for (int i = 0; i < 24 && v.size() < CONTENT_SIZE; ++i)
                    v.push_back(static_cast<std::uint8_t>(gen()));
            } else {
                // The modulus must match the number of entries in `words`. The copy stops at a
                // zero byte, so a word can't contain one.
                const char* w = words[gen() % 8];
                for (const char* p = w; *p && v.size() < CONTENT_SIZE; ++p)
                    v.push_back(static_cast<std::uint8_t>(*p));
            }
        }
        return v;
    }();
    return content;
}

const Bytes& Container()
{
    static const Bytes packed = game::CompressLZMA(Content(), 6);
    return packed;
}


void BM_DecompressLZMA(benchmark::State& state)
{
    const Bytes& packed = Container();
    for (auto _ : state) {
        // Each iteration gets a new output buffer, so its allocation is part of our time, while
        // the baseline reuses one.
        auto out = game::DecompressLZMA(packed);
        if (!out || out->size() != CONTENT_SIZE)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CONTENT_SIZE));
}

void BM_RawLiblzma(benchmark::State& state)
{
    const Bytes& packed = Container();
    Bytes out(CONTENT_SIZE);
    for (auto _ : state) {
        // liblzma expects the filter list to end with LZMA_VLI_UNKNOWN. The null options are
        // filled in from the container's first five bytes.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_properties_decode(&filters[0], nullptr, packed.data(), 5) != LZMA_OK) {
            state.SkipWithError("liblzma refused the coder properties");
            break;
        }
        const lzma_ret started = lzma_raw_decoder(&strm, filters);
        // With no allocator given, liblzma took the options from `malloc`. Freeing them before
        // `started` is checked covers the failure path too.
        free(filters[0].options);
        if (started != LZMA_OK) {
            state.SkipWithError("liblzma refused the stream");
            break;
        }
        // The raw decoder takes no header, so input starts after the 13 leading bytes, five of
        // which are the properties read above.
        strm.next_in = packed.data() + 13;
        strm.avail_in = packed.size() - 13;
        strm.next_out = out.data();
        strm.avail_out = out.size();
        // Ends once the output is full or on any code but LZMA_OK, the normal end of stream
        // included. Success is therefore judged by `avail_out` and not by the code.
        while (strm.avail_out > 0) {
            lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
            if (ret != LZMA_OK)
                break;
        }
        if (strm.avail_out != 0)
            state.SkipWithError("decode failed");
        lzma_end(&strm);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * CONTENT_SIZE));
}

} // namespace

BENCHMARK(BM_DecompressLZMA)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RawLiblzma)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 5);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ms per 20 MiB decoded");
    // Times are in nanoseconds: 1e-6 turns them into milliseconds for the table, 1e-9 into seconds
    // for the throughput.
    const double ratio = reporter.PrintPair("LZMA container vs liblzma directly", "BM_DecompressLZMA", "BM_RawLiblzma", 1e-6);
    const auto ours = reporter.Time("BM_DecompressLZMA", 1e-9), base = reporter.Time("BM_RawLiblzma", 1e-9);
    // `ratio` compares times, so its inverse is the throughput ratio: 1.25 times the baseline's
    // time is 0.8 of its throughput. The check for a positive ratio guards that division.
    if (ours && base && ratio > 0)
        std::printf("throughput: ours %.1f MiB/s, liblzma %.1f MiB/s, ratio %.3f (goal >= 0.95); compressed %.1f MiB\n",
                    CONTENT_SIZE / 1048576.0 / ours->median, CONTENT_SIZE / 1048576.0 / base->median, 1.0 / ratio,
                    Container().size() / 1048576.0);
    return 0;
}
