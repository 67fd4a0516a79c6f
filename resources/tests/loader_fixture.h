#pragma once
// Shared set-up of the resource manager tests: real folders in a temp directory (data, package),
// a real HTTP server on 127.0.0.1 serving a server tree built here from content items (bundles
// made with the bundle writer and compressed in the container, raw files as they are, tables,
// diffs, "version.txt", "tishen.txt"), the manager component on a scene object, and a frame pump.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "resources/asset_caching.h"
#include "resources/asset_writer.h"
#include "resources/buildin_asset_manager.h"
#include "resources/buildin_index.h"
#include "resources/content_digest.h"
#include "resources/lzma_container.h"
#include "resources/res_loader.h"
#include "resources/res_log.h"
#include "resources/table_diff.h"
#include "resources/version_file.h"
#include "resources/version_table.h"
#include "resources/tests/loopback_server.h"
#include "resources/tests/resource_test_base.h"
#include "stage/application.h"
#include "stage/background_loader.h"
#include "stage/bundle_format.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/text_asset.h"

namespace game::testing {

// One file of the game's content.
struct Item {
    std::string key;  // table key, "ui/main.ab"
    std::vector<std::uint8_t> content{};
    bool raw = false;
    std::vector<std::string> deps{};
    // What the bundle's one object is made from `content` as.
    stage::BundleObjectKind kind = stage::BundleObjectKind::TextAsset;
};

inline std::vector<std::uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

// The bundle a bundle item becomes: one text asset under the source name of its key.
inline std::vector<std::uint8_t> BundleOf(const Item& item)
{
    stage::BundleWriter writer;
    const std::string stem = item.key.substr(0, item.key.size() - 3);
    writer.Add("assets/assetsources/" + stem, item.kind, item.content);
    return writer.Finish();
}

// What the server serves for an item: the compressed bundle, or the raw file.
inline std::vector<std::uint8_t> ServedOf(const Item& item)
{
    return item.raw ? item.content : CompressLZMA(BundleOf(item), 1);
}
// What the cache (or the package) holds for an item: the decompressed bundle, or the raw file.
inline std::vector<std::uint8_t> StoredOf(const Item& item) { return item.raw ? item.content : BundleOf(item); }

inline ResInfo RowOf(const Item& item, bool downloaded = false)
{
    const auto served = ServedOf(item);
    std::uint8_t tag = (item.raw ? ResInfo::TAG_RAW : 0) | (downloaded ? ResInfo::TAG_DOWNLOADED : 0);
    return ResInfo(item.key, ContentDigest(served), static_cast<std::int32_t>(served.size()), item.deps, 0, tag);
}

// Holds the engine's one background worker from construction until Release (or destruction), so
// that every file read and bundle decode posted meanwhile stays in flight. Without it a read may
// finish before its routine first polls it, and a request then ends inside its Begin call.
class BackgroundHold {
public:
    BackgroundHold()
    {
        stage::BackgroundLoader::Instance().Post(stage::LoadPriority::High, [this] {
            std::unique_lock lock(m);
            started = true;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
            finished = true;
            cv.notify_all();
        });
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return started; });
    }
    // Waits for the job to leave, so that it never outlives this object.
    ~BackgroundHold()
    {
        Release();
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return finished; });
    }
    BackgroundHold(const BackgroundHold&) = delete;
    BackgroundHold& operator=(const BackgroundHold&) = delete;

    void Release()
    {
        {
            std::lock_guard lock(m);
            released = true;
        }
        cv.notify_all();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool started = false;
    bool released = false;
    bool finished = false;
};

class LoaderFixture : public ResourceTestBase {
public:
    void SetUp() override
    {
        stage::Player::Reset();
        clock = &stage::Player::UseVirtualClock();
        stage::Application::SetVersion("1.0.0");
        ResLoader::ResetState();
        SetUpFolders("quvane_loader_");
        AssetCaching::SetRemoteResUrl(server.Base());
        BuildinIndex::Clear();
    }

    void TearDown() override
    {
        ResLoader::ResetState();
        stage::Player::Reset();
        AssetWriterThread::Destroy();
        AssetCaching::OnDestroy();
        BuildinIndex::Clear();
        BuildinAssetManager::SetIsReady(false);
        AndroidAssetLoader::ResetListing();
        server.Stop();
        TearDownFolders();
    }

    // ---- the manager ----

    // Adds the manager component (its initialisation starts the writer thread and the cleaning
    // pass) and runs frames until the cleaning pass is over.
    void StartManager()
    {
        node = stage::Scenode::Create("root");
        node->AddComponent<ResLoader>();
        ASSERT_TRUE(Pump([] { return !ResLoader::isCleaning(); }));
    }

    // Drops the manager and everything it held, as a process restart would, and starts a new one
    // over the same folders and server (for table-driven tests that need a fresh start per case).
    void RestartManager()
    {
        ResLoader::ResetState();
        stage::Player::Reset();
        clock = &stage::Player::UseVirtualClock();
        AssetWriterThread::Destroy();
        AssetCaching::OnDestroy();
        node = nullptr;
        StartManager();
    }

    // Runs frames until `done` holds; false when it never did. Work runs on real threads (web
    // transfers, file reads, cache writes), so each frame yields a little real time.
    bool Pump(const std::function<bool()>& done, int maxFrames = 100000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            stage::Player::Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            stage::Player::Frame(1.0f / 60.0f);
    }

    // Runs one pass of the table update to its callback; returns the callback's error text.
    std::string LoadConfig(bool onlyLocal, std::vector<float>* progress = nullptr)
    {
        bool called = false;
        std::string error;
        ResLoader::LoadConfig(
            onlyLocal,
            [&](const std::string& e) {
                called = true;
                error = e;
            },
            [progress](float p) {
                if (progress)
                    progress->push_back(p);
            });
        EXPECT_TRUE(Pump([&] { return called; })) << "the table update never called back";
        return error;
    }

    // Begins an assets request and runs frames until its callback; returns the request.
    stage::Ref<AssetRequest> Load(const std::vector<std::string>& paths, AssetPriority p = AssetPriority::Normal1)
    {
        std::vector<std::optional<std::string>> ps(paths.begin(), paths.end());
        auto request = ResLoader::CreateAssetsRequest(p, ps);
        bool called = false;
        ResLoader::BeginAssetRequest(request, [&](AssetRequest&) { called = true; });
        EXPECT_TRUE(Pump([&] { return called; })) << "the request never called back";
        return request;
    }

    // ---- content ----

    // Publishes an edition on the server: every item's file under its hashed name, the
    // compressed table, "version.txt", and the diffs from every edition published before.
    void Publish(std::int32_t version, const std::vector<Item>& items, bool withDiffs = true)
    {
        auto table = std::make_unique<VersionTable>();
        for (const auto& item : items) {
            table->Set(RowOf(item));
            const ResInfo row = RowOf(item);
            server.Put(RemotePath(AssetCaching::AppendHash(item.key, row.hashCode)), ServedOf(item));
        }
        server.Put(RemotePath(AssetCaching::AppendHash("assetbundleconfiglist.ab", std::to_string(version))),
                   CompressLZMA(WriteTableBytes(*table), 1));
        server.Put(RemotePath("version.txt"), B(std::to_string(version)));
        if (withDiffs) {
            for (const auto& [old, oldTable] : editions) {
                const auto diff = TableDiff::Make(*oldTable, *table).Write();
                server.Put(RemotePath("vupdates/" + std::to_string(version) + "/" + std::to_string(old) + ".ab"),
                           CompressLZMA(diff, 1));
            }
        }
        editions[version] = std::move(table);
    }

    // Seeds the local cache as a previous run left it: the decompressed table with the given
    // rows marked downloaded, their files, and "version.txt".
    void SeedCache(std::int32_t version, const std::vector<Item>& items, const std::vector<std::string>& downloaded)
    {
        VersionTable table;
        for (const auto& item : items) {
            const bool isDownloaded = std::find(downloaded.begin(), downloaded.end(), item.key) != downloaded.end();
            table.Set(RowOf(item, isDownloaded));
            if (isDownloaded)
                WriteFile(Data(item.key), StoredOf(item));
        }
        WriteFile(Data("assetbundleconfiglist.ab"), WriteTableBytes(table));
        WriteFile(Data("version.txt"), VersionFile::WriteLocal(version));
    }

    // Ships items inside the package: their stored files and the built-in index.
    void ShipInPackage(const std::vector<Item>& items)
    {
        BuildinIndex::Entries entries;
        for (const auto& item : items) {
            WriteFile(Package(item.key), StoredOf(item));
            entries.emplace_back(item.key, RowOf(item).hashCode);
        }
        BuildinIndex::Assign(entries);
    }

    static std::string RemotePath(const std::string& rel) { return "/assets/android/" + rel; }
    int Hits(const Item& item) { return server.Hits(RemotePath(AssetCaching::AppendHash(item.key, RowOf(item).hashCode))); }

    // The cached table file as the manager left it.
    std::unique_ptr<VersionTable> CachedTable()
    {
        auto bytes = ReadFile(Data("assetbundleconfiglist.ab"));
        return ReadABConfigData(bytes, nullptr);
    }

    // The text the loaded asset's main object holds.
    static std::string SourceText(const stage::Ref<Asset>& asset)
    {
        auto text = asset ? asset->textAsset() : stage::Ref<stage::TextAsset>();
        return text ? text->text() : std::string("<none>");
    }

    LoopbackServer server;
    stage::VirtualClock* clock = nullptr;
    stage::Ref<stage::Scenode> node;
    std::map<std::int32_t, std::unique_ptr<VersionTable>> editions;
};

} // namespace game::testing
