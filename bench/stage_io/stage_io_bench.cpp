// Web requests, bundles and the packer, each beside a plain baseline run in the same process on
// the same inputs:
//   - BundleOpen: opening a bundle of 16 PNG pictures (256 x 256) and 16 text assets of 64 KiB
//     (container checks, checksum, decoding) against decoding the same PNGs with libpng directly
//     and copying the texts: the work no bundle format can skip. Goal: at most 1.2 times.
//   - BundleOpenMainThread: what an asynchronous open costs the calling (main) thread until it
//     sees the result, against the synchronous open. Goal: at most 0.05 times.
//   - WebGet: a 4 MiB GET from the dev server on loopback through WebRequest, polled as a frame loop does,
//     against a blocking curl_easy_perform of the same URL. Goal: at most 1.3 times.
//   - WebGetMany: 16 GETs of 256 KiB in flight at once through WebRequest against the same 16
//     fetched one after another with blocking curl_easy_perform. Goal: at most 1.0 times.
//   - PackerUnchanged: an incremental packer run over unchanged content (64 files) against a
//     full run from an empty output folder. Goal: at most 0.5 times.
// Ours and the baseline alternate inside every iteration; the benchmarks are repeated with the
// repetitions interleaved, and a summary of the medians and ranges follows (bench/paired_report.h).
#include <benchmark/benchmark.h>

#include "bench/paired_report.h"
#include <curl/curl.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "stage/bundle.h"
#include "stage/bundle_format.h"
#include "stage/texture.h"
#include "stage/web_request.h"
#include "tools/dev_server/dev_server.h"
#include "tools/packer/packer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Figure {
    double ours = 0;
    double baseline = 0;
    double goal = 0;
    const char* unit = "us";
};
std::map<std::string, Figure>& Figures()
{
    static std::map<std::string, Figure> figures;
    return figures;
}

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void Report(benchmark::State& state, const std::string& name, double oursTotal, double baseTotal, double goal)
{
    const double n = static_cast<double>(state.iterations());
    Figure& f = Figures()[name];
    f.ours = oursTotal / n;
    f.baseline = baseTotal / n;
    f.goal = goal;
    state.counters["ours_us"] = f.ours;
    state.counters["baseline_us"] = f.baseline;
    state.counters["ratio"] = f.ours / f.baseline;
}

std::vector<std::uint8_t> Picture(int side, unsigned seed)
{
    std::mt19937 rng(seed);
    stage::DecodedImage img{side, side, stage::TextureFormat::RGBA32, {}};
    img.pixels.resize(static_cast<std::size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(rng() & 0x1F);
            p[3] = 255;
        }
    std::vector<std::uint8_t> png;
    std::string error;
    stage::EncodePng(img, png, error);
    return png;
}

struct BundleInput {
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<std::vector<std::uint8_t>> texts;
    std::vector<std::uint8_t> bundle;
};

const BundleInput& Input()
{
    static BundleInput input = [] {
        BundleInput in;
        stage::BundleWriter w;
        for (int i = 0; i < 16; ++i) {
            in.pictures.push_back(Picture(256, static_cast<unsigned>(i)));
            w.Add("assets/assetsources/images/p" + std::to_string(i) + ".png", stage::BundleObjectKind::Texture,
                  in.pictures.back());
            in.texts.emplace_back(64 * 1024, static_cast<std::uint8_t>('a' + i));
            w.Add("assets/assetsources/data/t" + std::to_string(i) + ".bytes", stage::BundleObjectKind::TextAsset,
                  in.texts.back());
        }
        in.bundle = w.Finish();
        return in;
    }();
    return input;
}

void BaselineDecode(const BundleInput& in)
{
    for (const auto& png : in.pictures) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    for (const auto& t : in.texts) {
        std::vector<std::uint8_t> copy(t);
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_BundleOpen(benchmark::State& state)
{
    const BundleInput& in = Input();
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::string error;
        auto bundle = stage::Bundle::LoadFromMemory(in.bundle, error);
        benchmark::DoNotOptimize(bundle.Get());
        auto t1 = Clock::now();
        BaselineDecode(in);
        auto t2 = Clock::now();
        if (!bundle)
            state.SkipWithError(error.c_str());
        ours += Micros(t1 - t0);
        base += Micros(t2 - t1);
    }
    Report(state, "BundleOpen", ours, base, 1.2);
}
BENCHMARK(BM_BundleOpen)->Unit(benchmark::kMillisecond);

void BM_BundleOpenMainThread(benchmark::State& state)
{
    const BundleInput& in = Input();
    double mainThread = 0, sync = 0;
    for (auto _ : state) {
        // Main-thread time: starting the open, then one cheap poll per "frame" until done; the
        // waiting between polls is the frame's other work, not counted.
        // The bytes arrive from a download or a file read and are handed over, not copied.
        std::vector<std::uint8_t> bytes = in.bundle;
        auto t0 = Clock::now();
        auto request = stage::Bundle::LoadFromMemoryAsync(std::move(bytes), stage::LoadPriority::High);
        double spent = Micros(Clock::now() - t0);
        for (;;) {
            auto p0 = Clock::now();
            const bool done = request->isDone();
            spent += Micros(Clock::now() - p0);
            if (done)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        auto p0 = Clock::now();
        auto bundle = request->bundle();
        spent += Micros(Clock::now() - p0);
        benchmark::DoNotOptimize(bundle.Get());
        auto s0 = Clock::now();
        std::string error;
        auto direct = stage::Bundle::LoadFromMemory(in.bundle, error);
        benchmark::DoNotOptimize(direct.Get());
        sync += Micros(Clock::now() - s0);
        mainThread += spent;
    }
    Report(state, "BundleOpenMainThread", mainThread, sync, 0.05);
}
BENCHMARK(BM_BundleOpenMainThread)->Unit(benchmark::kMillisecond);

// The development resource server on loopback, serving the files the web benchmarks fetch.
class Server {
public:
    Server() : dir(fs::temp_directory_path() / ("stage_io_bench_web_" + std::to_string(::getpid())))
    {
        fs::create_directories(dir / "small");
        std::ofstream(dir / "big.bin", std::ios::binary) << std::string(4 * 1024 * 1024, 'w');
        for (int i = 0; i < 16; ++i)
            std::ofstream(dir / "small" / (std::to_string(i) + ".bin"), std::ios::binary)
                << std::string(256 * 1024, 's');
        std::string error;
        if (!server.Start(dir.string(), 0, error))
            std::fprintf(stderr, "dev server: %s\n", error.c_str());
    }
    ~Server()
    {
        server.Stop();
        fs::remove_all(dir);
    }
    std::string Url() const { return server.baseUrl() + "big.bin"; }
    std::string SmallUrl(int i) const { return server.baseUrl() + "small/" + std::to_string(i) + ".bin"; }

private:
    fs::path dir;
    game::DevServer server;
};

std::size_t Sink(char*, std::size_t size, std::size_t count, void* user)
{
    auto* v = static_cast<std::vector<char>*>(user);
    v->resize(v->size() + size * count);
    return size * count;
}

void BM_WebGet(benchmark::State& state)
{
    Server server;
    const std::string url = server.Url();
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto r = stage::WebRequest::Get(url);
        while (!r->isDone())
            std::this_thread::yield();
        if (r->bytes().size() != 4u * 1024 * 1024)
            state.SkipWithError(("short or failed GET: " + r->error()).c_str());
        auto t1 = Clock::now();
        CURL* easy = curl_easy_init();
        std::vector<char> received;
        received.reserve(4 * 1024 * 1024);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        auto t2 = Clock::now();
        ours += Micros(t1 - t0);
        base += Micros(t2 - t1);
    }
    Report(state, "WebGet", ours, base, 1.3);
}
BENCHMARK(BM_WebGet)->Unit(benchmark::kMillisecond);

void BM_WebGetMany(benchmark::State& state)
{
    Server server;
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        std::vector<stage::Ref<stage::WebRequest>> requests;
        for (int i = 0; i < 16; ++i)
            requests.push_back(stage::WebRequest::Get(server.SmallUrl(i)));
        for (auto& r : requests) {
            while (!r->isDone())
                std::this_thread::yield();
            if (r->bytes().size() != 256u * 1024)
                state.SkipWithError(("short or failed GET: " + r->error()).c_str());
        }
        auto t1 = Clock::now();
        for (int i = 0; i < 16; ++i) {
            CURL* easy = curl_easy_init();
            std::vector<char> received;
            const std::string url = server.SmallUrl(i);
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Sink);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
            curl_easy_perform(easy);
            curl_easy_cleanup(easy);
        }
        auto t2 = Clock::now();
        ours += Micros(t1 - t0);
        base += Micros(t2 - t1);
    }
    Report(state, "WebGetMany", ours, base, 1.0);
}
BENCHMARK(BM_WebGetMany)->Unit(benchmark::kMillisecond);

void BM_PackerUnchanged(benchmark::State& state)
{
    const fs::path dir = fs::temp_directory_path() / ("stage_io_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::mt19937 rng(7);
    for (int i = 0; i < 64; ++i) {
        const fs::path file = dir / "content" / ("folder" + std::to_string(i % 8)) / ("file" + std::to_string(i) + ".bytes");
        fs::create_directories(file.parent_path());
        std::string data(64 * 1024, '\0');
        for (char& c : data)
            c = static_cast<char>('a' + rng() % 16);
        std::ofstream(file, std::ios::binary) << data;
    }
    game::PackOptions options;
    options.contentDir = (dir / "content").string();
    options.version = 1;
    double incremental = 0, full = 0;
    int run = 0;
    for (auto _ : state) {
        options.outDir = (dir / ("out" + std::to_string(run++))).string();
        auto t0 = Clock::now();
        const bool fullOk = game::Pack(options).ok;
        auto t1 = Clock::now();
        const bool againOk = game::Pack(options).ok;
        auto t2 = Clock::now();
        if (!fullOk || !againOk)
            state.SkipWithError("packer run failed");
        full += Micros(t1 - t0);
        incremental += Micros(t2 - t1);
        fs::remove_all(options.outDir);
    }
    fs::remove_all(dir);
    Report(state, "PackerUnchanged", incremental, full, 0.5);
}
BENCHMARK(BM_PackerUnchanged)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 5);
    benchmark::Initialize(&args.argc, args.argv);
    if (benchmark::ReportUnrecognizedArguments(args.argc, args.argv))
        return 1;
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("us per operation");
    for (const auto& [name, f] : Figures()) {
        const std::string run = "BM_" + name;
        const double ratio = bench::RepetitionReporter::PrintFigures(name.c_str(), reporter.Counter(run, "ours_us"),
                                                                     reporter.Counter(run, "baseline_us"));
        std::printf("%-36s goal %.2f: %s\n", "", f.goal, ratio <= f.goal ? "met" : "MISSED");
    }
    return 0;
}
