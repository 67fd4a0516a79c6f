// A first start from an empty cache against the development server on loopback: wall time from
// the logo scene to the root script's first line, and where it goes:
//   - wall-clock phases: up to the remote table (unpack, cleaning, local table, loading view,
//     table fetch); from there until the last script bundle is on the disk (the downloads, their
//     decoding and durable writes); from there to the root script's line (the marks, the script
//     bundles' load, the engine, class registration, the root script);
//   - busy times of the resource layer's own counters (CacheStats): fetches (several run at
//     once, so their sum can exceed the wall time), decoding, file writes, syncs, table file.
// Beside it, in the same run and interleaved, the baseline: fetching the same files with libcurl
// (one easy handle, keep-alive), decoding them with liblzma and writing them, the way a skilled
// engineer would do it without the host. The host's writes are durable (each file synced and
// renamed into place, its folder synced, before it is marked); a second, separately labelled
// baseline adds the same durability (each file to a synced temporary renamed over the target,
// the folder synced at the end) to show what durability costs. The ratio to the first baseline
// is the goal. Then a warm start (everything cached): wall time to the root script's first line.
// Median and range of interleaved repetitions.
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "launcher/config.h"
#include "launcher/main_job.h"
#include "resources/download_overlap.h"
#include "launcher/root.h"
#include "resources/asset_caching.h"
#include "resources/cache_stats.h"
#include "resources/lzma_container.h"
#include "resources/res_loader.h"
#include "resources/version_table.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scene_manager.h"
#include "stage/texture.h"
#include "tools/dev_server/dev_server.h"
#include "tools/packer/packer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Write(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Png(int w, int h)
{
    stage::DecodedImage img{w, h, stage::TextureFormat::RGBA32, {}};
    for (int i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {90, static_cast<std::uint8_t>(i), 0, 255});
    std::vector<std::uint8_t> png;
    std::string error;
    stage::EncodePng(img, png, error);
    return std::string(png.begin(), png.end());
}

struct Fixture {
    fs::path dir;
    game::DevServer server;
    std::vector<std::string> files; // served paths the first start fetches (below the platform folder)
    std::size_t servedBytes = 0;
};

// Ten script bundles of 300 kB each (about 2 MB compressed), the sample's templates.
void MakeContent(Fixture& f)
{
    std::random_device rd;
    f.dir = fs::temp_directory_path() / ("first_start_bench_" + std::to_string(rd()));
    const fs::path content = f.dir / "content", scripts = f.dir / "scripts";
    fs::create_directories(content / "ui");
    for (const char* t : {"ui/LoadingView.prefab", "ui/FixedMessageBox.prefab"})
        fs::copy_file(fs::path(QUVANE_SOURCE_DIR) / "game/content" / t, content / t);
    Write(content / "images/loadingPage/0.png", Png(64, 64));
    Write(content / "packer.txt", "builtin ui/\nbuiltin images/loadingpage/\n");
    Write(scripts / "rix/inner.js", ReadText(fs::path(QUVANE_SOURCE_DIR) / "game/scripts/rix/inner.js"));
    Write(scripts / "root.js", "Game.Log.log('root script first line');\n");
    std::mt19937 random(7);
    for (int b = 0; b < 10; ++b) {
        std::string text = "export const data = \"";
        for (int i = 0; i < 300000; ++i)
            text += "0123456789abcdef"[random() & 15];
        text += "\";\n";
        Write(scripts / ("bulk" + std::to_string(b)) / "data.js", text);
    }
    game::PackOptions o;
    o.contentDir = content.string();
    o.scriptsDir = scripts.string();
    o.outDir = (f.dir / "out").string();
    o.version = 1;
    game::PackResult r = game::Pack(o);
    if (!r.ok) {
        std::fprintf(stderr, "pack failed: %s\n", r.errors.empty() ? "?" : r.errors[0].c_str());
        std::exit(1);
    }
    const fs::path served = f.dir / "out/server/assets/android";
    f.files.push_back("version.txt");
    f.files.push_back("assetbundleconfiglist_1.ab");
    for (const auto& e : fs::directory_iterator(served / "tsbytes"))
        f.files.push_back("tsbytes/" + e.path().filename().string());
    for (const auto& p : f.files)
        f.servedBytes += fs::file_size(served / p);
    std::string error;
    if (!f.server.Start((f.dir / "out").string(), 0, error)) {
        std::fprintf(stderr, "server: %s\n", error.c_str());
        std::exit(1);
    }
}

std::mutex g_logLock;
std::vector<std::pair<std::string, Clock::time_point>> g_logs; // guarded by g_logLock

Clock::time_point Seen(const std::string& part)
{
    std::lock_guard lock(g_logLock);
    for (const auto& [m, t] : g_logs)
        if (m.find(part) != std::string::npos)
            return t;
    return {};
}

struct BootTimes {
    double total = 0, toTable = 0, downloads = 0, scriptLoad = 0;
    double fetch = 0, decode = 0, write = 0, sync = 0, table = 0;
    double files = 0, commits = 0, tableSyncs = 0;
};

double Ms(std::int64_t ns) { return static_cast<double>(ns) * 1e-6; }

// One boot on `data` (kept or fresh) with a fresh package copy; times to the root script's line.
BootTimes Boot(Fixture& f, const fs::path& data)
{
    {
        std::lock_guard lock(g_logLock);
        g_logs.clear();
    }
    const fs::path package = f.dir / "package";
    fs::remove_all(package);
    fs::copy(f.dir / "out/package", package, fs::copy_options::recursive);
    fs::create_directories(data);
    game::CacheStats& stats = game::CacheStats::Get();
    stats.Reset();
    const auto start = Clock::now();
    stage::Player::Reset();
    stage::Player::UseVirtualClock();
    game::ResLoader::ResetState();
    game::AssetCaching::OnDestroy();
    stage::Application::SetPersistentDataPath(data.string());
    stage::Application::SetStreamingAssetsPath(package.string());
    game::AssetCaching::SetPersistentDataPath(data.string());
    game::AssetCaching::SetStreamingAssetsPath(package.string());
    game::Config::SetRemoteResUrl(f.server.baseUrl());
    game::AssetCaching::SetRemoteResUrl(game::Config::remoteResUrl);
    game::RegisterBootScenes();
    stage::SceneManager::LoadScene("logo");
    for (int i = 0; i < 200000 && Seen("root script first line") == Clock::time_point{}; ++i) {
        stage::Player::Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    BootTimes t;
    const auto end = Seen("root script first line");
    const auto table = Seen("服务器 abVersion");
    t.total = std::chrono::duration<double, std::milli>(end - start).count();
    t.toTable = std::chrono::duration<double, std::milli>(table - start).count();
    // The counters' clock is the steady clock too.
    const std::int64_t lastFile = stats.lastFileAt.load();
    const std::int64_t tableNs = std::chrono::duration_cast<std::chrono::nanoseconds>(table.time_since_epoch()).count();
    const std::int64_t endNs = std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
    t.downloads = lastFile > tableNs ? Ms(lastFile - tableNs) : 0;
    t.scriptLoad = Ms(endNs - std::max(lastFile, tableNs));
    t.fetch = Ms(stats.fetchNs.load());
    t.decode = Ms(stats.decodeNs.load());
    t.write = Ms(stats.writeNs.load());
    t.sync = Ms(stats.syncNs.load());
    t.table = Ms(stats.tableNs.load());
    t.files = static_cast<double>(stats.files.load());
    t.commits = static_cast<double>(stats.commits.load());
    t.tableSyncs = static_cast<double>(stats.tableSyncs.load());
    stage::Player::Reset();
    game::ResLoader::ResetState();
    game::AssetCaching::OnDestroy();
    game::root::timerContainer.Clear();
    return t;
}

size_t Collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Writes `bytes` as `path`; with `durable`, through a synced temporary renamed over it.
void WriteOut(const fs::path& path, const std::vector<std::uint8_t>& bytes, bool durable)
{
    if (!durable) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    const std::string temp = path.string() + ".part";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
        std::fprintf(stderr, "baseline write failed: %s\n", temp.c_str());
        std::exit(1);
    }
    ::close(fd);
    fs::rename(temp, path);
}

void SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The baseline: the same files over one keep-alive connection, decoded and written (with
// `durable`, each synced and renamed into place, the folders synced at the end).
struct BaselineParts {
    std::vector<double> fetch, decode;
};
BaselineParts g_baselineParts;

double Baseline(Fixture& f, const fs::path& outDir, bool durable)
{
    double fetchMs = 0, decodeMs = 0;
    fs::remove_all(outDir);
    fs::create_directories(outDir / "tsbytes");
    const auto start = Clock::now();
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    for (const auto& p : f.files) {
        body.clear();
        const std::string url = f.server.baseUrl() + "assets/android/" + p;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        const auto fetchStart = Clock::now();
        const CURLcode fetched = curl_easy_perform(curl);
        fetchMs += std::chrono::duration<double, std::milli>(Clock::now() - fetchStart).count();
        if (fetched != CURLE_OK) {
            std::fprintf(stderr, "baseline fetch failed: %s\n", url.c_str());
            std::exit(1);
        }
        if (p == "version.txt")
            continue;
        std::vector<std::uint8_t> bytes(body.begin(), body.end());
        std::string error;
        const auto decodeStart = Clock::now();
        auto decoded = game::DecodeLzmaContainer(bytes, error);
        decodeMs += std::chrono::duration<double, std::milli>(Clock::now() - decodeStart).count();
        if (!decoded) {
            std::fprintf(stderr, "baseline decode failed: %s %s\n", p.c_str(), error.c_str());
            std::exit(1);
        }
        WriteOut(outDir / p, *decoded, durable);
    }
    if (durable) {
        SyncFolder(outDir / "tsbytes");
        SyncFolder(outDir);
    }
    curl_easy_cleanup(curl);
    if (!durable) {
        g_baselineParts.fetch.push_back(fetchMs);
        g_baselineParts.decode.push_back(decodeMs);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double median, low, high;
};
Stats Summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

// One block of the report: first starts with the current download overlap, interleaved with the
// baselines, and warm starts.
void Report(Fixture& f, int reps, int round, const char* title)
{
    g_baselineParts = {};
    std::vector<double> first, baseline, durableBaseline, warm;
    std::vector<std::vector<double>> parts(11);
    Boot(f, f.dir / ("warmup" + std::to_string(round))); // page cache and first-use costs out of the figures
    for (int i = 0; i < reps; ++i) {
        const fs::path data = f.dir / ("data" + std::to_string(round) + "_" + std::to_string(i));
        BootTimes t = Boot(f, data);
        first.push_back(t.total);
        const double values[] = {t.toTable, t.downloads, t.scriptLoad, t.fetch,   t.decode,
                                 t.write,   t.sync,      t.table,      t.files, t.commits, t.tableSyncs};
        for (std::size_t k = 0; k < std::size(values); ++k)
            parts[k].push_back(values[k]);
        // The two baselines take turns going first.
        if (i % 2 == 0) {
            baseline.push_back(Baseline(f, f.dir / "baseline", false));
            durableBaseline.push_back(Baseline(f, f.dir / "baseline", true));
        } else {
            durableBaseline.push_back(Baseline(f, f.dir / "baseline", true));
            baseline.push_back(Baseline(f, f.dir / "baseline", false));
        }
        warm.push_back(Boot(f, data).total);
        fs::remove_all(data);
    }
    const Stats a = Summarise(first), b = Summarise(baseline), d = Summarise(durableBaseline), w = Summarise(warm);
    std::printf("first start, empty cache, %zu files, %.1f MB served, %d interleaved repetitions (ms: median [min, max])\n"
                "  %s\n",
                f.files.size(), f.servedBytes / 1e6, reps, title);
    std::printf("  host first start to the root script  %8.1f [%.1f, %.1f]\n", a.median, a.low, a.high);
    const char* names[] = {
        "  wall: up to the remote table        ", "  wall: script downloads until durable",
        "  wall: then to the root script's line", "  busy: fetches (parallel, summed)    ",
        "  busy: decoding (threads, summed)    ", "  busy: file writes (writer thread)   ",
        "  busy: syncs and renames (writer)    ", "  busy: table file writes and syncs   "};
    const char* notes[] = {"unpack, cleaning, local table, view, table fetch", "fetches, decoding, writes, syncs",
                           "marks, bundle load, engine, registration, root script", "", "", "", "", "main thread"};
    std::printf("  files made durable %.0f in %.0f group commits; %.0f syncs of the table file's marks (medians)\n",
                Summarise(parts[8]).median, Summarise(parts[9]).median, Summarise(parts[10]).median);
    for (std::size_t k = 0; k < std::size(names); ++k) {
        const Stats s = Summarise(parts[k]);
        std::printf("%s  %8.1f [%.1f, %.1f]  %s\n", names[k], s.median, s.low, s.high, notes[k]);
    }
    std::printf("  baseline libcurl + liblzma + write   %8.1f [%.1f, %.1f]\n", b.median, b.low, b.high);
    const Stats bf = Summarise(g_baselineParts.fetch), bd = Summarise(g_baselineParts.decode);
    std::printf("    of which fetches                   %8.1f [%.1f, %.1f]\n", bf.median, bf.low, bf.high);
    std::printf("    of which decoding                  %8.1f [%.1f, %.1f]\n", bd.median, bd.low, bd.high);
    std::printf("  ratio host / baseline                %8.2f (goal <= 1.2)\n", a.median / b.median);
    std::printf("  for comparison, the baseline with durable writes (synced temporary, rename, folder sync):\n");
    std::printf("    libcurl + liblzma + durable write  %8.1f [%.1f, %.1f]  ratio host / it %.2f\n", d.median, d.low,
                d.high, a.median / d.median);
    std::printf("warm start (nothing to download) to the root script's first line %8.1f [%.1f, %.1f]\n", w.median, w.low,
                w.high);
}

} // namespace

int main(int argc, char** argv)
{
    int reps = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    stage::EngineLog::SetPrintToStderr(false);
    stage::EngineLog::AddLogHandler([](const std::string& m, const std::string&, stage::LogType) {
        std::lock_guard lock(g_logLock);
        g_logs.emplace_back(m, Clock::now());
    });
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Fixture f;
    MakeContent(f);
    // The resource layer's own limits (one download at a time, the writer thread decodes), then
    // the overlap a host with cores to spare may allow.
    Report(f, reps, 0, "downloads one after another, the writer thread decodes (the defaults)");
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    game::DownloadOverlap::current = {6, std::min<std::size_t>(4, cores > 1 ? cores - 1 : 1)};
    char title[160];
    std::snprintf(title, sizeof title, "downloads overlapped: %zu in flight, %zu decoding helpers (settings raised)",
                  game::DownloadOverlap::current.parallelDownloads, game::DownloadOverlap::current.decodeHelpers);
    Report(f, reps, 1, title);
    game::DownloadOverlap::current = {};
    f.server.Stop();
    std::error_code ec;
    fs::remove_all(f.dir, ec);
    curl_global_cleanup();
    return 0;
}
