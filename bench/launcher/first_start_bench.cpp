// A first start from an empty cache against the development server on loopback: wall time from
// the logo scene to the root script's first line, split at the moment the remote table is in
// (before: unpack, cleaning, local table, loading view, table fetch; after: the script bundles'
// downloads, their decompression and cache writes on the writer thread, and the script load).
// Beside it, in the same run and interleaved, the baseline: fetching the same files with libcurl
// (one easy handle, keep-alive), decoding them with liblzma and writing them, the way a skilled
// engineer would do it without the host. Then a warm start (everything cached): wall time to
// the root script's first line. Median and range of interleaved repetitions.
#include <curl/curl.h>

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
#include "launcher/root.h"
#include "resources/asset_caching.h"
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
    double total = 0, toTable = 0, afterTable = 0;
};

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
    t.afterTable = std::chrono::duration<double, std::milli>(end - table).count();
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

// The baseline: the same files over one keep-alive connection, decoded and written.
double Baseline(Fixture& f, const fs::path& outDir)
{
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
        if (curl_easy_perform(curl) != CURLE_OK) {
            std::fprintf(stderr, "baseline fetch failed: %s\n", url.c_str());
            std::exit(1);
        }
        if (p == "version.txt")
            continue;
        std::vector<std::uint8_t> bytes(body.begin(), body.end());
        std::string error;
        auto decoded = game::DecodeLzmaContainer(bytes, error);
        if (!decoded) {
            std::fprintf(stderr, "baseline decode failed: %s %s\n", p.c_str(), error.c_str());
            std::exit(1);
        }
        std::ofstream(outDir / p, std::ios::binary)
            .write(reinterpret_cast<const char*>(decoded->data()), static_cast<std::streamsize>(decoded->size()));
    }
    curl_easy_cleanup(curl);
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
    std::vector<double> first, toTable, afterTable, baseline, warm;
    Boot(f, f.dir / "warmup"); // page cache and first-use costs out of the figures
    for (int i = 0; i < reps; ++i) {
        const fs::path data = f.dir / ("data" + std::to_string(i));
        BootTimes t = Boot(f, data);
        first.push_back(t.total);
        toTable.push_back(t.toTable);
        afterTable.push_back(t.afterTable);
        baseline.push_back(Baseline(f, f.dir / "baseline"));
        warm.push_back(Boot(f, data).total);
        fs::remove_all(data);
    }
    const Stats a = Summarise(first), b = Summarise(baseline), w = Summarise(warm), tt = Summarise(toTable),
                at = Summarise(afterTable);
    std::printf("first start, empty cache, %zu files, %.1f MB served, %d interleaved repetitions (ms: median [min, max])\n",
                f.files.size(), f.servedBytes / 1e6, reps);
    std::printf("  host first start to the root script  %8.1f [%.1f, %.1f]\n", a.median, a.low, a.high);
    std::printf("    of which up to the remote table    %8.1f [%.1f, %.1f]  (unpack, cleaning, local table, view, table fetch)\n",
                tt.median, tt.low, tt.high);
    std::printf("    of which after the remote table    %8.1f [%.1f, %.1f]  (script downloads, decoding and writes, script load)\n",
                at.median, at.low, at.high);
    std::printf("  baseline libcurl + liblzma + write   %8.1f [%.1f, %.1f]\n", b.median, b.low, b.high);
    std::printf("  ratio host / baseline                %8.2f (goal <= 1.2)\n", a.median / b.median);
    std::printf("warm start (nothing to download) to the root script's first line %8.1f [%.1f, %.1f]\n", w.median, w.low,
                w.high);
    f.server.Stop();
    std::error_code ec;
    fs::remove_all(f.dir, ec);
    curl_global_cleanup();
    return 0;
}
