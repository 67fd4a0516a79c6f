// Streamed map tiles, each beside its baseline in the same run, as the median and range of
// interleaved repetitions:
//   1. decoding: 64 tiles of 256 × 256 (lossy, quality 80, RGB) through the worker (WebPLoader
//      jobs polled from this thread) against libwebp's WebPDecodeRGBInto called directly on the
//      same bytes into preallocated buffers; with the host's allocations per tile counted
//      (operator new inside the timed region) — the goal is 0;
//   2. the main thread's time per frame while streaming: a WebPMapLoader walking a 32 × 32-tile
//      map (tile assets already kept, so every window change decodes) against the same walk
//      with every tile decoded on the main thread when it is placed.
// Ratio = baseline / ours (above 1: ours faster).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include <webp/decode.h>
#include <webp/encode.h>

#include "map/webp_loader.h"
#include "map/webp_map_loader.h"
#include "resources/res_info.h"
#include "resources/res_loader.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/transform.h"

// ---- allocation counting (operator new; libwebp's own malloc calls are not counted here)
namespace {
std::atomic<long> newCount{0};
}
// Not inlined, so the compiler never pairs an inlined free() with a new-expression.
__attribute__((noinline)) void* operator new(std::size_t n)
{
    newCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Stats {
    double median = 0, lo = 0, hi = 0;
};
Stats Of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}
void Row(const char* what, const char* unit, const Stats& ours, const Stats& base, const char* goal)
{
    std::printf("%-44s ours %8.3f %s [%7.3f .. %7.3f]  baseline %8.3f %s [%7.3f .. %7.3f]  ratio %5.2f  goal %s\n",
                what, ours.median, unit, ours.lo, ours.hi, base.median, unit, base.lo, base.hi,
                base.median / ours.median, goal);
}

constexpr int CELL = 256;

std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> MakeTiles(int n)
{
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> out;
    std::mt19937 rng(5);
    std::vector<std::uint8_t> px(CELL * CELL * 3);
    for (int t = 0; t < n; ++t) {
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                std::uint8_t* p = &px[(y * CELL + x) * 3];
                p[0] = static_cast<std::uint8_t>((x + t * 13) ^ (y >> 2));
                p[1] = static_cast<std::uint8_t>(y * 3 + (rng() & 15));
                p[2] = static_cast<std::uint8_t>((x * y) >> 6);
            }
        std::uint8_t* enc = nullptr;
        const std::size_t size = WebPEncodeRGB(px.data(), CELL, CELL, CELL * 3, 80, &enc);
        out.push_back(std::make_shared<std::vector<std::uint8_t>>(enc, enc + size));
        WebPFree(enc);
    }
    return out;
}

void DecodeBench()
{
    constexpr int N = 64;
    constexpr int REPS = 21;
    const auto tiles = MakeTiles(N);
    std::vector<std::shared_ptr<game::WebPLoader>> jobs;
    std::vector<std::vector<std::uint8_t>> buffers;
    for (int i = 0; i < N; ++i) {
        jobs.push_back(std::make_shared<game::WebPLoader>(CELL, false));
        buffers.emplace_back(CELL * CELL * 3);
    }
    game::WebpLoaderThread::Init();
    std::vector<double> ours, base;
    long allocs = 0;
    long tilesDecoded = 0;
    for (int r = 0; r < REPS; ++r) {
        // ours: queue every job, poll until all have reported
        const long before = newCount.load();
        const auto t0 = Clock::now();
        for (int i = 0; i < N; ++i)
            jobs[i]->BeginLoad(tiles[i]);
        // Polled as a frame loop would, not spun: a spinning poller takes the core the worker
        // needs on a busy machine.
        for (int i = 0; i < N; ++i)
            while (!jobs[i]->isDone())
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        const auto t1 = Clock::now();
        allocs += newCount.load() - before;
        tilesDecoded += N;
        for (int i = 0; i < N; ++i)
            if (!jobs[i]->succeeded())
                std::printf("decode failed\n");
        // baseline: libwebp directly on the same bytes
        const auto t2 = Clock::now();
        for (int i = 0; i < N; ++i)
            WebPDecodeRGBInto(tiles[i]->data(), tiles[i]->size(), buffers[i].data(), buffers[i].size(), CELL * 3);
        const auto t3 = Clock::now();
        ours.push_back(Ms(t1 - t0) / N);
        base.push_back(Ms(t3 - t2) / N);
        if (buffers[r % N] != jobs[r % N]->bytes())
            std::printf("pictures differ\n");
    }
    game::WebpLoaderThread::Destroy();
    Row("decode 256x256 tile (worker vs direct)", "ms", Of(ours), Of(base), ">= 0.90");
    std::printf("%-44s %.3f host allocations per tile (operator new, goal 0)\n", "", double(allocs) / tilesDecoded);
}

// Puts tile assets and the small map where the resource manager keeps loaded assets, so the walk
// takes them as already received (no server needed).
stage::Ref<game::Asset> KeptAsset(const std::string& key)
{
    auto row = std::make_shared<game::ResInfo>();
    row->url = key;
    auto asset = stage::MakeRef<game::Asset>(row);
    game::ResLoader::assets[key] = asset;
    return asset;
}

void FrameBench()
{
    constexpr int COLS = 32;
    constexpr int CELL_SMALL = 128;
    constexpr float METER = 128.0f;
    const int tileCount = COLS * COLS;
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> pictures;
    {
        std::vector<std::uint8_t> px(CELL_SMALL * CELL_SMALL * 3);
        for (int t = 0; t < 16; ++t) {
            for (std::size_t i = 0; i < px.size(); ++i)
                px[i] = static_cast<std::uint8_t>(i * 7 + t * 31 + (i >> 9));
            std::uint8_t* enc = nullptr;
            const std::size_t n = WebPEncodeRGB(px.data(), CELL_SMALL, CELL_SMALL, CELL_SMALL * 3, 80, &enc);
            pictures.push_back(std::make_shared<std::vector<std::uint8_t>>(enc, enc + n));
            WebPFree(enc);
        }
    }
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    game::ResLoader::ResetState();
    auto small = KeptAsset("map/smallmap/1.ab");
    small->source = stage::MakeRef<stage::Texture2D>(64, 64, stage::TextureFormat::RGB24);
    small->MarkLoaded();
    auto unit = stage::Scenode::Create("unit");
    auto loader = stage::Scenode::Create("map")->AddComponent<game::WebPMapLoader>();
    loader->Init(CELL_SMALL, 3, 3, unit, METER);
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < COLS; ++r) {
            const std::string key = "raw/tiles/1/" + std::to_string(c) + "_" + std::to_string(r) + ".ab";
            auto a = stage::MakeRef<game::Asset>(std::make_shared<game::ResInfo>());
            a->info()->url = key;
            a->bytes = *pictures[(c * 7 + r) % pictures.size()];
            a->MarkLoaded();
            loader->assetList[key] = {a, pictures[(c * 7 + r) % pictures.size()]};
        }
    (void)tileCount;
    unit->transform()->SetPosition({4, 0, 4});
    loader->Load(1, COLS * CELL_SMALL, COLS * CELL_SMALL);
    // A walk along the diagonal and back: one window change every few frames.
    auto walkPosition = [](int frame) {
        const float t = static_cast<float>(frame % 600) / 600.0f;
        const float s = t < 0.5f ? t * 2 : 2 - t * 2;
        return stage::Vector3{3 + s * 26, 0, 6 + s * 52};
    };
    // Baseline: the same walk, each placed tile decoded and uploaded at once on this thread.
    std::vector<std::uint8_t> scratch(CELL_SMALL * CELL_SMALL * 3);
    auto texture = stage::MakeRef<stage::Texture2D>(CELL_SMALL, CELL_SMALL, stage::TextureFormat::RGB24);
    game::TileWindow lastWindow{};
    bool first = true;
    std::vector<double> ours, base;
    for (int rep = 0; rep < 9; ++rep) {
        const int FRAMES = 300;
        const auto t0 = Clock::now();
        for (int f = 0; f < FRAMES; ++f) {
            unit->transform()->SetPosition(walkPosition(rep * FRAMES + f));
            stage::Player::Frame(1.0f / 60.0f);
        }
        const auto t1 = Clock::now();
        for (int f = 0; f < FRAMES; ++f) {
            const stage::Vector3 p = walkPosition(rep * FRAMES + f);
            const float tw = CELL_SMALL / METER;
            const game::TileWindow w = game::ComputeTileWindow(p.x, p.z, tw, COLS * 2 * tw, COLS, COLS, 3, 3);
            if (first || w.g != lastWindow.g || w.h != lastWindow.h || w.sx != lastWindow.sx || w.sy != lastWindow.sy) {
                for (int c = w.firstCol(); c <= w.lastCol(); ++c)
                    for (int r = w.firstRow(); r <= w.lastRow(); ++r)
                        if (first || !lastWindow.Contains(c, r)) {
                            const auto& bytes = *pictures[(c * 7 + r) % pictures.size()];
                            WebPDecodeRGBInto(bytes.data(), bytes.size(), scratch.data(), scratch.size(), CELL_SMALL * 3);
                            texture->LoadRawTextureData(scratch);
                            texture->Apply(false);
                        }
                lastWindow = w;
                first = false;
            }
            stage::Player::Frame(1.0f / 60.0f);
        }
        const auto t2 = Clock::now();
        ours.push_back(Ms(t1 - t0) / FRAMES);
        base.push_back(Ms(t2 - t1) / FRAMES);
    }
    Row("main thread per frame while streaming", "ms", Of(ours), Of(base), "(lower is better)");
    long uploads = 0;
    for (const auto& tile : loader->tiles)
        uploads += tile->texture->updateCount();
    std::printf("%-44s %ld tile uploads by the loader over %d frames\n", "", uploads, 9 * 300);
    stage::DestroyImmediate(loader->scenode());
    game::ResLoader::ResetState();
    stage::Player::Reset();
}

} // namespace

int main()
{
    DecodeBench();
    FrameBench();
    return 0;
}
