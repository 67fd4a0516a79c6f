// The built-in unpack: the package's index and table taken into the cache on start, run as a
// routine on the engine's frame loop over real files.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "resources/buildin_asset_manager.h"
#include "resources/lzma_container.h"
#include "resources/tests/cache_fixture.h"
#include "resources/version_file.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/texture.h"

namespace game::testing {
namespace {

// BuildinAssetManager is driven by hand here: MakePackage and MakeCache lay down the two sides,
// Load starts the unpack, RunFrames steps the engine and CachedTable reads back what landed in the
// data folder. Readiness is static state, so it is cleared before and after each test; a flag left
// set would turn the next test's Load into a no-op.
class BuildinTest : public CacheFixture {
protected:
    void SetUp() override
    {
        CacheFixture::SetUp();
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
        BuildinAssetManager::SetIsReady(false);
        // The listing of package names is kept once taken, so one left by an earlier test would
        // hide the files this test writes.
        AndroidAssetLoader::ResetListing();
    }
    void TearDown() override
    {
        // Engine state goes first and the folders last, because the unpack works on files inside
        // those folders.
        stage::Player::Reset();
        BuildinAssetManager::SetIsReady(false);
        CacheFixture::TearDown();
    }

    // A package with `table` as its table of `version` and the given built-in files.
    void MakePackage(std::int32_t version, const VersionTable& table, BuildinIndex::Entries files)
    {
        // The version travels in the index as the hash of an entry named after the table file:
        // version 5 adds that name paired with "5". `files` is taken by value, so the caller's
        // list does not grow.
        files.emplace_back(AssetCaching::TABLE_FILE_NAME, std::to_string(version));
        WriteFile(Package("buildin.bytes"), BuildinIndex::Write(files));
        // The package holds the table compressed, while the cache (see MakeCache) holds the same
        // bytes plain.
        WriteFile(Package("assetbundleconfiglist.ab"), CompressLZMA(WriteTableBytes(table)));
    }
    void MakeCache(std::int32_t version, const VersionTable& table)
    {
        WriteFile(Data("assetbundleconfiglist.ab"), WriteTableBytes(table));
        AssetCaching::SetVersion(version);
    }
    // Runs frames until the unpack is over (or a generous number of frames passed: a broken
    // unpack must not hang the test).
    void RunFrames()
    {
        // The clock is virtual, so frames alone give background reads no real time; the sleep
        // does. A run that never becomes ready ends after 20000 frames, at least four seconds of
        // sleeping.
        for (int i = 0; i < 20000 && !BuildinAssetManager::isReady(); ++i) {
            stage::Player::Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        stage::Player::Frame(0.02f);  // the end-of-frame destroy of "_cache"
    }
    std::unique_ptr<VersionTable> CachedTable()
    {
        // Reads the file rather than a table in memory, so the bits checked through it are the
        // ones that were written to disk.
        Bytes bytes = ReadFile(Data("assetbundleconfiglist.ab"));
        return ReadABConfigData(std::move(bytes), nullptr);
    }
};

VersionTable Table(std::initializer_list<ResInfo> rows)
{
    VersionTable t;
    for (const auto& r : rows)
        t.Set(r);
    return t;
}

TEST_F(BuildinTest, FirstStartUnpacksThePackageTable)
{
    VersionTable table = Table({Row("ui/loadingview.ab", "h1"), Row("tsbytes/root.ab", "h2", 4, {}, ResInfo::TAG_RAW)});
    // Both files are listed in the index, but root.ab has hash "other" there and "h2" in the
    // table. Being listed is not enough for isBuildin; the hashes must agree too.
    MakePackage(5, table, {{"ui/loadingview.ab", "h1"}, {"tsbytes/root.ab", "other"}});
    BuildinAssetManager::Load();
    // The "_cache" object is in the scene as soon as Load returns and goes away at the end of the
    // frame after the unpack, hence the extra frame in RunFrames.
    EXPECT_TRUE(stage::Scenode::FindInScene("_cache"));
    RunFrames();
    ASSERT_TRUE(BuildinAssetManager::isReady());
    EXPECT_FALSE(stage::Scenode::FindInScene("_cache"));
    EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), WriteTableBytes(table));
    EXPECT_EQ(AssetCaching::GetVersion(), 5);
    EXPECT_TRUE(Logged(infos, "解压包内资源"));
    ASSERT_NE(BuildinAssetManager::GetAssetHashCode("ui/loadingview.ab"), nullptr);
    auto cached = CachedTable();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->Find("ui/loadingview.ab")->isBuildin());
    EXPECT_FALSE(cached->Find("tsbytes/root.ab")->isBuildin());  // the package holds other content
}

TEST_F(BuildinTest, CachedTableOfTheSameVersionIsLeftAlone)
{
    // The same key has hash "cached" here and "package" in the package, so overwriting or merging
    // the file would show in the byte comparison below.
    VersionTable cachedRows = Table({Row("ui/a.ab", "cached", 1, {}, ResInfo::TAG_DOWNLOADED)});
    MakeCache(5, cachedRows);
    MakePackage(5, Table({Row("ui/a.ab", "package")}), {});
    BuildinAssetManager::Load();
    RunFrames();
    ASSERT_TRUE(BuildinAssetManager::isReady());
    EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), WriteTableBytes(cachedRows));
    EXPECT_FALSE(Logged(infos, "解压包内资源"));
}

TEST_F(BuildinTest, UpgradeKeepsDownloadedBitsOfUnchangedRows)
{
    // The package decides which rows exist; the old table only lends its downloaded bit, and only
    // where the hash is unchanged. So same.ab (h1 and h1) keeps the bit, changed.ab (old to new)
    // loses it, gone.ab drops out and added.ab starts without it, which leaves three rows.
    MakeCache(3, Table({Row("ui/same.ab", "h1", 1, {}, ResInfo::TAG_DOWNLOADED),
                        Row("ui/changed.ab", "old", 1, {}, ResInfo::TAG_DOWNLOADED),
                        Row("ui/gone.ab", "g", 1, {}, ResInfo::TAG_DOWNLOADED)}));
    MakePackage(7, Table({Row("ui/same.ab", "h1"), Row("ui/changed.ab", "new"), Row("ui/added.ab", "a")}), {});
    BuildinAssetManager::Load();
    RunFrames();
    ASSERT_TRUE(BuildinAssetManager::isReady());
    auto cached = CachedTable();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Count(), 3u);
    EXPECT_TRUE(cached->Find("ui/same.ab")->downloaded);
    EXPECT_FALSE(cached->Find("ui/changed.ab")->downloaded);
    EXPECT_FALSE(cached->Find("ui/added.ab")->downloaded);
    EXPECT_FALSE(cached->Contains("ui/gone.ab"));
    EXPECT_EQ(AssetCaching::GetVersion(), 7);
}

TEST_F(BuildinTest, ReloadUnpacksAgainEvenWhenVersionsAreEqual)
{
    VersionTable package = Table({Row("ui/a.ab", "h")});
    MakePackage(4, package, {});
    // Both sides are version 4, so Load leaves this table alone and its downloaded bit survives
    // until Reload. The bit is what tells a fresh unpack from an untouched cache afterwards.
    MakeCache(4, Table({Row("ui/a.ab", "h", 1, {}, ResInfo::TAG_DOWNLOADED)}));
    BuildinAssetManager::Load();
    RunFrames();
    ASSERT_TRUE(BuildinAssetManager::isReady());
    EXPECT_TRUE(CachedTable()->Find("ui/a.ab")->downloaded);

    // (The unpack may finish inside Reload itself when the reads are quick, so readiness is only
    // checked at the end.)
    BuildinAssetManager::Reload();
    // If Reload has already finished the unpack, the loop inside ends at once and only the closing
    // frame runs.
    RunFrames();
    ASSERT_TRUE(BuildinAssetManager::isReady());
    // The cached table was deleted first, so nothing carries over.
    EXPECT_EQ(ReadFile(Data("assetbundleconfiglist.ab")), WriteTableBytes(package));
}

TEST_F(BuildinTest, LoadWhileReadyOrRunningDoesNothing)
{
    MakePackage(1, Table({Row("ui/a.ab", "h")}), {});
    BuildinAssetManager::Load();
    // The first unpack is still running here, and a second one would show as another "_cache"
    // root. The Load further down covers the other case, when the unpack is already over.
    BuildinAssetManager::Load();
    std::size_t caches = 0;
    for (const auto& root : stage::Scenode::RootObjects())
        caches += root->name() == "_cache";
    EXPECT_EQ(caches, 1u);
    RunFrames();
    ASSERT_TRUE(BuildinAssetManager::isReady());
    BuildinAssetManager::Load();
    EXPECT_FALSE(stage::Scenode::FindInScene("_cache"));
}

TEST_F(BuildinTest, MissingOrCorruptIndexLeavesTheUnpackNotReady)
{
    // No package has been written, so the index cannot be read. Readiness is never set, and
    // RunFrames goes through its full number of frames.
    BuildinAssetManager::Load();
    RunFrames();
    EXPECT_FALSE(BuildinAssetManager::isReady());
    EXPECT_TRUE(Warned("Couldn't read"));

    // Clears the engine state of the failed attempt, so that the second Load starts afresh.
    stage::Player::Reset();
    Bytes corrupt;
    // Four bytes of 0x7F make a 32-bit count of 2139062143 in either byte order, with no entries
    // after it.
    corrupt.resize(4, 0x7F);  // a count the file cannot hold
    WriteFile(Package("buildin.bytes"), corrupt);
    BuildinAssetManager::Load();
    RunFrames();
    EXPECT_FALSE(BuildinAssetManager::isReady());
    EXPECT_TRUE(Warned("buildin.bytes: "));
}

TEST_F(BuildinTest, CorruptPackageTableIsAnErrorAndWritesNothing)
{
    MakePackage(9, Table({Row("ui/a.ab", "h")}), {});
    // Only the table is spoiled; the index still announces version 9, so the unpack gets as far as
    // reading the table.
    WriteFile(Package("assetbundleconfiglist.ab"), {1, 2, 3});
    BuildinAssetManager::Load();
    RunFrames();
    // Unlike a broken index, a broken table still ends in readiness. The cache gets neither a
    // table nor a version, so version 9 is not recorded for content that was never written.
    EXPECT_TRUE(BuildinAssetManager::isReady());
    EXPECT_FALSE(std::filesystem::exists(Data("assetbundleconfiglist.ab")));
    EXPECT_EQ(AssetCaching::GetVersion(), 0);
    EXPECT_TRUE(Errored("cannot be read"));
}

TEST_F(BuildinTest, PackageTopLevelNamesAreListedOnce)
{
    WriteFile(Package("loadingpage.jpg"), {1});
    // This first query takes the listing, when loadingpage.jpg is the only picture in the package.
    EXPECT_TRUE(AndroidAssetLoader::IsExists(AndroidAssetLoader::loadingPageAssetPath));
    EXPECT_FALSE(AndroidAssetLoader::IsExists("splashscreen.jpg"));
    WriteFile(Package("splashscreen.jpg"), {1});
    EXPECT_FALSE(AndroidAssetLoader::IsExists("splashscreen.jpg"));  // the listing is kept
    EXPECT_EQ(AndroidAssetLoader::streamingPath(), (root / "package").string());
}

// A host for routines started by the test.
class RoutineHost : public stage::GameBehaviour {
    STAGE_OBJECT(RoutineHost, stage::GameBehaviour)
};

TEST_F(BuildinTest, LoadingPagePictureIsDecodedFromThePackage)
{
    // Three by two pixels of three bytes each need 18 bytes of pixel data. The picture is stored
    // as PNG under a .jpg name, so decoding has to go by the content and not by the extension.
    stage::DecodedImage image{3, 2, stage::TextureFormat::RGB24, Bytes(3 * 2 * 3, 200)};
    Bytes png;
    std::string error;
    ASSERT_TRUE(stage::EncodePng(image, png, error)) << error;
    WriteFile(Package("loadingpage.jpg"), png);
    WriteFile(Package("splashscreen.jpg"), {1, 2, 3});  // not a picture

    auto host = stage::Scenode::Create("host")->AddComponent<RoutineHost>();
    stage::Ref<stage::Texture2D> shown;
    int calls = 0;
    // Counts calls as well as keeping the texture, because the two failing loads must not call
    // back at all, not even with an empty texture.
    auto show = [&](const stage::Ref<stage::Texture2D>& t) {
        shown = t;
        ++calls;
    };
    auto ok = AndroidAssetLoader::LoadImage(*host, AndroidAssetLoader::loadingPageAssetPath, show);
    auto bad = AndroidAssetLoader::LoadImage(*host, AndroidAssetLoader::splashscreenAssetPath, show);
    auto missing = AndroidAssetLoader::LoadImage(*host, "nothere.jpg", show);
    // The three loads run side by side, and the loop waits for the failing ones too; otherwise
    // their warnings might not have been logged yet.
    for (int i = 0; i < 20000 && (ok.isRunning() || bad.isRunning() || missing.isRunning()); ++i) {
        stage::Player::Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 3);
    EXPECT_TRUE(Warned("splashscreen.jpg: "));
    EXPECT_TRUE(Warned("Couldn't read"));
}

} // namespace
} // namespace game::testing
