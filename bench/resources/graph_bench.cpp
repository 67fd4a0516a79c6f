// Request creation against the size of the dependency graph: chains of 1,000 to 100,000 rows and
// layered graphs (every row of a layer depends on every row of the next, so the number of paths
// doubles with each layer). Ours is `CreateAssetRequest` / `CreateDownloadRequest` on the top row
// of a fresh manager (assets made, linked and kept, as a first request does). The baseline is what
// a careful engineer would write over the same table: an iterative post-order walk with a visited
// set of keys, table look-ups by key, collecting the rows in dependency order. Linear means the
// time per row stays flat as the graph grows. Repetitions are interleaved (ours, baseline, ours,
// ...); each figure is the median with the range over them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "resources/res_loader.h"
#include "resources/res_log.h"
#include "resources/version_table.h"

namespace {

using game::ResInfo;
using game::ResLoader;
using game::VersionTable;
using Clock = std::chrono::steady_clock;

std::string Key(const std::string& stem, int i) { return stem + std::to_string(i) + ".ab"; }

std::shared_ptr<VersionTable> Chain(int rows)
{
    auto t = std::make_shared<VersionTable>();
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> deps;
        if (i + 1 < rows)
            deps.push_back(Key("chain/c", i + 1));
        t->Set(ResInfo(Key("chain/c", i), "h", 10, deps, 0, 0));
    }
    return t;
}

std::shared_ptr<VersionTable> Layers(int layers)
{
    auto t = std::make_shared<VersionTable>();
    for (int l = 0; l < layers; ++l)
        for (int w = 0; w < 2; ++w) {
            std::vector<std::string> deps;
            if (l + 1 < layers)
                for (int d = 0; d < 2; ++d)
                    deps.push_back(Key("layer/l" + std::to_string(l + 1) + "_", d));
            t->Set(ResInfo(Key("layer/l" + std::to_string(l) + "_", w), "h", 10, deps, 0, 0));
        }
    t->Set(ResInfo("layer/top.ab", "h", 10, {"layer/l0_0.ab", "layer/l0_1.ab"}, 0, 0));
    return t;
}

// The baseline walk: rows in dependency order, each once.
std::size_t BaselineWalk(const VersionTable& table, const std::string& root)
{
    std::vector<const ResInfo*> order;
    std::unordered_set<std::string> seen;
    struct Frame {
        const ResInfo* row;
        std::size_t next;
    };
    std::vector<Frame> stack;
    const ResInfo* top = table.Find(root);
    seen.insert(root);
    stack.push_back({top, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.row->dependencies.size()) {
            const std::string& dep = f.row->dependencies[f.next++];
            if (!seen.insert(dep).second)
                continue;
            if (const ResInfo* row = table.Find(dep))
                stack.push_back({row, 0});
            continue;
        }
        order.push_back(f.row);
        stack.pop_back();
    }
    return order.size();
}

struct Stats {
    double median, low, high;
};
Stats Summarise(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

double Seconds(const std::function<void()>& f)
{
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Measure(const char* name, const std::shared_ptr<VersionTable>& table, const std::string& rootPath,
             const std::string& rootKey, int reps)
{
    const double rows = static_cast<double>(table->Count());
    std::vector<double> oursAsset, oursDownload, base;
    for (int r = 0; r < reps; ++r) {
        ResLoader::ResetState();
        ResLoader::assetbundlePathDictionary = table;
        int count = 0;
        oursAsset.push_back(Seconds([&] {
            count = ResLoader::CreateAssetRequest(game::AssetPriority::Normal1, rootPath)->maxCount();
        }) * 1e9 / rows);
        if (count != static_cast<int>(rows)) {
            std::fprintf(stderr, "%s: request holds %d of %.0f rows\n", name, count, rows);
            std::exit(1);
        }
        ResLoader::ResetState();  // not timed: unloading the kept assets
        ResLoader::assetbundlePathDictionary = table;
        oursDownload.push_back(Seconds([&] {
            count = ResLoader::CreateDownloadRequest(game::AssetPriority::Normal1, {rootPath}, false)->maxCount();
        }) * 1e9 / rows);
        std::size_t walked = 0;
        base.push_back(Seconds([&] { walked = BaselineWalk(*table, rootKey); }) * 1e9 / rows);
        if (walked != static_cast<std::size_t>(rows) || count != static_cast<int>(rows)) {
            std::fprintf(stderr, "%s: walks disagree\n", name);
            std::exit(1);
        }
    }
    ResLoader::ResetState();
    const Stats a = Summarise(oursAsset), d = Summarise(oursDownload), b = Summarise(base);
    std::printf("%-22s %8.0f | %7.1f [%6.1f-%7.1f] | %7.1f [%6.1f-%7.1f] | %6.1f [%5.1f-%6.1f] | %5.2f %5.2f\n", name,
                rows, a.median, a.low, a.high, d.median, d.low, d.high, b.median, b.low, b.high, a.median / b.median,
                d.median / b.median);
}

} // namespace

int main()
{
    game::res_log::SetSink([](game::res_log::Level, const std::string&) {});
    const int reps = 7;
    std::printf("request creation, ns per row: median [range] of %d interleaved repetitions\n", reps);
    std::printf("%-22s %8s | %-25s | %-25s | %-20s | ratios (assets, download) to baseline\n", "graph", "rows",
                "CreateAssetRequest", "CreateDownloadRequest", "baseline walk");
    for (int rows : {1000, 3000, 10000, 30000, 100000}) {
        const std::string name = "chain " + std::to_string(rows);
        Measure(name.c_str(), Chain(rows), "chain/c0", "chain/c0.ab", reps);
    }
    for (int layers : {19, 500, 5000}) {
        const std::string name = "layered 2 x " + std::to_string(layers);
        Measure(name.c_str(), Layers(layers), "layer/top", "layer/top.ab", reps);
    }
    return 0;
}
