// The manager component's life across scene reloads, key rules and look-ups, and tables that
// break the rules (dependency cycles).
#include "resources/tests/loader_fixture.h"

namespace game::testing {
namespace {

// Drives the manager through its static calls over a seeded cache and, where a download is needed,
// the loopback server. The tests seed the cache before starting the manager, then run a local
// table load, since look-ups find nothing until a table is in memory. The five shared items cover
// a bundle with a dependency (main needs font) and two key prefixes, and their order in All()
// shows in the expected name lists.
class Loader : public LoaderFixture {
public:
    Item view{"ui/loadingview.ab", B("view"), false, {}};
    Item main{"ui/main.ab", B("main"), false, {"common/font.ab"}};
    Item font{"common/font.ab", B("font"), false, {}};
    Item script{"tsbytes/root.ab", B("root module"), false, {}};
    Item script2{"tsbytes/game/unit.ab", B("unit module"), false, {}};

    std::vector<Item> All() const { return {view, main, font, script, script2}; }
};

TEST_F(Loader, KeysAndLookUps)
{
    // The key is lower-cased, cut at the first dot and given ".ab": "UI/Main.Panel.png" becomes
    // "ui/main", then "ui/main.ab".
    EXPECT_EQ(ResLoader::GetNewPathExt(std::string("UI/Main.Panel.png")), "ui/main.ab");
    EXPECT_EQ(ResLoader::GetNewPathExt(std::string("ui/loadingview")), "ui/loadingview.ab");
    EXPECT_FALSE(ResLoader::GetNewPathExt(std::optional<std::string>()));
    // No table is loaded yet, so the lists come back empty-handed rather than as lists of no
    // names.
    EXPECT_FALSE(ResLoader::GetAssetBundleNameList(std::vector<std::string>{"tsbytes/"}));
    EXPECT_FALSE(ResLoader::GetAllAssetBundleNameList());
    EXPECT_FALSE(ResLoader::Exist("ui/main"));

    SeedCache(1, All(), {});
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    EXPECT_TRUE(ResLoader::Exist("UI/Main.Panel.png"));
    // Names are grouped by prefix in the order asked for, and within a prefix keep table order:
    // "tsbytes/root.ab" precedes "tsbytes/game/unit.ab", as in All().
    EXPECT_EQ(*ResLoader::GetAssetBundleNameList(std::vector<std::string>{"tsbytes/", "ui/"}),
              (std::vector<std::string>{"tsbytes/root.ab", "tsbytes/game/unit.ab", "ui/loadingview.ab", "ui/main.ab"}));
    EXPECT_EQ(ResLoader::GetAllAssetBundleNameList()->size(), 5u);
    // Matching uses the normalised key, but the caller's own spelling is returned:
    // "common/Font.ttf" passes because "common/font.ab" has a row.
    EXPECT_EQ(ResLoader::ValidStringList({"ui/main", "ui/nothing", "common/Font.ttf"}),
              (std::vector<std::string>{"ui/main", "common/Font.ttf"}));
    EXPECT_FALSE(ResLoader::LoadAsset(std::string("ui/main"))) << "look-ups never fetch";
}

TEST_F(Loader, SceneReloadClearsRequestsAndAssetsButKeepsPinnedOnes)
{
    // The view and the font are on disk and load from there; main is left out so that its request
    // below has to go to the server.
    SeedCache(1, All(), {"ui/loadingview.ab", "common/font.ab"});
    Publish(1, All());
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    ASSERT_EQ(LoadConfig(false), "");
    ASSERT_EQ(Load({"ui/loadingview", "common/font"})->error(), "");
    auto pinned = ResLoader::LoadAsset(std::string("ui/loadingview"));
    // This flag is the pin: it keeps the asset through the clearing that the reload brings.
    pinned->isUnloadAble = false;

    // A download in flight when the scene goes.
    server.CloseGate();
    bool called = false;
    auto running = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("ui/main"));
    ResLoader::BeginAssetRequest(running, [&](AssetRequest&) { called = true; });
    auto mainRow = ResLoader::assetbundlePathDictionary->FindRow("ui/main.ab");
    // Waits until the row is marked as in flight. The closed gate holds the response, so the
    // request cannot complete before the scene is destroyed.
    ASSERT_TRUE(Pump([&] { return mainRow->isDownloadOrLoad; }));

    ResLoader::clearAllAssetsOnLoad = true;
    stage::DestroyImmediate(node.Get());
    EXPECT_FALSE(AssetWriterThread::IsRunning()) << "the writer thread ends with the component";
    StartManager();
    EXPECT_TRUE(AssetWriterThread::IsRunning());
    // Opened only once the new manager is up, so a late response belongs to a request that has
    // already been dropped.
    server.OpenGate();
    Frames(10);
    EXPECT_FALSE(called);
    // The mark must go with the abandoned request, as the row would otherwise still claim a
    // download that no request is waiting for.
    EXPECT_FALSE(mainRow->isDownloadOrLoad);
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);
    // Only the pinned view remains; the font was loaded as well but had no pin.
    EXPECT_EQ(ResLoader::assets.size(), 1u);
    EXPECT_TRUE(pinned->loaded);
    EXPECT_EQ(ResLoader::LoadAsset(std::string("ui/loadingview")), pinned);
    EXPECT_TRUE(ResLoader::assetbundlePathDictionary) << "the cached table is back";
    EXPECT_EQ(ResLoader::assetbundlePathDictionary, ResLoader::assetbundlePathDictionaryBackup);

    ASSERT_EQ(LoadConfig(false), "");
    // The bundle whose download was cut off can be fetched afresh, with nothing left over from the
    // first attempt.
    auto again = Load({"ui/main"});
    EXPECT_EQ(again->error(), "");
    EXPECT_EQ(SourceText(again->mainAsset), "main");
}

TEST_F(Loader, DependencyCycleIsBrokenNotFollowed)
{
    Item x{"loop/x.ab", B("x"), false, {"loop/y.ab"}};
    Item y{"loop/y.ab", B("y"), false, {"loop/x.ab"}};
    SeedCache(1, {x, y}, {"loop/x.ab", "loop/y.ab"});
    StartManager();
    ASSERT_EQ(LoadConfig(true), "");
    auto request = Load({"loop/x"});
    EXPECT_EQ(request->error(), "");
    // Loading x leads to y, and y names x, which is already being visited. That last link is
    // reported and dropped, so both bundles still load.
    EXPECT_TRUE(Errored("dependency cycle: loop/y.ab -> loop/x.ab"));
    EXPECT_TRUE(ResLoader::LoadAsset(std::string("loop/x"))->loaded);
    EXPECT_TRUE(ResLoader::LoadAsset(std::string("loop/y"))->loaded);
    // Enters the loop from its other end. The request is never begun, so merely creating it must
    // come to an end despite the cycle.
    auto again = ResLoader::CreateAssetRequest(AssetPriority::Low1, std::string("loop/y"));
    EXPECT_EQ(again->maxCount(), 0);
    auto download = ResLoader::CreateDownloadRequest(AssetPriority::Low1, {std::string("loop/y")}, true);
    EXPECT_EQ(download->noAssetError, "");
}

TEST_F(Loader, CleaningFromInsideACallbackIsSafe)
{
    // Both main and its dependency are on disk because this test publishes nothing on the server.
    SeedCache(1, All(), {"ui/main.ab", "common/font.ab"});
    StartManager();
    // The callbacks run inside the manager's routines; the cleaning pass stops those routines.
    bool configured = false;
    ResLoader::LoadConfig(
        true,
        [&](const std::string& error) {
            configured = error.empty();
            // The table has to stay usable after this clearing, since the request below is made
            // without another table load.
            ResLoader::ClearAll(false, true);
        },
        {});
    ASSERT_TRUE(Pump([&] { return configured && !ResLoader::isCleaning(); }));
    bool loaded = false;
    auto request = ResLoader::CreateAssetsRequest(AssetPriority::High1, {std::string("ui/main")});
    ResLoader::BeginAssetRequest(request, [&](AssetRequest& r) {
        // The outcome is read before ClearAll, which drops the requests, this one included.
        loaded = r.error().empty();
        ResLoader::ClearAll(true, true);
    });
    // Cleaning runs on over later frames, so the callback's flag alone does not show that it has
    // finished.
    ASSERT_TRUE(Pump([&] { return loaded && !ResLoader::isCleaning(); }));
    Frames(3);
    EXPECT_TRUE(ResLoader::assets.empty());
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);
}

} // namespace
} // namespace game::testing
