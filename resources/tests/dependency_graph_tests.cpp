// Request creation over large and tangled dependency graphs: each graph is walked once, without
// recursion tied to its size, and the requests come out the same as for small graphs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/res_loader.h"
#include "resources/tests/cache_fixture.h"

namespace game::testing {
namespace {

class DependencyGraph : public CacheFixture {
protected:
    void SetUp() override
    {
        CacheFixture::SetUp();
        ResLoader::ResetState();
        table = std::make_shared<VersionTable>();
        ResLoader::assetbundlePathDictionary = table;
    }
    void TearDown() override
    {
        // Unloading breaks the links between assets first, so a long chain is freed flat.
        ResLoader::ResetState();
        CacheFixture::TearDown();
    }

    static std::string Key(const std::string& stem, int i) { return stem + std::to_string(i) + ".ab"; }

    // A chain: row 0 depends on row 1, which depends on row 2, ... down to the last.
    void Chain(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            std::vector<std::string> deps;
            if (i + 1 < rows)
                deps.push_back(Key("chain/c", i + 1));
            table->Set(Row(Key("chain/c", i), "h", 10, deps));
        }
    }

    // Layers of `width` rows; every row depends on every row of the layer below, so the number
    // of paths from the top doubles (for width 2) with each layer.
    void Layers(int layers, int width)
    {
        for (int l = 0; l < layers; ++l) {
            for (int w = 0; w < width; ++w) {
                std::vector<std::string> deps;
                if (l + 1 < layers)
                    for (int d = 0; d < width; ++d)
                        deps.push_back(Key("layer/l" + std::to_string(l + 1) + "_", d));
                table->Set(Row(Key("layer/l" + std::to_string(l) + "_", w), "h", 10, deps));
            }
        }
    }

    // Every entry of the request comes after all of its dependencies, and each entry once.
    static void ExpectDependenciesFirst(const std::vector<std::string>& order)
    {
        std::map<std::string, std::size_t> place;
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_TRUE(place.emplace(order[i], i).second) << order[i] << " appears twice";
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ResInfo* row = ResLoader::assetbundlePathDictionary->Find(order[i]);
            ASSERT_TRUE(row);
            for (const auto& dep : row->dependencies) {
                auto it = place.find(dep);
                ASSERT_NE(it, place.end()) << dep << " missing";
                EXPECT_LT(it->second, i) << dep << " must come before " << order[i];
            }
        }
    }

    static std::vector<std::string> Order(const AssetRequest& r)
    {
        std::vector<std::string> keys;
        for (const auto& a : r.requestList)
            keys.push_back(a->path());
        return keys;
    }
    static std::vector<std::string> Order(const DownloadRequest& r)
    {
        std::vector<std::string> keys;
        for (const auto& row : r.requestList)
            keys.push_back(row->url);
        return keys;
    }

    std::shared_ptr<VersionTable> table;
};

TEST_F(DependencyGraph, LongChainsMakeWholeRequestsWithoutDeepRecursion)
{
    for (int rows : {30000, 100000}) {
        SCOPED_TRACE(rows);
        table->Clear();
        ResLoader::ResetState();
        ResLoader::assetbundlePathDictionary = table;
        Chain(rows);

        auto request = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("chain/c0"));
        ASSERT_EQ(request->noAssetError, "");
        ASSERT_EQ(request->maxCount(), rows);
        EXPECT_EQ(request->requestList.front()->path(), Key("chain/c", rows - 1)) << "the deepest first";
        EXPECT_EQ(request->mainAsset->path(), "chain/c0.ab");
        EXPECT_EQ(request->maxSize(), std::int64_t(rows) * 10);
        // Links both ways along the chain.
        auto mid = ResLoader::assets.at(Key("chain/c", rows / 2));
        ASSERT_EQ(mid->linkedAssetBundleList.size(), 1u);
        EXPECT_EQ(mid->linkedAssetBundleList[0]->path(), Key("chain/c", rows / 2 + 1));
        ASSERT_EQ(mid->linkedAssetList.size(), 1u);
        EXPECT_EQ(mid->linkedAssetList[0]->path(), Key("chain/c", rows / 2 - 1));

        // A second request over the kept assets walks them again, once each.
        auto again = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("chain/c0"));
        EXPECT_EQ(again->maxCount(), rows);
        EXPECT_EQ(mid->linkedAssetBundleList.size(), 1u) << "kept assets are not linked twice";

        auto download = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, {std::string("chain/c0")}, false);
        EXPECT_EQ(download->noAssetError, "");
        ASSERT_EQ(download->maxCount(), rows);
        EXPECT_EQ(download->requestList.front()->url, Key("chain/c", rows - 1));
    }
}

TEST_F(DependencyGraph, LayeredGraphPutsEachSharedDependencyInOnce)
{
    Layers(19, 2);  // 38 rows, 2^19 paths from the top
    auto request = ResLoader::CreateAssetsRequest(AssetPriority::Normal1,
                                                  {std::string("layer/l0_0"), std::string("layer/l0_1")});
    ASSERT_EQ(request->noAssetError, "");
    EXPECT_EQ(request->maxCount(), 38);
    ExpectDependenciesFirst(Order(*request));
    EXPECT_EQ(request->mainAsset->path(), "layer/l0_1.ab");
    // Each row links to each of its dependencies once.
    auto top = ResLoader::assets.at("layer/l0_0.ab");
    EXPECT_EQ(top->linkedAssetBundleList.size(), 2u);
    auto bottom = ResLoader::assets.at("layer/l18_0.ab");
    EXPECT_EQ(bottom->linkedAssetList.size(), 2u);

    auto download = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, {std::string("layer/l0_0")}, false);
    EXPECT_EQ(download->maxCount(), 37) << "every row but the other top one";
    ExpectDependenciesFirst(Order(*download));
}

TEST_F(DependencyGraph, MissingDependencyAndCyclesAnswerAsForSmallGraphs)
{
    // A missing row deep in a chain fails the request; the assets made stay kept.
    Chain(5000);
    table->Set(Row(Key("chain/c", 4999), "h", 10, {"chain/absent.ab"}));
    auto broken = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("chain/c0"));
    EXPECT_EQ(broken->noAssetError, "资源路径不存在：chain/c0.ab");
    EXPECT_FALSE(broken->mainAsset);
    EXPECT_EQ(broken->maxCount(), 0);
    EXPECT_EQ(ResLoader::assets.count(Key("chain/c", 4999)), 1u);
    auto brokenDownload =
        ResLoader::CreateDownloadRequest(AssetPriority::Normal1, {std::string("chain/c0")}, false);
    EXPECT_EQ(brokenDownload->noAssetError, "资源路径不存在：chain/c0.ab");

    // A cycle: its closing edge is left out with one error log, the rest loads in order.
    table->Set(Row("cyc/a.ab", "h", 10, {"cyc/b.ab"}));
    table->Set(Row("cyc/b.ab", "h", 10, {"cyc/c.ab"}));
    table->Set(Row("cyc/c.ab", "h", 10, {"cyc/a.ab"}));
    auto cyclic = ResLoader::CreateAssetRequest(AssetPriority::Normal1, std::string("cyc/a"));
    EXPECT_EQ(cyclic->noAssetError, "");
    EXPECT_EQ(Order(*cyclic), (std::vector<std::string>{"cyc/c.ab", "cyc/b.ab", "cyc/a.ab"}));
    EXPECT_TRUE(Errored("dependency cycle: cyc/c.ab -> cyc/a.ab is ignored"));
    EXPECT_EQ(ResLoader::assets.at("cyc/c.ab")->linkedAssetBundleList.size(), 0u);
    auto cyclicDownload = ResLoader::CreateDownloadRequest(AssetPriority::Normal1, {std::string("cyc/b")}, false);
    EXPECT_EQ(Order(*cyclicDownload), (std::vector<std::string>{"cyc/a.ab", "cyc/c.ab", "cyc/b.ab"}));
}

} // namespace
} // namespace game::testing
