// Scheduling and loading through the manager: built-in and cached reads, downloads checked and
// written on the writer thread, shared bundles and dependencies, failures, aborts and disposal.
#include <cerrno>
#include <mutex>

#include "resources/download_overlap.h"
#include "resources/tests/loader_fixture.h"
#include "util/stream.h"

namespace game::testing {
namespace {

// Runs requests through ResLoader from start to callback, against a seeded cache, a package folder
// and a loopback server. The rows form a small graph: ui/loadingview needs common/font, map/a
// needs font and tiles, map/b needs tiles, and the raw tile stands alone. Most tests start the
// manager, begin requests and pump frames until the callbacks arrive. They then compare the row in
// memory, the table file on disk and the server's hit counts, which must agree. Server gates and
// BackgroundHold freeze work midway, so that queued, busy and disposed states can be observed
// before the work is let go.
class Schedule : public LoaderFixture {
protected:
    Item view{"ui/loadingview.ab", B("view"), false, {"common/font.ab"}};
    Item font{"common/font.ab", B("font"), false, {}};
    Item mapA{"map/a.ab", B("map a"), false, {"common/font.ab", "common/tiles.ab"}};
    Item mapB{"map/b.ab", B("map b"), false, {"common/tiles.ab"}};
    Item tiles{"common/tiles.ab", B("tiles"), false, {}};
    Item tile{"raw/tiles/1/3_5.ab", B("tile pixels"), true, {}};

    std::vector<Item> All() const { return {view, font, mapA, mapB, tiles, tile}; }

    // Local pass, then the remote pass against an equal server edition.
    void StartOnline(const std::vector<std::string>& downloaded = {})
    {
        // The keys in downloaded start out as cached. Both sides hold edition 7, yet the remote
        // pass is still needed, because downloads are refused until it has run.
        SeedCache(7, All(), downloaded);
        Publish(7, All());
        StartManager();
        ASSERT_EQ(LoadConfig(true), "");
        ASSERT_EQ(LoadConfig(false), "");
    }
    // Lets a walk keep several downloads in flight, as a host may configure, for one test.
    struct OverlapDownloads {
        OverlapDownloads() { DownloadOverlap::current = {6, 2}; }
        // Resetting in the destructor keeps the setting from leaking into the next test, even when
        // a failed ASSERT returns early.
        ~OverlapDownloads() { DownloadOverlap::current = {}; }
    };
    bool RowDownloaded(const std::string& key)
    {
        // Reads the mark from the table in the cache, not from the manager's dictionary, so a test
        // can tell a saved mark from one held only in memory. A missing table or row counts as not
        // downloaded.
        auto t = CachedTable();
        return t && t->Find(key) && t->Find(key)->downloaded;
    }
};

TEST_F(Schedule, FirstStartLoadsFromThePackageOnly)
{
    // The package as built: its table (edition 5), the index and the built-in files. The cache
    // is empty and the server is down.
    Publish(5, All());
    ShipInPackage({view, font});
    {
        // The index gives the hash of each shipped bundle, and for the table file its edition as
        // text, which is where the 5 checked below comes from.
        BuildinIndex::Entries entries{{view.key, RowOf(view).hashCode}, {font.key, RowOf(font).hashCode},
                                      {"assetbundleconfiglist.ab", "5"}};
        WriteFile(Package("buildin.bytes"), BuildinIndex::Write(entries));
        WriteFile(Package("assetbundleconfiglist.ab"), CompressLZMA(WriteTableBytes(*editions[5]), 1));
    }
    BuildinIndex::Clear();
    server.CloseGate();  // nothing may come from the server on the way
    // The flag is lowered first so that the pump below waits for this Load and cannot pass on a
    // readiness left from before.
    BuildinAssetManager::SetIsReady(false);
    BuildinAssetManager::Load();
    ASSERT_TRUE(Pump([] { return BuildinAssetManager::isReady(); }));
    EXPECT_EQ(AssetCaching::GetVersion(), 5);

    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    EXPECT_EQ(ResLoader::assetbundleVersion, 5);
    // A built-in row counts as downloaded although the cache folder holds no copy, and the
    // mixed-case path is normalised before the lookup.
    EXPECT_TRUE(ResLoader::IsDownloaded("ui/loadingView"));
    EXPECT_FALSE(ResLoader::IsDownloaded("map/b"));
    auto request = Load({"ui/LoadingView"});
    EXPECT_EQ(request->error(), "");
    auto asset = ResLoader::LoadAsset(std::string("ui/loadingview"));
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->loaded);
    EXPECT_EQ(SourceText(asset), "view");
    // Only the view was requested; the font is loaded because the view depends on it.
    EXPECT_TRUE(ResLoader::LoadAsset(std::string("common/font"))->loaded) << "dependency loaded first";
    EXPECT_EQ(request->mainAsset, asset);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    EXPECT_FALSE(std::filesystem::exists(Data("ui/loadingview.ab"))) << "built-in rows are never copied";

    // A row the package lacks needs a download, refused before the remote check.
    auto refused = Load({"map/b"});
    // rfind with position 0 tests for a prefix, since the rest of the message lists the request's
    // rows.
    EXPECT_EQ(refused->error().rfind("并没有从网络获取配置表，无法下载资源。AssetRequest:", 0), 0u) << refused->error();
    EXPECT_NE(refused->error().find("\"map/b.ab\","), std::string::npos);

    // Then the server: a newer edition by diff, and the missing row downloads.
    server.OpenGate();
    // With edition 5 held locally and 6 published, the remote pass fetches the one diff named by
    // the new and old numbers, vupdates/6/5.ab.
    Publish(6, All());
    ASSERT_EQ(LoadConfig(false), "");
    EXPECT_EQ(server.Hits(RemotePath("vupdates/6/5.ab")), 1);
    EXPECT_EQ(ResLoader::assetbundleVersion, 6);
    auto fetched = Load({"map/b"});
    EXPECT_EQ(fetched->error(), "");
    EXPECT_EQ(SourceText(fetched->mainAsset), "map b");
    EXPECT_EQ(Hits(view), 0) << "built-in rows are never downloaded";
}

TEST_F(Schedule, DownloadsCheckWriteMarkAndLoad)
{
    StartOnline();
    // One path brings three rows: map/a and its dependencies font and tiles. Each is then checked
    // on the server, on disk, in memory and in the saved table.
    auto request = Load({"map/a"});
    ASSERT_EQ(request->error(), "");
    for (const auto& item : {mapA, font, tiles}) {
        SCOPED_TRACE(item.key);
        EXPECT_EQ(Hits(item), 1);
        EXPECT_EQ(ReadFile(Data(item.key)), StoredOf(item)) << "stored decompressed";
        EXPECT_TRUE(ResLoader::assetbundlePathDictionary->Find(item.key)->downloaded);
        EXPECT_TRUE(RowDownloaded(item.key)) << "the tag byte in the table file is rewritten";
        EXPECT_TRUE(ResLoader::LoadAsset(item.key)->loaded);
    }
    // map/b shares tiles with map/a, but a shared dependency must not mark the bundle that nobody
    // asked for.
    EXPECT_FALSE(RowDownloaded("map/b.ab"));
    EXPECT_EQ(SourceText(request->mainAsset), "map a");
    EXPECT_EQ(request->mainAsset->linkedAssetBundleList.size(), 2u);

    // A raw file is downloaded as it is and read as bytes, every time it is asked for.
    auto raw = Load({"raw/tiles/1/3_5.bytes"});
    ASSERT_EQ(raw->error(), "");
    EXPECT_EQ(raw->mainAsset->bytes, tile.content);
    EXPECT_FALSE(raw->mainAsset->loaded);
    EXPECT_EQ(ReadFile(Data(tile.key)), tile.content);
    // Raw assets never become loaded, so a second request still counts one row, where a loaded
    // bundle would count none. The bytes come from the disk this time, which keeps the hit count
    // at 1.
    auto again = Load({"raw/tiles/1/3_5.bytes"});
    EXPECT_EQ(again->maxCount(), 1);
    EXPECT_EQ(again->error(), "");
    EXPECT_EQ(Hits(tile), 1);
}

TEST_F(Schedule, TwoRequestsShareBundleAndDependencyFetchedOnce)
{
    StartOnline();
    // With the gate closed no response arrives, so both requests are under way before a shared row
    // can finish.
    server.CloseGate();
    auto first = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("map/a"));
    auto second = ResLoader::CreateAssetsRequest(AssetPriority::High3, {std::string("map/b"), std::string("map/a")});
    // map/b brings tiles and itself, then map/a adds font and itself, since tiles is already
    // listed: 2 + 2 = 4.
    EXPECT_EQ(second->maxCount(), 4) << "tiles, font, a and b, each once";
    EXPECT_EQ(second->mainAsset->path(), "map/a.ab");
    int calls = 0;
    ResLoader::BeginAssetRequest(first, [&](AssetRequest&) { ++calls; });
    ResLoader::BeginAssetRequest(second, [&](AssetRequest&) { ++calls; });
    // These frames let the second request, in another priority's queue, meet rows the first is
    // already fetching. It has to wait for them, or the hit counts below would exceed 1.
    Frames(5);
    server.OpenGate();
    ASSERT_TRUE(Pump([&] { return calls == 2; }));
    EXPECT_EQ(first->error(), "");
    EXPECT_EQ(second->error(), "");
    for (const auto& item : {mapA, mapB, font, tiles})
        EXPECT_EQ(Hits(item), 1) << item.key;
    EXPECT_EQ(first->mainAsset, second->mainAsset);
    // The tiles bundle is linked back to both users, map/a and map/b.
    EXPECT_EQ(ResLoader::LoadAsset(std::string("common/tiles"))->linkedAssetList.size(), 2u);
    // Both requests held this asset while running, and each must have given up its own hold.
    EXPECT_EQ(first->mainAsset->operatingCount, 0);
}

TEST_F(Schedule, CorruptOrTruncatedDownloadIsAnErrorAndNothingIsMarked)
{
    StartOnline();
    // A bundle whose bytes do not match its digest, and a raw file shorter than its row says.
    server.Put(RemotePath(AssetCaching::AppendHash(mapB.key, RowOf(mapB).hashCode)), ServedOf(Item{"map/b.ab", B("evil")}));
    // The tile holds 11 bytes and 4 are served, so the expected message reads local:11 and
    // server:4.
    auto shortTile = tile.content;
    shortTile.resize(4);
    server.Put(RemotePath(AssetCaching::AppendHash(tile.key, RowOf(tile).hashCode)), shortTile);

    // The altered bundle sits at the URL built from the good row's hash, so the request finds a
    // file and only the content check can reject it.
    auto bad = Load({"map/b"});
    EXPECT_NE(bad->error().find(AssetCaching::AppendHash(mapB.key, RowOf(mapB).hashCode)), std::string::npos)
        << "the error names the URL: " << bad->error();
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary->Find("map/b.ab")->downloaded);
    EXPECT_FALSE(RowDownloaded("map/b.ab"));
    EXPECT_FALSE(std::filesystem::exists(Data("map/b.ab")));
    EXPECT_FALSE(ResLoader::LoadAsset(std::string("map/b"))->loaded);
    // Dependencies are fetched first, so tiles was complete and marked before map/b failed; the
    // failure does not undo it.
    EXPECT_TRUE(RowDownloaded("common/tiles.ab")) << "the good dependency before it stays downloaded";

    auto truncated = Load({"raw/tiles/1/3_5"});
    EXPECT_EQ(truncated->error().rfind("文件下载不完整 local:" + std::to_string(tile.content.size()) + "  server:4 url:", 0),
              0u)
        << truncated->error();
    // The short data must not stay on disk, where a later read could take it for the whole file.
    EXPECT_FALSE(std::filesystem::exists(Data(tile.key)));
    EXPECT_FALSE(RowDownloaded(tile.key));

    // Repaired on the server, the next request downloads it.
    server.Put(RemotePath(AssetCaching::AppendHash(mapB.key, RowOf(mapB).hashCode)), ServedOf(mapB));
    // The earlier failure leaves nothing behind that blocks the row: the same path is asked for
    // again and downloads normally.
    auto good = Load({"map/b"});
    EXPECT_EQ(good->error(), "");
    EXPECT_EQ(SourceText(good->mainAsset), "map b");
}

TEST_F(Schedule, CachedFileDeletedBehindTheManagerIsFetchedAgain)
{
    SeedCache(7, All(), {"map/b.ab", "common/tiles.ab"});
    Publish(7, All());
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    // The file goes after the configuration is read, so the manager still believes the row is
    // downloaded and tries to read it. No remote pass has run yet, so this request has no download
    // to fall back on.
    std::filesystem::remove(Data("map/b.ab"));
    auto failed = Load({"map/b"});
    EXPECT_FALSE(failed->error().empty());
    EXPECT_TRUE(Warned("asset:map/b.ab")) << "the warning names the asset";
    // The failed read clears the mark both in memory and in the table file; otherwise each later
    // request would try the same missing file again.
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary->Find("map/b.ab")->downloaded);
    EXPECT_FALSE(RowDownloaded("map/b.ab")) << "the table file forgets the file";
    EXPECT_TRUE(RowDownloaded("common/tiles.ab"));

    // The remote pass makes downloads possible, and with its mark cleared map/b is now fetched
    // instead of read.
    ASSERT_EQ(LoadConfig(false), "");
    auto again = Load({"map/b"});
    EXPECT_EQ(again->error(), "");
    EXPECT_EQ(Hits(mapB), 1);
    EXPECT_EQ(Hits(tiles), 0) << "the cached dependency is read, not fetched";
    EXPECT_EQ(SourceText(again->mainAsset), "map b");
}

TEST_F(Schedule, DeadServerFailsTheDownload)
{
    StartOnline();
    // The server stops only after both configuration passes, so the failure falls on the bundle
    // download itself.
    server.Stop();
    auto request = Load({"map/b"});
    EXPECT_NE(request->error().find(" url:" + server.Base()), std::string::npos) << request->error();
    // tiles is the dependency and so comes first in the walk. Its busy mark must be cleared on
    // failure, or later requests would wait for a download that no longer runs.
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary->Find("common/tiles.ab")->downloaded);
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary->Find("common/tiles.ab")->isDownloadOrLoad);
}

TEST_F(Schedule, AbortedRequestInAQueueIsDroppedAndTheNextStarts)
{
    StartOnline({"map/a.ab", "map/b.ab", "common/font.ab", "common/tiles.ab"});
    // The first request's reads stay in flight while the others are queued behind it.
    BackgroundHold hold;
    // All three share Low2, and a priority runs one request at a time, so the second and third
    // wait in its queue.
    auto running = ResLoader::CreateAssetRequest(AssetPriority::Low2, std::string("map/a"));
    auto aborted = ResLoader::CreateAssetRequest(AssetPriority::Low2, std::string("map/b"));
    auto next = ResLoader::CreateAssetRequest(AssetPriority::Low2, std::string("common/tiles"));
    std::vector<std::string> order;
    ResLoader::BeginAssetRequest(running, [&](AssetRequest&) { order.push_back("a"); });
    ResLoader::BeginAssetRequest(aborted, [&](AssetRequest&) { order.push_back("b"); });
    ResLoader::BeginAssetRequest(next, [&](AssetRequest&) { order.push_back("tiles"); });
    EXPECT_EQ(ResLoader::loadingRequestList[PriorityIndex(AssetPriority::Low2)], running);
    EXPECT_EQ(ResLoader::loadQueueList[PriorityIndex(AssetPriority::Low2)].size(), 2u);
    auto b = aborted->mainAsset;
    // A request protects its assets from the moment it is begun, even while it only waits in the
    // queue.
    EXPECT_EQ(b->operatingCount, 1);
    aborted->Abort();
    hold.Release();
    // Two callbacks are expected, not three. The extra frames after the pump give a late callback
    // of the aborted request the chance to show itself.
    ASSERT_TRUE(Pump([&] { return order.size() == 2; }));
    Frames(3);
    EXPECT_EQ((std::vector<std::string>{"a", "tiles"}), order);
    EXPECT_EQ(b->operatingCount, 0) << "a dropped request no longer protects its assets";
    EXPECT_FALSE(b->loaded);
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);
}

TEST_F(Schedule, DisposingDuringDownloadCallsNobodyAndFreesTheRow)
{
    StartOnline();
    server.CloseGate();
    auto request = ResLoader::CreateAssetRequest(AssetPriority::Normal2, std::string("common/tiles"));
    bool called = false;
    ResLoader::BeginAssetRequest(request, [&](AssetRequest&) { called = true; });
    // The row handle is taken before the clean-up so the same row can be watched through the
    // disposal and after it.
    auto row = ResLoader::assetbundlePathDictionary->FindRow("common/tiles.ab");
    // Waiting for the busy mark makes sure that the disposal hits a download in flight and not a
    // request that has yet to start.
    ASSERT_TRUE(Pump([&] { return row->isDownloadOrLoad; }));
    ResLoader::ClearAll(false, true);
    // The response is released only after the disposal has begun, so it comes back to a request
    // that no longer wants it.
    server.OpenGate();
    ASSERT_TRUE(Pump([&] { return !ResLoader::isCleaning(); }));
    Frames(5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(row->isDownloadOrLoad) << "a stopped download leaves no busy mark behind";
    EXPECT_FALSE(row->downloaded);
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);

    // The same row in the same priority loads normally, so the disposal left neither the row nor
    // the queue blocked.
    auto again = Load({"common/tiles"}, AssetPriority::Normal2);
    EXPECT_EQ(again->error(), "");
    EXPECT_TRUE(again->mainAsset->loaded);
}

TEST_F(Schedule, MultiLoadEndsAsSoonAsAnEntryFails)
{
    StartOnline({"map/a.ab", "common/font.ab", "common/tiles.ab", "ui/loadingview.ab"});
    // font is marked as cached but its file is gone, so the first dependency of map/a fails to
    // read.
    std::filesystem::remove(Data("common/font.ab"));
    auto request = Load({"map/a", "ui/loadingview"});
    EXPECT_TRUE(request->multiLoad);
    EXPECT_FALSE(request->error().empty());
    // The full walk would cover font, tiles, map/a and the view, 4 rows. Ending at the failure
    // leaves the load count below that.
    EXPECT_LT(request->loadCount(), request->maxCount());
    EXPECT_FALSE(ResLoader::LoadAsset(std::string("map/a"))->loaded) << "its dependency never loaded";
    Frames(10);
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);
}

TEST_F(Schedule, LoadedAssetsCallBackAtOnce)
{
    StartOnline({"common/tiles.ab"});
    ASSERT_EQ(Load({"common/tiles"})->error(), "");
    auto request = ResLoader::CreateAssetsRequest(AssetPriority::Normal1, {std::string("common/tiles")});
    // A loaded bundle needs no more work and is left out of the count. With nothing to count,
    // progress stays 0 although the request can finish at once.
    EXPECT_EQ(request->maxCount(), 0);
    EXPECT_FLOAT_EQ(request->progress(), 0.0f);
    bool called = false;
    EXPECT_TRUE(ResLoader::BeginAssetRequest(request, [&](AssetRequest& r) {
        called = true;
        EXPECT_EQ(r.error(), "");
    }));
    // No frame has been pumped, so the callback must have run inside BeginAssetRequest.
    EXPECT_TRUE(called);
    EXPECT_FALSE(request->isLoading());
}

TEST_F(Schedule, DownloadRequestFetchesWithoutLoading)
{
    StartOnline({"common/font.ab"});
    auto request = ResLoader::CreateDownloadRequest(AssetPriority::Low1,
                                                    {std::string("ui/loadingview"), std::string("map/a")}, true);
    EXPECT_EQ(request->maxCount(), 3) << "font is cached; view, tiles and a are not";
    EXPECT_EQ(request->ToString(), "ui/loadingview.ab common/tiles.ab map/a.ab ");
    const auto fontSize = RowOf(font).size;
    // Cached rows are included in the sizes here, so the font's share is done before anything is
    // fetched: its size over the total of all four rows.
    EXPECT_FLOAT_EQ(request->progress(), static_cast<float>(fontSize) / static_cast<float>(request->maxSize()));
    bool called = false;
    ResLoader::BeginDownloadRequest(request, [&](DownloadRequest&) { called = true; });
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(request->error(), "");
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    EXPECT_TRUE(RowDownloaded("map/a.ab"));
    EXPECT_TRUE(RowDownloaded("ui/loadingview.ab"));
    // A download request writes files and marks rows but creates no asset entries.
    EXPECT_TRUE(ResLoader::assets.empty()) << "nothing is taken in";

    // The empty path makes the whole request invalid, and map/b is not fetched either. The error
    // reaches the callback within the Begin call.
    auto bad = ResLoader::CreateDownloadRequest(AssetPriority::Low1, {std::string("map/b"), std::string("")}, false);
    bool badCalled = false;
    ResLoader::BeginDownloadRequest(bad, [&](DownloadRequest& r) {
        badCalled = true;
        EXPECT_EQ(r.error(), "Download资源路径不合法map/b  ");
    });
    EXPECT_TRUE(badCalled) << "an invalid path is reported, not silently skipped";
    // A well-formed path with no row in the table is reported at creation, before the request is
    // begun.
    auto missing = ResLoader::CreateDownloadRequest(AssetPriority::Low1, {std::string("map/zz")}, false);
    EXPECT_EQ(missing->error(), "资源路径不存在：map/zz.ab");
}

TEST_F(Schedule, AWalkAsksForItsNextRowsWhileOneIsHeldAndMarksThemInOrder)
{
    OverlapDownloads overlap;
    StartOnline();
    // The first row's response is held back; the rows after it are asked for meanwhile.
    server.CloseGate("font");
    auto request = ResLoader::CreateDownloadRequest(AssetPriority::Low1,
                                                    {std::string("ui/loadingview"), std::string("map/a")}, false);
    ASSERT_EQ(request->ToString(), "common/font.ab ui/loadingview.ab common/tiles.ab map/a.ab ");
    bool called = false;
    ResLoader::BeginDownloadRequest(request, [&](DownloadRequest&) { called = true; });
    ASSERT_TRUE(Pump([&] { return Hits(view) == 1 && Hits(tiles) == 1 && Hits(mapA) == 1; }))
        << "the later rows were not asked for while the first was held";
    Frames(20);  // their files are written meanwhile, but the walk has not reached them
    // Rows are counted and marked in list order. While font, the head of the list, is held, the
    // finished files behind it stay uncounted and unmarked.
    EXPECT_EQ(request->loadCount(), 0);
    EXPECT_FALSE(called);
    for (const auto& item : {view, font, tiles, mapA}) {
        EXPECT_FALSE(ResLoader::assetbundlePathDictionary->Find(item.key)->downloaded) << item.key;
        EXPECT_FALSE(RowDownloaded(item.key)) << item.key;
    }
    server.OpenGate();
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(request->error(), "");
    for (const auto& item : {view, font, tiles, mapA}) {
        SCOPED_TRACE(item.key);
        // The walk uses the files fetched ahead when it gets to them and does not ask for them
        // again.
        EXPECT_EQ(Hits(item), 1);
        EXPECT_EQ(ReadFile(Data(item.key)), StoredOf(item));
        EXPECT_TRUE(RowDownloaded(item.key));
    }
}

TEST_F(Schedule, AWalkThatStopsAtAFailedRowFinishesWhatItFetchedAheadAndAWaitingRequestGetsIt)
{
    OverlapDownloads overlap;
    StartOnline();
    // font comes first and now answers 404, while the gate holds only responses matching tiles.
    // The walk therefore fails with a later row still in flight.
    server.Remove(RemotePath(AssetCaching::AppendHash(font.key, RowOf(font).hashCode)));
    server.CloseGate("tiles");
    auto request = ResLoader::CreateDownloadRequest(AssetPriority::Low1, {std::string("map/a")}, false);
    ASSERT_EQ(request->ToString(), "common/font.ab common/tiles.ab map/a.ab ");
    bool called = false;
    ResLoader::BeginDownloadRequest(request, [&](DownloadRequest&) { called = true; });
    // The callback must come with the error while tiles is held: the request does not wait for its
    // early downloads before it reports.
    ASSERT_TRUE(Pump([&] { return called && Hits(tiles) == 1; }));
    EXPECT_NE(request->error().find("404"), std::string::npos) << request->error();
    EXPECT_FALSE(RowDownloaded(font.key));
    // Another request wants the row still held: it waits on it rather than failing.
    auto waiting = ResLoader::CreateDownloadRequest(AssetPriority::Low2, {std::string("common/tiles")}, false);
    bool waitingCalled = false;
    ResLoader::BeginDownloadRequest(waiting, [&](DownloadRequest&) { waitingCalled = true; });
    Frames(5);
    EXPECT_FALSE(waitingCalled);
    server.OpenGate();
    // The waiting callback alone is not enough. map/a was also fetched ahead, and its request has
    // already called back, so only the busy mark shows when that row is finished.
    ASSERT_TRUE(Pump([&] {
        return waitingCalled && !ResLoader::assetbundlePathDictionary->Find(tiles.key)->isDownloadOrLoad &&
               !ResLoader::assetbundlePathDictionary->Find(mapA.key)->isDownloadOrLoad;
    }));
    EXPECT_EQ(waiting->error(), "");
    for (const auto& item : {tiles, mapA}) {
        SCOPED_TRACE(item.key);
        // One hit for tiles shows that the waiting request took over the running download's
        // result, and map/a is kept although the walk that began it failed.
        EXPECT_EQ(Hits(item), 1);
        EXPECT_TRUE(RowDownloaded(item.key));
        EXPECT_EQ(ReadFile(Data(item.key)), StoredOf(item));
    }
    EXPECT_FALSE(RowDownloaded(font.key));
}

TEST_F(Schedule, TheMarksOfAWalkAreSyncedToTheDiskAndAFailedSyncOnlyWarns)
{
    StartOnline();
    const std::string table = Data("assetbundleconfiglist.ab");
    std::mutex m;
    std::vector<FileStream::Op> ops;  // guarded by m: the table file's writes and syncs
    int failSyncWith = 0;             // guarded by m
    // The hook sees the operations on each file, so it lets all but the table's writes and syncs
    // pass by returning 0. A nonzero result makes the operation fail with that error code. The
    // lock is needed because files are written on another thread.
    FileStream::SetFaultHook([&](const std::string& path, FileStream::Op op) {
        if (path != table || (op != FileStream::Op::Write && op != FileStream::Op::Sync))
            return 0;
        std::lock_guard lock(m);
        ops.push_back(op);
        return op == FileStream::Op::Sync ? failSyncWith : 0;
    });
    auto request = Load({"map/a"});
    ASSERT_EQ(request->error(), "");
    {
        std::lock_guard lock(m);
        ASSERT_FALSE(ops.empty());
        // The order matters: a mark is first written and then synced, so a sync as the last
        // operation covers every mark written before it.
        EXPECT_EQ(ops.front(), FileStream::Op::Write);
        EXPECT_EQ(ops.back(), FileStream::Op::Sync) << "the last mark was not put on the disk";
        ops.clear();
        // From here on syncs of the table fail with EIO while its writes still succeed, which
        // separates a mark that could not be synced from one that could not be written.
        failSyncWith = EIO;
    }
    EXPECT_FALSE(AssetCaching::HasUnsyncedFlags());

    auto raw = Load({"raw/tiles/1/3_5.bytes"});
    EXPECT_EQ(raw->error(), "") << "a failed sync of the marks is no failed download";
    EXPECT_TRUE(Warned("SetFileDownloaded:"));
    EXPECT_TRUE(ResLoader::assetbundlePathDictionary->Find(tile.key)->downloaded);
    // The hook captures this test's locals by reference, so it has to be removed before they go
    // out of scope.
    FileStream::SetFaultHook(nullptr);
    {
        std::lock_guard lock(m);
        // The log was cleared before the raw load, so a final Sync here proves that one was
        // attempted for the new mark and that no write followed it.
        EXPECT_FALSE(ops.empty() || ops.back() != FileStream::Op::Sync);
    }
}

TEST_F(Schedule, DisposedReadLeavesTheNextOwnersBusyMark)
{
    StartOnline({"raw/tiles/1/3_5.ab"});
    BackgroundHold hold;  // reads stay in flight
    auto row = ResLoader::assetbundlePathDictionary->FindRow(tile.key);
    auto first = ResLoader::CreateAssetRequest(AssetPriority::Low1, std::string("raw/tiles/1/3_5"));
    ResLoader::BeginAssetRequest(first, [](AssetRequest&) {});
    // No frame is needed: beginning a read of a cached row sets its busy mark within the call.
    ASSERT_TRUE(row->isDownloadOrLoad);
    first->Dispose();  // by a script: the read is dropped and the mark cleared at once
    EXPECT_FALSE(row->isDownloadOrLoad);
    bool secondDone = false;
    // Low2 has its own queue, so the second request starts at once and takes the row while the
    // first read's background work is still held.
    auto second = ResLoader::CreateAssetRequest(AssetPriority::Low2, std::string("raw/tiles/1/3_5"));
    ResLoader::BeginAssetRequest(second, [&](AssetRequest&) { secondDone = true; });
    ASSERT_TRUE(row->isDownloadOrLoad);
    Frames(3);  // the first routine winds down meanwhile
    // The mark carries no trace of who set it. If the first read cleared it on its way out, the
    // row would look free while the second read was still using it.
    EXPECT_TRUE(row->isDownloadOrLoad) << "the second read still owns the row";
    hold.Release();
    ASSERT_TRUE(Pump([&] { return secondDone; }));
    EXPECT_EQ(second->error(), "");
    EXPECT_EQ(second->mainAsset->bytes, tile.content);
    // The mark falls only when its present owner finishes, after the held reads are released.
    EXPECT_FALSE(row->isDownloadOrLoad);
}

} // namespace
} // namespace game::testing
