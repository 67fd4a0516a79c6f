// The table update: the local pass, and the remote pass with equal, newer-by-diff and
// newer-by-whole-table versions, the freeze list, failures and their fallback.
#include "resources/tests/loader_fixture.h"

#include <atomic>
#include <set>
#include <thread>

#include "diagnostics/log.h"

namespace game::testing {
namespace {

// Two editions serve all the tests: from version 3 to 4, ui/a.ab changes, ui/d.ab is added, and
// the other two rows stay the same. The members are public because the lambdas in a test's case
// table reach them through a ConfigUpdate&, which protected access from a derived test class would
// not allow.
class ConfigUpdate : public LoaderFixture {
public:
    Item a{"ui/a.ab", B("alpha"), false, {"common/c.ab"}};
    Item c{"common/c.ab", B("gamma"), false, {}};
    Item r{"raw/r.ab", B("raw bytes"), true, {}};
    // Has the key of `a` with other content, so its hash differs and the update sees a changed
    // row.
    Item a2{"ui/a.ab", B("alpha, second edition"), false, {"common/c.ab"}};
    Item d{"ui/d.ab", B("delta"), false, {}};

    std::vector<Item> v3() const { return {a, c, r}; }
    std::vector<Item> v4() const { return {a2, c, r, d}; }
    // A diff is named by the version it leads to and then the one it starts from: "4/3.ab" takes
    // version 3 to version 4.
    std::string DiffPath() const { return RemotePath("vupdates/4/3.ab"); }
    std::string TablePath(int v) const { return RemotePath("assetbundleconfiglist_" + std::to_string(v) + ".ab"); }
};

TEST_F(ConfigUpdate, LocalPassReadsCachedTableAndMakesItTheBackup)
{
    SeedCache(3, v3(), {"ui/a.ab"});
    StartManager();
    EXPECT_EQ(LoadConfig(true), "");
    ASSERT_TRUE(ResLoader::assetbundlePathDictionary);
    // Compares pointers: after the local pass the table and its backup are one object, which a
    // failed remote pass can return to.
    EXPECT_EQ(ResLoader::assetbundlePathDictionary, ResLoader::assetbundlePathDictionaryBackup);
    EXPECT_EQ(ResLoader::assetbundleVersion, 3);
    EXPECT_FALSE(ResLoader::isRemote);
    // The lookup ignores case and the asset's own extension, so "UI/A.prefab" finds the row
    // ui/a.ab.
    EXPECT_TRUE(ResLoader::Exist("UI/A.prefab"));
    EXPECT_TRUE(ResLoader::IsDownloaded("ui/a"));
    EXPECT_FALSE(ResLoader::IsDownloaded("common/c"));
    // The local pass must work offline, so not even the version is asked for.
    EXPECT_EQ(server.Hits(RemotePath("version.txt")), 0);
}

TEST_F(ConfigUpdate, LocalPassFailuresNameTheCause)
{
    StartManager();
    // Nothing has been cached yet, which has its own message, distinct from that of a damaged
    // table below.
    EXPECT_EQ(LoadConfig(true), "onlyFromCache break");
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary);

    WriteFile(Data("assetbundleconfiglist.ab"), {3, 0, 0, 0, 1, 0});  // format version 3
    // With a valid version file in place, only the table can be the cause of the failure.
    WriteFile(Data("version.txt"), VersionFile::WriteLocal(5));
    EXPECT_EQ(LoadConfig(true), "本地配置文件被破坏或者不完整");
    EXPECT_FALSE(ResLoader::assetbundlePathDictionary);

    SeedCache(3, v3(), {});
    auto bytes = ReadFile(Data("assetbundleconfiglist.ab"));
    // Guards the erase below, which would step before the start of a shorter file.
    ASSERT_GT(bytes.size(), 4u);
    bytes.erase(bytes.end() - 4, bytes.end());  // truncated in the last row
    WriteFile(Data("assetbundleconfiglist.ab"), bytes);
    EXPECT_EQ(LoadConfig(true), "本地配置文件被破坏或者不完整");
    EXPECT_EQ(ResLoader::assetbundleVersion, 3) << "a failure restores the local version";
}

TEST_F(ConfigUpdate, RemoteEqualVersionChangesNothing)
{
    SeedCache(3, v3(), {"ui/a.ab"});
    Publish(3, v3());
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    auto localTable = ResLoader::assetbundlePathDictionary;
    EXPECT_EQ(LoadConfig(false), "");
    EXPECT_TRUE(ResLoader::isRemote);
    // The same table object stays in use; it is not replaced by an equal one, so rows held by
    // others remain valid.
    EXPECT_EQ(ResLoader::assetbundlePathDictionary, localTable);
    EXPECT_EQ(ResLoader::assetbundleVersion, 3);
    EXPECT_EQ(server.Hits(RemotePath("version.txt")), 1);
    EXPECT_EQ(server.Hits(TablePath(3)), 0);
    EXPECT_TRUE(Logged(infos, "服务器 abVersion:= 3 本地ab Version：= 3"));
}

TEST_F(ConfigUpdate, NewerVersionComesAsDiffAndKeepsDownloadedBits)
{
    // Both rows are downloaded before the update, but only common/c.ab keeps its content, so the
    // two must end up different.
    SeedCache(3, v3(), {"ui/a.ab", "common/c.ab"});
    Publish(3, v3());
    Publish(4, v4());
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    std::vector<float> progress;
    EXPECT_EQ(LoadConfig(false, &progress), "");
    EXPECT_EQ(server.Hits(DiffPath()), 1);
    EXPECT_EQ(server.Hits(TablePath(4)), 0) << "with a diff the whole table is not fetched";
    for (float p : progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }

    auto& table = *ResLoader::assetbundlePathDictionary;
    EXPECT_EQ(ResLoader::assetbundleVersion, 4);
    EXPECT_EQ(AssetCaching::GetVersion(), 4);
    ASSERT_TRUE(table.Find("ui/d.ab"));
    EXPECT_FALSE(table.Find("ui/a.ab")->downloaded) << "changed content must be fetched again";
    EXPECT_EQ(table.Find("ui/a.ab")->hashCode, RowOf(a2).hashCode);
    EXPECT_TRUE(table.Find("common/c.ab")->downloaded) << "unchanged rows keep their downloaded bit";
    // A row that comes from a diff has no position in the file, and SetFileDownloaded refuses
    // offset 0. Without reading the table again, a later download could not be recorded.
    EXPECT_GT(table.Find("common/c.ab")->tagPos, 0) << "the merged table is re-read from its file";

    // The same facts are checked in the file, because the next start knows only what was written
    // there.
    auto cached = CachedTable();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Count(), 4u);
    EXPECT_TRUE(cached->Find("common/c.ab")->downloaded);
    EXPECT_FALSE(cached->Find("ui/a.ab")->downloaded);
}

TEST_F(ConfigUpdate, LocalVersionZeroFetchesTheWholeTable)
{
    // A cache without "version.txt" counts as version 0 and never asks for a diff.
    SeedCache(3, v3(), {"common/c.ab"});
    // Only the version goes; the table with its downloaded bit stays and still lends that bit to
    // the new table, although the update is a full one.
    std::filesystem::remove(Data("version.txt"));
    Publish(3, v3());
    Publish(4, v4());
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    EXPECT_TRUE(Warned("首次启动或者版本文件被删除"));
    EXPECT_EQ(LoadConfig(false), "");
    EXPECT_EQ(server.Hits(RemotePath("vupdates/4/0.ab")), 0);
    EXPECT_EQ(server.Hits(TablePath(4)), 1);
    EXPECT_EQ(ResLoader::assetbundleVersion, 4);
    EXPECT_TRUE(ResLoader::assetbundlePathDictionary->Find("common/c.ab")->downloaded);
    EXPECT_EQ(CachedTable()->Count(), 4u);
    EXPECT_EQ(AssetCaching::GetVersion(), 4);
}

TEST_F(ConfigUpdate, MissingDiffFallsBackToWholeTable)
{
    SeedCache(3, v3(), {"common/c.ab"});
    Publish(3, v3());
    // The last argument leaves the diff out, so the server has the new table but no step from 3 to
    // 4.
    Publish(4, v4(), false);
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    EXPECT_EQ(LoadConfig(false), "");
    // The failed diff shows only as a warning; LoadConfig itself succeeds through the whole table.
    EXPECT_TRUE(Warned("downloaddiff error:"));
    EXPECT_TRUE(Warned("vupdates/4/3.ab"));
    EXPECT_EQ(server.Hits(TablePath(4)), 1);
    EXPECT_TRUE(ResLoader::assetbundlePathDictionary->Find("ui/d.ab"));
    EXPECT_TRUE(ResLoader::assetbundlePathDictionary->Find("common/c.ab")->downloaded);
}

TEST_F(ConfigUpdate, BadDiffOrTableFailsAndRestoresTheCachedTable)
{
    struct Case {
        const char* name;
        // Runs after both editions are published and replaces or removes files on the server, so
        // each case starts from a good server with one thing wrong.
        std::function<void(ConfigUpdate&)> spoil;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"diff not a container", [](ConfigUpdate& t) { t.server.Put(t.DiffPath(), B("garbage")); }, "diff error"},
        {"diff changes a missing row",
         [](ConfigUpdate& t) {
             // The diff is well formed but changes a row the cached table does not have, so it
             // fails when applied and not when unpacked.
             TableDiff diff;
             diff.changed.push_back(RowOf(Item{"ui/none.ab", B("x")}));
             t.server.Put(t.DiffPath(), CompressLZMA(diff.Write(), 1));
         },
         "写入配置数据失败:"},
        {"table corrupt",
         [](ConfigUpdate& t) {
             // A missing diff makes the update fetch the whole table, which is the file this case
             // and several below want to test.
             t.server.Remove(t.DiffPath());
             t.server.Put(t.TablePath(4), B("not a container at all"));
         },
         "config error"},
        {"table unreadable",
         [](ConfigUpdate& t) {
             t.server.Remove(t.DiffPath());
             // The container unpacks without trouble, but the eight bytes in it are not a table;
             // the error therefore comes from the parser and not from the container.
             t.server.Put(t.TablePath(4), CompressLZMA(std::vector<std::uint8_t>{2, 0, 0, 0, 9, 0, 0, 0}, 1));
         },
         "网络下载的二进制数据无法被解析"},
        {"table missing",
         [](ConfigUpdate& t) {
             // With both files gone there is nothing left to fall back to, and the server's status
             // ends up in the error.
             t.server.Remove(t.DiffPath());
             t.server.Remove(t.TablePath(4));
         },
         "404"},
        {"table with bytes after its last row",
         [](ConfigUpdate& t) {
             t.server.Remove(t.DiffPath());
             auto bytes = WriteTableBytes(*t.editions.at(4));
             // The table is complete and one more byte follows it. Leftover bytes refuse the whole
             // table, although each row could be read.
             bytes.push_back(0);
             t.server.Put(t.TablePath(4), CompressLZMA(bytes, 1));
         },
         "网络下载的二进制数据无法被解析"},
        {"table with a refused row",
         [](ConfigUpdate& t) {
             t.server.Remove(t.DiffPath());
             VersionTable table;
             for (const auto& row : *t.editions.at(4))
                 table.Set(*row);
             // One key that leaves the folder refuses the whole table; the row is not skipped
             // while the others are accepted.
             table.Set(ResInfo("../outside.ab", "h", 10, {}, 0, 0));
             t.server.Put(t.TablePath(4), CompressLZMA(WriteTableBytes(table), 1));
         },
         "网络下载的二进制数据无法被解析"},
        {"diff with bytes after its end",
         [](ConfigUpdate& t) {
             auto bytes = TableDiff::Make(*t.editions.at(3), *t.editions.at(4)).Write();
             // The same rule as for the table: a diff must end exactly where its content ends.
             bytes.insert(bytes.end(), {1, 2, 3});
             t.server.Put(t.DiffPath(), CompressLZMA(bytes, 1));
         },
         "写入配置数据失败:"},
        {"diff with a refused row",
         [](ConfigUpdate& t) {
             TableDiff diff = TableDiff::Make(*t.editions.at(3), *t.editions.at(4));
             // The key goes down one folder and up two, so it ends above the root even though it
             // starts with an ordinary folder name.
             diff.added.push_back(ResInfo("ui/../../x.ab", "h", 10, {}, 0, 0));
             t.server.Put(t.DiffPath(), CompressLZMA(diff.Write(), 1));
         },
         "写入配置数据失败:"},
        {"small diff announcing 2^31 - 1 bytes",
         [](ConfigUpdate& t) {
             auto bytes = CompressLZMA(TableDiff::Make(*t.editions.at(3), *t.editions.at(4)).Write(), 1);
             // The eight bytes from offset 5 hold the unpacked size, highest byte first:
             // 0x7FFFFFFF is 2147483647. The rest of the file stays small, so the size has to be
             // refused from the header, before memory is set aside for it.
             const std::uint8_t huge[8] = {0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF};
             std::copy(std::begin(huge), std::end(huge), bytes.begin() + 5);
             t.server.Put(t.DiffPath(), bytes);
         },
         "diff error"},
    };
    // The cache is seeded once, outside the loop: a failed update must leave it as it was, so each
    // case starts from the result of the one before.
    SeedCache(3, v3(), {"common/c.ab"});
    const auto cachedBytes = ReadFile(Data("assetbundleconfiglist.ab"));
    StartManager();
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Publishing both editions again also puts back the files that the previous case spoiled
        // or removed.
        editions.clear();
        Publish(3, v3());
        Publish(4, v4());
        cs.spoil(*this);
        // The local pass runs again for each case and sets the backup that the failure has to
        // return to.
        ASSERT_EQ(LoadConfig(true), "");
        auto backup = ResLoader::assetbundlePathDictionary;
        const std::string error = LoadConfig(false);
        EXPECT_NE(error.find(cs.error), std::string::npos) << error;
        // The very same object must be back, not a copy, and the file on disk must not have
        // changed by a byte either.
        EXPECT_EQ(ResLoader::assetbundlePathDictionary, backup);
        EXPECT_EQ(ResLoader::assetbundlePathDictionary->Count(), 3u);
        EXPECT_FALSE(ResLoader::assetbundlePathDictionary->Find("ui/d.ab"));
        EXPECT_EQ(ResLoader::assetbundleVersion, 3);
        EXPECT_EQ(AssetCaching::GetVersion(), 3);
        EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), cachedBytes);
    }
    EXPECT_TRUE(Errored("exceeds the limit of")) << "the huge diff is refused by its header";
}

TEST_F(ConfigUpdate, DownloadedFlagsFromTheServerAreIgnored)
{
    // The server's edition 4 claims every row downloaded; only the client's own unchanged row
    // (common/c) may be.
    for (bool viaDiff : {true, false}) {
        SCOPED_TRACE(viaDiff ? "diff" : "whole table");
        // Seeded anew for each way, since the first round moves the cache to version 4 and would
        // leave nothing to update.
        SeedCache(3, v3(), {"common/c.ab"});
        editions.clear();
        Publish(3, v3());
        Publish(4, v4());
        VersionTable claimed;
        for (const auto& row : *editions.at(4)) {
            ResInfo copy = *row;
            copy.downloaded = true;
            claimed.Set(copy);
        }
        TableDiff diff = TableDiff::Make(*editions.at(3), claimed);
        // The bit is set on the rows by hand, so the claim is certain to be in the diff whether or
        // not Make carries it over.
        for (auto* rows : {&diff.added, &diff.changed})
            for (auto& row : *rows)
                row.downloaded = true;
        server.Put(DiffPath(), CompressLZMA(diff.Write(), 1));
        server.Put(TablePath(4), CompressLZMA(WriteTableBytes(claimed), 1));
        // While the diff exists the whole table is not fetched, so it has to go for the second
        // round.
        if (!viaDiff)
            server.Remove(DiffPath());

        RestartManager();
        ASSERT_EQ(LoadConfig(true), "");
        ASSERT_EQ(LoadConfig(false), "");
        ASSERT_EQ(ResLoader::assetbundleVersion, 4);
        const auto cached = CachedTable();
        // Both copies are checked: a false bit in memory would skip a download now, and one in the
        // file would do so after the next start.
        for (const VersionTable* table : {ResLoader::assetbundlePathDictionary.get(), cached.get()}) {
            ASSERT_TRUE(table);
            EXPECT_TRUE(table->Find("common/c.ab")->downloaded) << "carried over";
            EXPECT_FALSE(table->Find("ui/a.ab")->downloaded) << "changed: the claim is ignored";
            EXPECT_FALSE(table->Find("ui/d.ab")->downloaded) << "added: the claim is ignored";
            EXPECT_FALSE(table->Find("raw/r.ab")->downloaded) << "never downloaded here";
        }
    }
}

TEST_F(ConfigUpdate, FrozenVersionSkipsTheVersionFetch)
{
    SeedCache(3, v3(), {});
    Publish(3, v3());
    Publish(4, v4());
    // The blanks at both ends are trimmed and the text splits into 0.9.0 and 1.0.0; the second is
    // the version running here.
    server.Put(RemotePath("tishen.txt"), B("  0.9.0,1.0.0 \n"));
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    EXPECT_EQ(LoadConfig(false), "");
    EXPECT_EQ(server.Hits(RemotePath("tishen.txt")), 1);
    // The freeze list is asked for first and settles the matter, so the newer edition is never
    // noticed. The pass still counts as a success, and isRemote becomes true.
    EXPECT_EQ(server.Hits(RemotePath("version.txt")), 0);
    EXPECT_EQ(ResLoader::assetbundleVersion, 3);
    EXPECT_TRUE(ResLoader::isRemote);

    // Another running version is not frozen and updates.
    stage::Application::SetVersion("1.0.1");
    EXPECT_EQ(LoadConfig(false), "");
    EXPECT_EQ(ResLoader::assetbundleVersion, 4);
}

TEST_F(ConfigUpdate, UnparseableServerVersionUpdatesNothing)
{
    SeedCache(3, v3(), {});
    Publish(4, v4());
    // The text parses to 0, which differs from the local 3. It must not be taken for another
    // version to move to, so no table is fetched and the call still succeeds.
    server.Put(RemotePath("version.txt"), B("four"));
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    EXPECT_EQ(LoadConfig(false), "");
    EXPECT_EQ(server.Hits(TablePath(4)), 0);
    EXPECT_EQ(ResLoader::assetbundlePathDictionary->Count(), 3u);
    EXPECT_EQ(AssetCaching::GetVersion(), 3);
}

TEST_F(ConfigUpdate, DeadServerFailsWithTheUrl)
{
    SeedCache(3, v3(), {});
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    auto backup = ResLoader::assetbundlePathDictionary;
    // The server stops only after the local pass, so there is a good table to keep when the remote
    // pass fails.
    server.Stop();
    const std::string error = LoadConfig(false);
    EXPECT_NE(error.find("  url:" + server.Base() + "assets/android/version.txt?v="), std::string::npos) << error;
    EXPECT_EQ(ResLoader::assetbundlePathDictionary, backup);
    EXPECT_EQ(ResLoader::assetbundleVersion, 3);
}

TEST_F(ConfigUpdate, UpdateDisposesRunningRequestsBeforeTheNewTable)
{
    SeedCache(3, v3(), {"common/c.ab"});
    Publish(3, v3());
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    ASSERT_EQ(LoadConfig(false), "");

    // A download of ui/a is held back by the server when the newer edition appears.
    server.CloseGate("/ui/a_");
    bool called = false;
    auto request = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("ui/a"));
    ResLoader::BeginAssetRequest(request, [&](AssetRequest&) { called = true; });
    // Taken before the update, because the new table has its own row for this key and the old one
    // could no longer be looked up.
    auto oldRow = ResLoader::assetbundlePathDictionary->FindRow("ui/a.ab");
    // Waits until the download has really begun; without this the update might dispose a request
    // that had not started.
    ASSERT_TRUE(Pump([&] { return oldRow->isDownloadOrLoad; }));
    Publish(4, v4());
    EXPECT_EQ(LoadConfig(false), "");
    // Opened only after the update, so the answer for the old edition arrives when its request is
    // already gone. The frames that follow give a late callback the chance to run.
    server.OpenGate();
    Frames(10);
    EXPECT_FALSE(called) << "the cleaning pass disposed the request";
    EXPECT_FALSE(oldRow->isDownloadOrLoad);
    // The late answer must not mark the old content as downloaded.
    EXPECT_FALSE(oldRow->downloaded);
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);
    EXPECT_TRUE(ResLoader::assets.empty());

    auto again = Load({"ui/a"});
    ASSERT_EQ(again->error(), "");
    // The new request gets the new edition, so nothing of the interrupted download is served in
    // its place.
    EXPECT_EQ(SourceText(again->mainAsset), "alpha, second edition");
    EXPECT_TRUE(CachedTable()->Find("ui/a.ab")->downloaded);
    EXPECT_EQ(CachedTable()->Find("ui/a.ab")->hashCode, RowOf(a2).hashCode);
}

// A worker that logs errors reads the resource version for the prefix while the main thread's
// table updates set it: every prefix names a version the table had (ThreadSanitizer checks the
// read itself).
TEST_F(ConfigUpdate, ErrorsLoggedOnAWorkerReadTheVersionWhileAnUpdateSetsIt)
{
    // Connects the log prefix to the resource version, which is the value the two threads share in
    // this test.
    ResLoader::ConnectLogVersion();
    SeedCache(3, v3(), {});
    Publish(4, v4());
    // The handler is called for the worker's messages while the updates run on the main thread, so
    // the set of prefixes has its own lock.
    std::mutex seenLock;
    std::set<std::string> prefixes;
    const int handler = stage::EngineLog::AddLogHandler([&](const std::string& message, const std::string&, stage::LogType) {
        if (message.find("from the worker") == std::string::npos)
            return;
        std::lock_guard lock(seenLock);
        // Keeps the text up to and including the first '>', such as "<v:3.0>". Without a '>' the
        // sum wraps round to 0, and the empty prefix fails the check at the end.
        prefixes.insert(message.substr(0, message.find('>') + 1));
    });
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load())
            Log::logError("from the worker");
    });
    StartManager();
    // The first round goes from version 3 to 4, and later rounds find 4 on both sides. The checks
    // are EXPECT and not ASSERT because returning early would destroy a thread that is still
    // joinable, which ends the program.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LoadConfig(true), "");
        EXPECT_EQ(LoadConfig(false), "");
    }
    stop = true;
    // The worker is joined before the handler is removed and the set is read. After that no other
    // thread logs through the captured locals, so the loop below needs no lock.
    worker.join();
    stage::EngineLog::RemoveLogHandler(handler);
    EXPECT_EQ(ResLoader::assetbundleVersion, 4);
    ASSERT_FALSE(prefixes.empty());
    // 0.0 is allowed because the worker starts logging before the first table has been loaded.
    for (const std::string& p : prefixes)
        EXPECT_TRUE(p == "<v:0.0>" || p == "<v:3.0>" || p == "<v:4.0>") << p;
}

} // namespace
} // namespace game::testing
