// A 50 MiB compressed bundle downloaded from a loopback server (in a child process, so its
// memory is not counted) and written decoded into the cache through `WWWCaching`, beside a
// plain approach that holds everything in memory (copy the response, decode it whole, write it).
// Measured: the process's peak resident memory above its level before the download (VmHWM after
// resetting it), against the goal of the compressed size plus 32 MiB; also the longest single
// poll on the main thread.
#include <benchmark/benchmark.h>

#include "bench/paired_report.h"
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "resources/asset_caching.h"
#include "resources/content_digest.h"
#include "resources/lzma_container.h"
#include "resources/www_caching.h"
#include "stage/web_request.h"

namespace {

namespace fs = std::filesystem;
using game::Bytes;

constexpr std::size_t CONTENT_SIZE = 50u << 20;

struct Served {
    int port = 0;
    pid_t pid = -1;
    std::string hash;
    std::size_t compressedSize = 0;
};
Served g_served;
fs::path g_root;

// Kilobytes of a "/proc/self/status" field.
long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// Resets the peak to the current resident size; returns that size in bytes.
long ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusKb("VmRSS:") * 1024;
}
long Peak() { return StatusKb("VmHWM:") * 1024; }

// The child: builds the container (incompressible content, as compressed pictures are, so the
// download is the full 50 MiB), then serves it on loopback until killed.
Served StartServer()
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::mt19937 gen(1);
        Bytes content(CONTENT_SIZE);
        for (auto& b : content)
            b = static_cast<std::uint8_t>(gen());
        Bytes packed = game::CompressLZMA(content, 0);
        std::string hash = game::ContentDigest(packed);
        std::string body(packed.begin(), packed.end());
        httplib::Server server;
        server.Get(R"(/(.*))", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/octet-stream");
        });
        int port = server.bind_to_any_port("127.0.0.1");
        std::string msg = std::to_string(port) + " " + hash + " " + std::to_string(packed.size()) + "\n";
        if (write(fds[1], msg.data(), msg.size()) < 0)
            _exit(1);
        close(fds[1]);
        server.listen_after_bind();
        _exit(0);
    }
    close(fds[1]);
    std::string msg;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        msg += c;
    close(fds[0]);
    Served s;
    s.pid = pid;
    std::sscanf(msg.c_str(), "%d", &s.port);
    auto sp1 = msg.find(' '), sp2 = msg.rfind(' ');
    s.hash = msg.substr(sp1 + 1, sp2 - sp1 - 1);
    s.compressedSize = std::stoul(msg.substr(sp2 + 1));
    return s;
}

double g_oursPeak = 0, g_plainPeak = 0, g_maxPollMs = 0, g_oursSeconds = 0, g_plainSeconds = 0;

void BM_DownloadIntoCache(benchmark::State& state)
{
    for (auto _ : state) {
        fs::remove_all(g_root / "data");
        long before = ResetPeak();
        auto start = std::chrono::steady_clock::now();
        auto op = game::WWWCaching::Download(game::AssetPriority::Normal1, "bench/big.ab", g_served.hash, 0,
                                             game::AssetDecompressType::Lzma);
        double maxPoll = 0;
        for (;;) {
            auto t0 = std::chrono::steady_clock::now();
            bool waiting = op->keepWaiting();
            maxPoll = std::max(maxPoll, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!waiting)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        g_oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!op->error().empty() || fs::file_size(g_root / "data/bench/big.ab") != CONTENT_SIZE)
            state.SkipWithError(("download failed: " + op->error()).c_str());
        g_oursPeak = static_cast<double>(Peak() - before);
        g_maxPollMs = maxPoll;
    }
    state.counters["peak_MiB"] = g_oursPeak / 1048576.0;
    state.counters["budget_MiB"] = (g_served.compressedSize + (32u << 20)) / 1048576.0;
    state.counters["max_poll_ms"] = g_maxPollMs;
}

// The plain way: keep a copy of the response, decode it whole in memory, write it out.
void BM_PlainInMemory(benchmark::State& state)
{
    for (auto _ : state) {
        fs::remove_all(g_root / "plain");
        long before = ResetPeak();
        auto start = std::chrono::steady_clock::now();
        auto req = stage::WebRequest::Get(game::AssetCaching::GetUrl("bench/big.ab", g_served.hash));
        while (!req->isDone())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Bytes copy = req->bytes();
        auto decoded = game::DecompressLZMA(copy);
        fs::create_directories(g_root / "plain");
        std::ofstream(g_root / "plain/big.ab", std::ios::binary)
            .write(reinterpret_cast<const char*>(decoded->data()), static_cast<std::streamsize>(decoded->size()));
        g_plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_plainPeak = static_cast<double>(Peak() - before);
    }
    state.counters["peak_MiB"] = g_plainPeak / 1048576.0;
}

} // namespace

BENCHMARK(BM_DownloadIntoCache)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The server is forked before any thread exists.
    g_served = StartServer();
    g_root = fs::temp_directory_path() / ("quvane_download_bench_" + std::to_string(getpid()));
    game::AssetCaching::SetPersistentDataPath((g_root / "data").string());
    game::AssetCaching::SetStreamingAssetsPath((g_root / "package").string());
    game::AssetCaching::SetRemoteResUrl("http://127.0.0.1:" + std::to_string(g_served.port) + "/");

    bench::InterleavedArgs args(argc, argv, 3);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    using R = bench::RepetitionReporter;
    const double budget = static_cast<double>(g_served.compressedSize) + (32u << 20);
    R::PrintHeader("peak MiB above the level before the download; goal ours / budget <= 1");
    const auto ours = reporter.Counter("BM_DownloadIntoCache", "peak_MiB");
    R::PrintFigures("50 MiB download to cache vs budget", ours, bench::Figure{budget / 1048576.0, budget / 1048576.0, budget / 1048576.0, 1});
    R::PrintFigures("  vs the plain in-memory way", ours, reporter.Counter("BM_PlainInMemory", "peak_MiB"));
    if (const auto poll = reporter.Counter("BM_DownloadIntoCache", "max_poll_ms"))
        std::printf("longest main-thread poll (ms): %s\n", R::Format(*poll).c_str());
    std::printf("(compressed %.1f MiB; last repetition: ours %.2f s, plain %.2f s)\n", g_served.compressedSize / 1048576.0,
                g_oursSeconds, g_plainSeconds);
    kill(g_served.pid, SIGTERM);
    waitpid(g_served.pid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return 0;
}
