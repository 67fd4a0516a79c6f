// Requests on their own (counting, progress, begin/end/abort contracts) and URL fetches against a
// real loopback server.
#include "resources/tests/loader_fixture.h"

#include "stage/texture.h"
#include "util/host_error.h"

namespace game::testing {
namespace {

// Builds request objects from a small seeded cache and checks their counts, sizes, errors and
// callbacks, then fetches URLs from the loopback server. In the seeded edition ui/a and ui/b both
// depend on common/c, and only common/c is already downloaded. The cache is seeded before the
// manager starts and the local configuration pass runs, so paths resolve with no remote pass.
// Asset requests are either stepped by hand through BeginLoad, LoadNextOver and EndLoad or handed
// to ResLoader, while URL and text fetches finish only as frames are pumped.
class Requests : public LoaderFixture {
protected:
    Item a{"ui/a.ab", B("aaaa"), false, {"common/c.ab"}};
    Item b{"ui/b.ab", B("bbbbbbbb"), false, {"common/c.ab"}};
    Item c{"common/c.ab", B("cc"), false, {}};

    void SetUp() override
    {
        LoaderFixture::SetUp();
        SeedCache(1, {a, b, c}, {"common/c.ab"});
        StartManager();
        ASSERT_EQ(LoadConfig(true), "");
    }
};

TEST(RequestPriority, MapsOntoTheEngineLoadPriority)
{
    using P = AssetPriority;
    using L = stage::LoadPriority;
    // The position in this table is itself part of the check, because the loop expects
    // PriorityIndex to equal it. Twelve priorities fold into four engine levels, three to a level:
    // BelowNormal1 sits at index 3 and must give BelowNormal.
    const std::pair<P, L> table[] = {
        {P::Low1, L::Low},          {P::Low2, L::Low},           {P::Low3, L::Low},
        {P::BelowNormal1, L::BelowNormal}, {P::BelowNormal2, L::BelowNormal}, {P::BelowNormal3, L::BelowNormal},
        {P::Normal1, L::Normal},    {P::Normal2, L::Normal},     {P::Normal3, L::Normal},
        {P::High1, L::High},        {P::High2, L::High},         {P::High3, L::High},
    };
    for (int i = 0; i < PRIORITY_COUNT; ++i) {
        EXPECT_EQ(PriorityIndex(table[i].first), i);
        EXPECT_EQ(ConvertEnginePriority(table[i].first), table[i].second) << i;
    }
}

TEST_F(Requests, SharedDependencyIsCountedOnce)
{
    // Upper case and the extension are normalised away, so the first and third paths both name
    // ui/a.ab. Three paths thus yield two bundles plus the shared common/c.ab, which makes three
    // rows.
    auto request = ResLoader::CreateAssetsRequest(AssetPriority::Low3, {std::string("UI/A.prefab"), std::string("ui/b"),
                                                                       std::string("ui/a")});
    EXPECT_EQ(request->noAssetError, "");
    ASSERT_EQ(request->maxCount(), 3);
    EXPECT_EQ(request->requestList[0]->path(), "common/c.ab") << "dependencies first";
    EXPECT_EQ(request->maxSize(), RowOf(a).size + RowOf(b).size + RowOf(c).size);
    EXPECT_EQ(request->mainAsset->path(), "ui/a.ab") << "the last path's asset";
    EXPECT_TRUE(request->hasDownloadAsset) << "a and b are not cached";
    EXPECT_EQ(request->ToString(), "\"common/c.ab\",\n\"ui/a.ab\",\n\"ui/b.ab\",\n");
    // common/c.ab is cached, yet it still counts as work to do, since an asset request has to load
    // it as well as have it on disk.
    EXPECT_FLOAT_EQ(request->progress(), 0.0f);
}

TEST_F(Requests, BadPathsNeverRun)
{
    // One missing path spoils the whole request, even though ui/a alone would be valid.
    auto empty = ResLoader::CreateAssetsRequest(AssetPriority::Low1, {std::string("ui/a"), std::nullopt});
    EXPECT_EQ(empty->noAssetError, "Load资源路径不合法ui/a  ");
    auto missing = ResLoader::CreateAssetRequest(AssetPriority::Low1, std::string("UI/Missing.png"));
    EXPECT_EQ(missing->error(), "资源路径不存在：ui/missing.ab");
    EXPECT_FALSE(missing->mainAsset);
    bool called = false;
    // Begin returns true and runs the callback before returning. No frame is pumped here, so a
    // callback that came later would leave called false.
    EXPECT_TRUE(ResLoader::BeginAssetRequest(missing, [&](AssetRequest& r) {
        called = true;
        EXPECT_FALSE(r.isLoading());
    }));
    EXPECT_TRUE(called);
    EXPECT_EQ(ResLoader::PendingRequestCount(), 0);
    // Twelve is one past the last index in the priority table above; such a value is refused by an
    // exception, not by an error kept in the request.
    EXPECT_THROW(ResLoader::CreateAssetRequest(static_cast<AssetPriority>(12), std::string("ui/a")), HostError);
}

TEST_F(Requests, BeginEndAbortContracts)
{
    auto request = ResLoader::CreateAssetRequest(AssetPriority::Low1, std::string("ui/a"));
    auto asset = request->mainAsset;
    int calls = 0;
    // BeginLoad raises the asset's operatingCount and keeps the callback until EndLoad; calling it
    // directly leaves the scheduler out of the test.
    request->BeginLoad([&](AssetRequest& r) {
        ++calls;
        EXPECT_TRUE(r.isLoading()) << "the callback still sees the request loading";
    });
    EXPECT_EQ(asset->operatingCount, 1);
    // The second callback would add 100, so the later check that calls equals 1 also proves that
    // it was discarded along with the repeated start.
    request->BeginLoad([&](AssetRequest&) { calls += 100; });
    EXPECT_TRUE(Warned("无法启动一个已经在加载的request"));
    EXPECT_EQ(asset->operatingCount, 1);
    EXPECT_FALSE(ResLoader::BeginAssetRequest(request, {})) << "a loading request is not begun again";
    request->LoadNextOver(0, "first");
    request->LoadNextOver(1, "second");
    EXPECT_EQ(request->error(), "first") << "the first error stays";
    request->EndLoad();
    // Ending twice must neither call back again nor lower operatingCount a second time, which
    // would take it below zero.
    request->EndLoad();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asset->operatingCount, 0);

    auto aborted = ResLoader::CreateAssetRequest(AssetPriority::Low1, std::string("ui/b"));
    aborted->BeginLoad([&](AssetRequest&) { ++calls; });
    // After an abort the callback is gone, but the hold on the asset must still be released.
    // EndLoad is called anyway to show that the two together bring operatingCount back to 0.
    aborted->Abort();
    aborted->EndLoad();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(aborted->mainAsset->operatingCount, 0);

    // A download request of cached rows only counts them as done.
    auto cached = ResLoader::CreateDownloadRequest(AssetPriority::Low1, {std::string("common/c")}, true);
    // The last argument decides whether cached rows enter the sizes. With true, common/c counts as
    // finished and progress is 1; with false the total size is 0, and an empty total reports 0
    // rather than 1.
    EXPECT_EQ(cached->maxCount(), 0);
    EXPECT_FLOAT_EQ(cached->progress(), 1.0f);
    auto uncounted = ResLoader::CreateDownloadRequest(AssetPriority::Low1, {std::string("common/c")}, false);
    EXPECT_EQ(uncounted->maxSize(), 0);
    EXPECT_FLOAT_EQ(uncounted->progress(), 0.0f);
}

TEST_F(Requests, UrlFetchesByTypeAndCache)
{
    stage::DecodedImage image;
    image.width = 2;
    image.height = 1;
    // Two pixels of four bytes each, opaque red and opaque blue, matching the 2 by 1 size.
    image.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<std::uint8_t> png;
    std::string why;
    ASSERT_TRUE(stage::EncodePng(image, png, why)) << why;
    server.Put("/pic.png", png);
    // The three leading bytes are the UTF-8 byte order mark, which the text asset must drop. The
    // escape ends before the h because h is no hex digit.
    server.Put("/note.txt", B("\xEF\xBB\xBFhello 世界"));

    auto fetch = [&](UrlAssetType type, const std::string& url, bool cache) {
        auto request = ResLoader::CreateUrlAssetRequest(type, server.Base() + url, cache);
        // A request answered from the cache is done when created, so the flag starts from isDone
        // instead of relying on the callback.
        bool called = request->isDone;
        ResLoader::BeginUrlAssetRequest(request, [&](UrlAssetRequest&) { called = true; });
        EXPECT_TRUE(Pump([&] { return called; }));
        return request;
    };
    auto text = fetch(UrlAssetType::Text, "note.txt", false);
    ASSERT_TRUE(text->mainAsset);
    EXPECT_EQ(text->mainAsset->text, "hello 世界");
    auto text2 = fetch(UrlAssetType::Text, "note.txt", false);
    EXPECT_NE(text2->mainAsset, text->mainAsset) << "without cache every fetch makes a new asset";
    // Uncached assets are still tracked, in a list of their own, and two fetches of one URL leave
    // two entries.
    EXPECT_EQ(ResLoader::urlAssetsNoCache.size(), 2u);

    auto picture = fetch(UrlAssetType::Texture, "pic.png", true);
    ASSERT_TRUE(picture->mainAsset && picture->mainAsset->texture);
    EXPECT_EQ(picture->mainAsset->texture->width(), 2);
    auto cachedRequest = ResLoader::CreateUrlAssetRequest(UrlAssetType::Texture, server.Base() + "pic.png", true);
    EXPECT_TRUE(cachedRequest->isDone) << "a cached URL is complete when created";
    EXPECT_EQ(cachedRequest->mainAsset, picture->mainAsset);
    // The second request got the same asset without going back to the server.
    EXPECT_EQ(server.Hits("/pic.png"), 1);

    server.Put("/pic2.png", png);
    // The same PNG asked for as bytes comes back undecoded, equal to what was served.
    auto bytes = fetch(UrlAssetType::Bytes, "pic2.png", false);
    EXPECT_EQ(bytes->mainAsset->bytes, png);
    auto missing = fetch(UrlAssetType::Bytes, "none", false);
    EXPECT_FALSE(missing->mainAsset);
    EXPECT_NE(missing->error.find("404"), std::string::npos) << missing->error;
    // This download succeeds, but its content is no image, so the decoding failure must surface as
    // the request's error with no asset.
    auto notImage = fetch(UrlAssetType::Texture, "note.txt", false);
    EXPECT_FALSE(notImage->mainAsset);
    EXPECT_FALSE(notImage->error.empty());

    // Collection: a living linked object keeps an asset and restarts its idle time.
    auto texture = picture->mainAsset->texture;
    auto user = stage::Scenode::Create("user");
    picture->mainAsset->AddLinkObject(user);
    // The times run as follows: at 100 the living user resets the idle count, at 120 the asset has
    // been idle for 20 and stays under the limit of 30, and at 131 it has been idle for 31 and is
    // collected. The picture request is still held by then and does not prevent it.
    clock->Advance(100);
    ResLoader::ClearMemory(30, false);
    EXPECT_EQ(ResLoader::urlAssets.size(), 1u);
    stage::DestroyImmediate(user.Get());
    clock->Advance(20);
    ResLoader::ClearMemory(30, false);
    EXPECT_EQ(ResLoader::urlAssets.size(), 1u) << "idle time counts from the last sign of use";
    clock->Advance(11);
    ResLoader::ClearMemory(30, false);
    EXPECT_TRUE(ResLoader::urlAssets.empty());
    EXPECT_FALSE(texture) << "the texture is destroyed at once";
}

TEST_F(Requests, TextFromFullUrlByGetAndPost)
{
    server.Put("/hello", B("hi"));
    const std::string base = server.Base();
    std::vector<std::pair<std::string, std::string>> results;
    // The three requests are started together and may finish in any order, so results are only
    // appended here and are sorted before being compared.
    auto record = [&](const std::string& error, const std::string& text) { results.emplace_back(error, text); };
    ResLoader::LoadTextFromFullUrl(base + "hello", record);
    ResLoader::LoadTextFromFullUrlByPost(base + "echo", "a=1&b=二", record);
    ResLoader::LoadTextFromFullUrl(base + "missing", record);
    ASSERT_TRUE(Pump([&] { return results.size() == 3; }));
    // Pairs sort by error first, so the two successes with empty errors lead, ordered by text
    // ("application..." before "hi"), and the 404 comes last.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results[0], (std::pair<std::string, std::string>{"", "application/x-www-form-urlencoded|a=1&b=二"}));
    EXPECT_EQ(results[1], (std::pair<std::string, std::string>{"", "hi"}));
    EXPECT_NE(results[2].first.find("404"), std::string::npos);
    EXPECT_EQ(results[2].second, "");
}

} // namespace
} // namespace game::testing
