// Loaded assets and their release: the timed collection, dependency chains, linked objects,
// single release and the full clear that keeps pinned assets.
#include "resources/tests/loader_fixture.h"

#include "stage/texture.h"

namespace game::testing {
namespace {

// Five small text bundles with a shared dependency: the view and map/a both need the font, and
// map/a also needs tiles. Releasing one therefore shows whether what the others still need is
// kept.
class Assets : public LoaderFixture {
protected:
    Item view{"ui/loadingview.ab", B("view"), false, {"common/font.ab"}};
    Item font{"common/font.ab", B("font"), false, {}};
    Item mapA{"map/a.ab", B("map a"), false, {"common/font.ab", "common/tiles.ab"}};
    Item tiles{"common/tiles.ab", B("tiles"), false, {}};
    Item farItem{"map/far.ab", B("far"), false, {}};

    void SetUp() override
    {
        LoaderFixture::SetUp();
        const std::vector<Item> all{view, font, mapA, tiles, farItem};
        // The last list names the files already in the cache. map/far.ab is left out, so it is the
        // one item that must come from the server.
        SeedCache(2, all, {"ui/loadingview.ab", "common/font.ab", "map/a.ab", "common/tiles.ab"});
        Publish(2, all);
        StartManager();
        ASSERT_EQ(LoadConfig(true), "");
    }
    // Looks up an asset that is already loaded and starts no load. The look-up also resets the
    // asset's idle clock, so tests that measure idle time use IsKept instead.
    stage::Ref<Asset> Kept(const std::string& path) { return ResLoader::LoadAsset(path); }
    bool IsKept(const std::string& key) { return ResLoader::assets.count(key) != 0; }
};

// With a limit of 10, the clock starts at time 0 and the pass at 6 keeps the asset. The look-up
// then stops the clock, and the pass at 12 starts it anew. At 21 it has been idle for 9 and stays;
// at 22.5 it has been idle for 10.5 and goes.
TEST_F(Assets, IdleAssetIsCollectedAfterItsIdleTime)
{
    ASSERT_EQ(Load({"common/tiles"})->error(), "");
    ResLoader::ClearMemory(10, false);
    EXPECT_TRUE(IsKept("common/tiles.ab")) << "the first idle pass only starts the clock";
    clock->Advance(6);
    ResLoader::ClearMemory(10, false);
    EXPECT_TRUE(IsKept("common/tiles.ab"));
    Kept("common/tiles");  // a look-up stops the clock again
    clock->Advance(6);
    ResLoader::ClearMemory(10, false);
    EXPECT_TRUE(IsKept("common/tiles.ab")) << "the clock restarted at this pass";
    clock->Advance(9);
    ResLoader::ClearMemory(10, false);
    ASSERT_TRUE(IsKept("common/tiles.ab"));
    clock->Advance(1.5);
    // This handle outlives the entry in `assets`, so the released state can still be examined
    // after the collection.
    auto asset = ResLoader::assets["common/tiles.ab"];
    ResLoader::ClearMemory(10, false);
    EXPECT_FALSE(IsKept("common/tiles.ab"));
    EXPECT_FALSE(asset->loaded);
    EXPECT_FALSE(asset->assetBundle);
}

TEST_F(Assets, AssetNamedByARunningRequestIsNeverCollected)
{
    ASSERT_EQ(Load({"common/tiles"})->error(), "");
    // The server's table has to be in before the gate closes, or this fetch would be held back
    // too.
    ASSERT_EQ(LoadConfig(false), "");
    server.CloseGate();
    // Tiles is loaded; "far" must be downloaded, which the closed gate holds back.
    auto request = ResLoader::CreateAssetsRequest(AssetPriority::Normal1,
                                                  {std::string("common/tiles"), std::string("map/far")});
    bool called = false;
    ResLoader::BeginAssetRequest(request, [&](AssetRequest&) { called = true; });
    auto tilesAsset = ResLoader::assets["common/tiles.ab"];
    // The running request counts as one operation on each asset it names, even one that was loaded
    // long before. This count is what the passes below must respect.
    EXPECT_EQ(tilesAsset->operatingCount, 1);
    // A limit of 0 and 1000 seconds between passes would collect an idle asset at once, so only
    // the count can be keeping it.
    for (int i = 0; i < 3; ++i) {
        clock->Advance(1000);
        ResLoader::ClearMemory(0, true);
    }
    EXPECT_TRUE(IsKept("common/tiles.ab"));
    server.OpenGate();
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(tilesAsset->operatingCount, 0);
    // With a limit of 0 the pass that first finds the asset idle also collects it, with no second
    // pass needed.
    ResLoader::ClearMemory(0, false);
    EXPECT_FALSE(IsKept("common/tiles.ab"));
}

TEST_F(Assets, LivingInstantiatedObjectKeepsTheAsset)
{
    auto request = Load({"common/tiles"});
    ASSERT_EQ(request->error(), "");
    auto object = request->mainAsset->Instantiate();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->name(), request->mainAsset->textAsset()->name) << "named as its source";
    clock->Advance(100);
    ResLoader::ClearMemory(0, false);
    EXPECT_TRUE(IsKept("common/tiles.ab"));
    stage::DestroyImmediate(object.Get());
    // The 100 seconds that passed while the object lived do not count. This pass starts the clock,
    // and the next one sees 5.5 against a limit of 5.
    ResLoader::ClearMemory(5, false);
    EXPECT_TRUE(IsKept("common/tiles.ab")) << "idle time counts from the pass that first sees it idle";
    clock->Advance(5.5);
    ResLoader::ClearMemory(5, false);
    EXPECT_FALSE(IsKept("common/tiles.ab"));
}

// The font and tiles are needed by map/a until it is gone. A plain pass takes only map/a and a
// second takes both dependencies; with triggerGC one call takes all three.
TEST_F(Assets, TriggerGCReleasesAWholeChainInOneCall)
{
    int collections = 0;
    ResLoader::collectGarbageHook = [&] { ++collections; };
    ASSERT_EQ(Load({"map/a"})->error(), "");
    ResLoader::ClearMemory(0, false);
    EXPECT_FALSE(IsKept("map/a.ab"));
    EXPECT_TRUE(IsKept("common/font.ab")) << "without triggerGC one level per call";
    EXPECT_TRUE(IsKept("common/tiles.ab"));
    ResLoader::ClearMemory(0, false);
    EXPECT_FALSE(IsKept("common/font.ab"));
    EXPECT_FALSE(IsKept("common/tiles.ab"));
    EXPECT_EQ(collections, 0);

    ASSERT_EQ(Load({"map/a"})->error(), "");
    ResLoader::ClearMemory(0, true);
    EXPECT_TRUE(ResLoader::assets.empty());
    // The garbage collection hook runs in a later frame, not inside ClearMemory, so the count is
    // checked after two frames.
    Frames(2);
    EXPECT_EQ(collections, 1);
    // The hook refers to the local counter and must not outlive this test.
    ResLoader::collectGarbageHook = nullptr;
}

TEST_F(Assets, ClearAllAssetsKeepsPinnedAssets)
{
    ASSERT_EQ(Load({"ui/loadingview", "map/a"})->error(), "");
    auto pinned = Kept("ui/loadingview");
    pinned->isUnloadAble = false;
    auto mapAsset = Kept("map/a");
    // The clear only starts here and finishes over later frames, which is why the test pumps until
    // isCleaning turns false.
    ResLoader::ClearAll(false, true);
    EXPECT_TRUE(ResLoader::isCleaning());
    // The last check of this test shows that such a pass does collect the pinned view, so here
    // only the cleaning state protects it.
    ResLoader::ClearMemory(0, true);
    EXPECT_TRUE(IsKept("ui/loadingview.ab")) << "no collection while cleaning";
    ASSERT_TRUE(Pump([] { return !ResLoader::isCleaning(); }));
    EXPECT_TRUE(IsKept("ui/loadingview.ab"));
    EXPECT_TRUE(pinned->loaded);
    EXPECT_EQ(SourceText(pinned), "view");
    EXPECT_TRUE(IsKept("common/font.ab")) << "still needed by the pinned view";
    EXPECT_FALSE(IsKept("map/a.ab"));
    EXPECT_FALSE(IsKept("common/tiles.ab"));
    EXPECT_FALSE(mapAsset->loaded);
    EXPECT_TRUE(ResLoader::assetbundlePathDictionary) << "the table stays without clearConfig";
    ResLoader::ClearMemory(0, false);
    EXPECT_FALSE(IsKept("ui/loadingview.ab")) << "pinned against a full clear, not against collection";
}

TEST_F(Assets, ReleaseOfUnknownOrNeededAssetsIsReported)
{
    // The message shows how the path becomes a key: lower case, with its extension replaced by
    // .ab.
    EXPECT_FALSE(ResLoader::ReleaseAsset(std::string("Map/Nothing.png")));
    EXPECT_TRUE(Errored("无法释放资源：map/nothing.ab 该资源不存在"));

    auto request = Load({"map/a"});
    ASSERT_EQ(request->error(), "");
    auto font = Kept("common/font");
    // Releasing an asset that map/a still needs is carried out and returns true; the warning names
    // the user of the asset.
    EXPECT_TRUE(ResLoader::ReleaseAsset(std::string("common/font")));
    EXPECT_TRUE(Warned("销毁了一个被其他资源引用的对象，这可能会导致异常，请检查。 path:common/font.ab\nasset:map/a.ab"));
    // map/a was linked to the font and tiles, so only tiles is left.
    EXPECT_TRUE(request->mainAsset->linkedAssetBundleList.size() == 1u);
    EXPECT_FALSE(font->loaded);

    // A stale handle of a released asset never drops its successor.
    auto fresh = Load({"common/font"});
    ASSERT_EQ(fresh->error(), "");
    EXPECT_NE(fresh->mainAsset, font);
    // Both handles have the key common/font.ab. Dropping the entry by key alone would remove the
    // fresh asset, so the release has to tell the two apart.
    font->ReleaseImmediate(false);
    EXPECT_TRUE(IsKept("common/font.ab"));
}

// Uses the plain fixture because the test seeds a cache of its own, with one template bundle and
// nothing published on the server.
class AssetTemplates : public LoaderFixture {};

TEST_F(AssetTemplates, InstantiateClonesTheTemplateUnderItsParent)
{
    LoaderFixture& t = *this;
    Item panel{"ui/panel.ab",
               B("template 1\nobject Panel\n  object text\n  end\n  object background\n  end\nend\n"), false, {},
               stage::BundleObjectKind::ObjectTemplate};
    t.SeedCache(1, {panel}, {"ui/panel.ab"});
    t.StartManager();
    ASSERT_EQ(t.LoadConfig(true), "");
    auto request = t.Load({"ui/panel"});
    ASSERT_EQ(request->error(), "");
    auto asset = request->mainAsset;
    ASSERT_TRUE(asset->sceneObject());
    auto parent = stage::Scenode::Create("canvas");
    auto made = asset->Instantiate(parent.Get(), false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), "Panel");
    EXPECT_EQ(made->parent(), parent.Get());
    EXPECT_TRUE(made->Find("background"));
    // Linked objects are found by name, and the result is the very instance made above, not
    // another clone.
    EXPECT_EQ(asset->GetLinkedObject("Panel"), made);
    EXPECT_FALSE(asset->GetLinkedObject("nothing"));
    asset->DestroyLinkedObjects();
    // `made` is never reset here; the handle itself tests false once its object is destroyed.
    EXPECT_FALSE(made) << "destroyed with the asset's linked objects";
    EXPECT_TRUE(asset->refList.empty());
    asset->ReleaseImmediate(true);
    EXPECT_FALSE(ResLoader::LoadAsset(std::string("ui/panel")));
    EXPECT_FALSE(asset->sceneObject()) << "released: no source";
}

TEST_F(Assets, LoadLooksUpBundleObjectsByKey)
{
    auto request = Load({"map/a"});
    ASSERT_EQ(request->error(), "");
    // The bundle's key is map/a.ab, so the look-up ignores case and needs no extension.
    auto object = request->mainAsset->Load("Map/A");
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->Is<stage::TextAsset>());
    EXPECT_FALSE(request->mainAsset->Load("map/none"));
    EXPECT_TRUE(Warned("path:map/none 403"));
    // The name exists but the bundle holds only text, so asking for a texture finds nothing.
    EXPECT_FALSE(request->mainAsset->LoadSubAsset("map/a", stage::Texture2D::StaticType()));
    EXPECT_TRUE(request->mainAsset->texture() == nullptr);
}

} // namespace
} // namespace game::testing
