// The streamed map tiles against the real resource manager (a loopback server serving tiles made
// with libwebp's encoder, the small map as a PNG bundle) and the real decoding worker.
#include <gtest/gtest.h>

#include <set>

#include "map/tests/webp_test_util.h"
#include "map/webp_map_loader.h"
#include "resources/tests/loader_fixture.h"
#include "stage/engine_log.h"
#include "stage/transform.h"
#include "util/host_error.h"

namespace game {
namespace {

using testing::EncodeWebp;
using testing::Item;
using testing::Pattern;

constexpr int CELL = 16;
constexpr int COLS = 8;
constexpr int ROWS = 6;
constexpr float METER = 16.0f; // one tile is one world unit wide and two deep

int Seed(int col, int row) { return col * 10 + row + 1; }

class WebPMapLoaderTest : public testing::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        logId = stage::EngineLog::AddLogHandler([this](const std::string& msg, const std::string&, stage::LogType type) {
            if (type == stage::LogType::Warning)
                engineWarnings.emplace_back(msg);
        });
    }
    void TearDown() override
    {
        stage::EngineLog::RemoveLogHandler(logId);
        LoaderFixture::TearDown();
    }

    // Publishes map `mapId` (COLS × ROWS tiles) beside the maps published before; `corrupt`
    // tiles get bytes that are no picture.
    void PublishMap(int mapId, const std::set<std::pair<int, int>>& corrupt = {})
    {
        stage::DecodedImage small{COLS * 4, ROWS * 4, stage::TextureFormat::RGBA32,
                                  std::vector<std::uint8_t>(COLS * 4 * ROWS * 4 * 4, 200)};
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(stage::EncodePng(small, png, error)) << error;
        items.push_back({"map/smallmap/" + std::to_string(mapId) + ".ab", png, false, {}, stage::BundleObjectKind::Texture});
        for (int c = 0; c < COLS; ++c)
            for (int r = 0; r < ROWS; ++r) {
                std::vector<std::uint8_t> bytes;
                if (corrupt.count({c, r}))
                    bytes.assign(64, 0x33);
                else
                    bytes = *EncodeWebp(Pattern(CELL, 3, Seed(c, r) + mapId * 3), CELL, CELL, 3);
                items.push_back({TileKey(mapId, c, r), bytes, true});
            }
        Publish(++edition, items);
    }
    // Tiles with an alpha channel and the two back-layer pictures of map `mapId`.
    void PublishAlphaMap(int mapId)
    {
        for (int n : {1, 2}) {
            stage::DecodedImage pic{8, 4, stage::TextureFormat::RGBA32, std::vector<std::uint8_t>(8 * 4 * 4, n * 60)};
            std::vector<std::uint8_t> png;
            std::string error;
            ASSERT_TRUE(stage::EncodePng(pic, png, error)) << error;
            items.push_back({"map/backlayer/" + std::to_string(mapId) + "_" + std::to_string(n) + ".ab", png, false, {},
                             stage::BundleObjectKind::Texture});
        }
        stage::DecodedImage small{COLS * 4, ROWS * 4, stage::TextureFormat::RGBA32,
                                  std::vector<std::uint8_t>(COLS * 4 * ROWS * 4 * 4, 90)};
        std::vector<std::uint8_t> png;
        std::string error;
        ASSERT_TRUE(stage::EncodePng(small, png, error)) << error;
        items.push_back({"map/smallmap/" + std::to_string(mapId) + ".ab", png, false, {}, stage::BundleObjectKind::Texture});
        for (int c = 0; c < COLS; ++c)
            for (int r = 0; r < ROWS; ++r)
                items.push_back({TileKey(mapId, c, r), *EncodeWebp(Pattern(CELL, 4, Seed(c, r)), CELL, CELL, 4), true});
        Publish(++edition, items);
    }
    static std::string TileKey(int mapId, int c, int r)
    {
        return "raw/tiles/" + std::to_string(mapId) + "/" + std::to_string(c) + "_" + std::to_string(r) + ".ab";
    }
    int TileHits(int mapId, int c, int r)
    {
        const std::string key = TileKey(mapId, c, r);
        for (const auto& [version, table] : editions)
            if (auto row = table->Find(key))
                return server.Hits(RemotePath(AssetCaching::AppendHash(key, row->hashCode)));
        return -1;
    }

    // Starts the manager and the table, loads the small map, adds and initialises the loader.
    void StartLoader(int mapId, int xSize, int ySize, float x, float z, bool single = false, bool multi = false,
                     bool alpha = false)
    {
        StartManager();
        ASSERT_EQ(LoadConfig(false), "");
        auto small = Load({"map/smallMap/" + std::to_string(mapId) + ".jpg"});
        ASSERT_EQ(small->error(), "");
        unit = stage::Scenode::Create("unit");
        unit->transform()->SetPosition({x, 0, z});
        loader = stage::Scenode::Create("map")->AddComponent<WebPMapLoader>();
        loader->singleWebpLoad = single;
        loader->multiLoad = multi;
        loader->hasAlpha = alpha;
        loader->Init(CELL, xSize, ySize, unit, METER);
        loader->Load(mapId, COLS * CELL, ROWS * CELL);
    }

    // The placed tiles by position.
    std::map<std::pair<int, int>, WebPTile*> Placed() const
    {
        std::map<std::pair<int, int>, WebPTile*> out;
        for (auto& t : loader->tiles)
            if (t->valid)
                out[{t->col, t->row}] = t.get();
        return out;
    }
    static std::set<std::pair<int, int>> Keys(const std::map<std::pair<int, int>, WebPTile*>& m)
    {
        std::set<std::pair<int, int>> out;
        for (const auto& [k, v] : m)
            out.insert(k);
        return out;
    }
    static std::set<std::pair<int, int>> Rect(int c0, int c1, int r0, int r1)
    {
        std::set<std::pair<int, int>> out;
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r)
                out.insert({c, r});
        return out;
    }
    static bool Shows(const WebPTile& t, int mapId)
    {
        return t.material->GetTexture("_MainTex") == t.texture &&
               t.texture->pixels() == Pattern(CELL, 3, Seed(t.col, t.row) + mapId * 3);
    }
    bool AllShown(int mapId)
    {
        for (auto& [k, t] : Placed())
            if (!Shows(*t, mapId))
                return false;
        return true;
    }
    void MoveTo(float x, float z) { unit->transform()->SetPosition({x, 0, z}); }

    std::vector<Item> items;
    int edition = 0;
    int logId = 0;
    std::vector<std::string> engineWarnings;
    stage::Ref<stage::Scenode> unit;
    stage::Ref<WebPMapLoader> loader;
};

TEST_F(WebPMapLoaderTest, LoadPlacesTheWindowWithPlaceholdersThenShowsEveryTilesOwnPicture)
{
    PublishMap(1);
    // Centre tile (3, 2): x = 3.5, z = 12 - 5 = 7.
    StartLoader(1, 1, 1, 3.5f, 7.0f);
    auto placed = Placed();
    EXPECT_EQ(Keys(placed), Rect(2, 4, 1, 3));
    for (auto& [k, t] : placed) {
        // Placeholder: the small map's piece, scale one tile's share, offset from the bottom.
        EXPECT_EQ(t->material->GetTexture("_MainTex"), loader->smallMapTexture);
        const stage::Vector2 scale = t->material->GetTextureScale("_MainTex");
        const stage::Vector2 offset = t->material->GetTextureOffset("_MainTex");
        EXPECT_FLOAT_EQ(scale.x, 1.0f / COLS);
        EXPECT_FLOAT_EQ(scale.y, 1.0f / ROWS);
        EXPECT_FLOAT_EQ(offset.x, k.first * (1.0f / COLS));
        EXPECT_FLOAT_EQ(offset.y, (ROWS * CELL - (k.second + 1) * CELL) / float(ROWS * CELL));
        const stage::Vector3 pos = t->node->transform()->localPosition();
        EXPECT_FLOAT_EQ(pos.x, k.first + 0.5f);
        EXPECT_FLOAT_EQ(pos.z, 12.0f - (k.second + 0.5f) * 2.0f);
    }
    ASSERT_TRUE(Pump([&] { return AllShown(1); }));
    EXPECT_EQ(loader->assetList.size(), 9u);
    for (const auto& [key, kept] : loader->assetList)
        EXPECT_FALSE(kept.asset->autoCollect) << key << " pinned for the visit";
}

TEST_F(WebPMapLoaderTest, MovingOneTileInEachDirectionLoadsTheNewLineAndReusesTheRest)
{
    PublishMap(1);
    StartLoader(1, 1, 1, 3.5f, 7.0f);
    ASSERT_TRUE(Pump([&] { return AllShown(1); }));
    const struct { const char* dir; float dx, dz; int c0, c1, r0, r1; } moves[] = {
        {"right", 1, 0, 3, 5, 1, 3}, {"down", 0, -2, 3, 5, 2, 4}, {"left", -1, 0, 2, 4, 2, 4}, {"up", 0, 2, 2, 4, 1, 3},
    };
    float x = 3.5f, z = 7.0f;
    for (const auto& m : moves) {
        SCOPED_TRACE(m.dir);
        auto before = Placed();
        std::map<WebPTile*, int> uploads;
        for (auto& [k, t] : before)
            uploads[t] = t->texture->updateCount();
        x += m.dx;
        z += m.dz;
        MoveTo(x, z);
        Frames(1);
        auto after = Placed();
        ASSERT_EQ(Keys(after), Rect(m.c0, m.c1, m.r0, m.r1));
        int reused = 0;
        for (auto& [k, t] : after) {
            auto it = before.find(k);
            if (it != before.end()) {
                EXPECT_EQ(it->second, t) << "a tile still in the window stays in place";
                EXPECT_EQ(t->texture->updateCount(), uploads[t]) << "and is not decoded again";
                EXPECT_TRUE(Shows(*t, 1));
                ++reused;
            } else {
                EXPECT_EQ(t->material->GetTexture("_MainTex"), loader->smallMapTexture) << "new tile: placeholder";
            }
        }
        EXPECT_EQ(reused, 6);
        ASSERT_TRUE(Pump([&] { return AllShown(1); }));
    }
    // Coming back over visited tiles takes their kept assets: no second fetch.
    for (int c = 2; c <= 5; ++c)
        for (int r = 1; r <= 4; ++r)
            if (TileHits(1, c, r) >= 0) {
                EXPECT_LE(TileHits(1, c, r), 1) << c << "," << r;
            }
}

TEST_F(WebPMapLoaderTest, SmallMovesChangeNothing)
{
    PublishMap(1);
    StartLoader(1, 1, 1, 3.5f, 7.0f);
    ASSERT_TRUE(Pump([&] { return AllShown(1); }));
    auto before = Placed();
    MoveTo(3.5f + 0.49f, 7.0f - 0.99f); // under half a width across, under a width up or down
    Frames(3);
    EXPECT_EQ(Placed(), before);
    EXPECT_FLOAT_EQ(loader->lastPosition.x, 3.5f);
}

TEST_F(WebPMapLoaderTest, FastMovesThatOutrunDecodingEndWithEveryTileShowingItsOwnPicture)
{
    PublishMap(1);
    StartLoader(1, 1, 1, 1.0f, 10.0f, false, true);
    // A new window every frame, back and forth across the map, faster than fetch and decode.
    for (int i = 0; i < 60; ++i) {
        MoveTo(static_cast<float>((i * 3) % COLS) + 0.5f, static_cast<float>((i * 5) % 12));
        Frames(1);
    }
    MoveTo(6.5f, 3.0f);
    ASSERT_TRUE(Pump([&] { return AllShown(1); }));
    EXPECT_EQ(Keys(Placed()), Rect(5, 7, 3, 5));
}

TEST_F(WebPMapLoaderTest, SingleDecodingRunsOneJobAtATime)
{
    PublishMap(1);
    StartLoader(1, 2, 1, 3.5f, 7.0f, true);
    int most = 0;
    ASSERT_TRUE(Pump([&] {
        int running = 0;
        for (auto& t : loader->tiles)
            running += t->checking ? 1 : 0;
        most = std::max(most, running);
        return AllShown(1);
    }));
    EXPECT_EQ(most, 1);
}

TEST_F(WebPMapLoaderTest, UnLoadDuringLoadsAbortsFetchesAndReleasesThePinnedAssets)
{
    PublishMap(1);
    PublishMap(2);
    StartLoader(1, 1, 1, 3.5f, 7.0f);
    Pump([&] { return loader->assetList.size() >= 3; });
    std::vector<stage::Ref<Asset>> kept;
    for (auto& [k, v] : loader->assetList)
        kept.push_back(v.asset);
    loader->UnLoad();
    EXPECT_TRUE(loader->assetList.empty());
    for (auto& a : kept)
        EXPECT_TRUE(a->autoCollect);
    for (auto& t : loader->tiles)
        EXPECT_FALSE(t->request) << "no fetch of the old map left pending";
    std::vector<int> uploads;
    for (auto& t : loader->tiles)
        uploads.push_back(t->texture->updateCount());
    Frames(30);
    for (std::size_t i = 0; i < loader->tiles.size(); ++i)
        EXPECT_EQ(loader->tiles[i]->texture->updateCount(), uploads[i]) << "nothing lands after UnLoad";
    EXPECT_TRUE(loader->assetList.empty());
    // The next map streams normally.
    ASSERT_EQ(Load({"map/smallMap/2.jpg"})->error(), "");
    loader->Load(2, COLS * CELL, ROWS * CELL);
    ASSERT_TRUE(Pump([&] { return AllShown(2); }));
}

TEST_F(WebPMapLoaderTest, CorruptTileKeepsItsPlaceholderAndWarns)
{
    PublishMap(1, {{3, 2}});
    StartLoader(1, 1, 1, 3.5f, 7.0f);
    auto placed = Placed();
    WebPTile* bad = placed.at({3, 2});
    ASSERT_TRUE(Pump([&] {
        for (auto& [k, t] : placed)
            if (t != bad && !Shows(*t, 1))
                return false;
        return bad->loaded() && !bad->request;
    }));
    Frames(2);
    EXPECT_EQ(bad->material->GetTexture("_MainTex"), loader->smallMapTexture);
    EXPECT_EQ(bad->texture->updateCount(), 0);
    bool warned = false;
    for (const auto& w : engineWarnings)
        warned |= w.find("tile decode error:") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(WebPMapLoaderTest, MissingTileWarnsAndStaysOnThePlaceholder)
{
    PublishMap(1);
    server.Remove(RemotePath(AssetCaching::AppendHash(TileKey(1, 3, 2), editions.rbegin()->second->Find(TileKey(1, 3, 2))->hashCode)));
    StartLoader(1, 1, 1, 3.5f, 7.0f);
    WebPTile* bad = Placed().at({3, 2});
    ASSERT_TRUE(Pump([&] { return !bad->request; }));
    EXPECT_EQ(bad->material->GetTexture("_MainTex"), loader->smallMapTexture);
    bool warned = false;
    for (const auto& w : engineWarnings)
        warned |= w.find("tile load error:") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(WebPMapLoaderTest, LoadWithoutTheSmallMapIsAnErrorAndGetTileResListsTheWindow)
{
    PublishMap(1);
    StartManager();
    ASSERT_EQ(LoadConfig(false), "");
    unit = stage::Scenode::Create("unit");
    unit->transform()->SetPosition({0.2f, 0, 11.9f}); // the top-left corner
    loader = stage::Scenode::Create("map")->AddComponent<WebPMapLoader>();
    loader->Init(CELL, 1, 1, unit, METER);
    EXPECT_THROW(loader->Load(1, COLS * CELL, ROWS * CELL), HostError);
    EXPECT_THROW(loader->Load(1, 1e30f, 64), HostError);
    EXPECT_THROW(loader->GetTileRes(1, 1, 1, -5, 64), HostError);
    EXPECT_THROW(loader->Init(CELL, 1, 1, unit, METER), HostError) << "Init runs once";
    const auto paths = loader->GetTileRes(1, 1, 0, COLS * CELL, ROWS * CELL);
    const std::vector<std::string> want = {"map/smallMap/1.jpg", "raw/tiles/1/0_0.bytes", "raw/tiles/1/1_0.bytes",
                                           "raw/tiles/1/2_0.bytes"};
    EXPECT_EQ(paths, want);
}

TEST_F(WebPMapLoaderTest, MapSmallerThanTheWindowParksTheRestOfThePool)
{
    PublishMap(1);
    StartLoader(1, 5, 4, 3.5f, 7.0f); // 11 × 9 pool on an 8 × 6 map
    EXPECT_EQ(Keys(Placed()), Rect(0, 7, 0, 5));
    int parked = 0;
    for (auto& t : loader->tiles)
        if (!t->valid) {
            ++parked;
            EXPECT_EQ(t->col, -10);
        }
    EXPECT_EQ(parked, 11 * 9 - 8 * 6);
    ASSERT_TRUE(Pump([&] { return AllShown(1); }));
}

TEST_F(WebPMapLoaderTest, AlphaTilesDecodeAsRgbaAndTheBackLayerSwitchesByHeight)
{
    PublishAlphaMap(1);
    StartLoader(1, 1, 1, 3.5f, 7.0f, false, false, true);
    ASSERT_TRUE(loader->backLayer);
    ASSERT_TRUE(Pump([&] {
        for (auto& [k, t] : Placed())
            if (t->texture->pixels() != Pattern(CELL, 4, Seed(t->col, t->row)))
                return false;
        return true;
    }));
    EXPECT_EQ(loader->tiles[0]->texture->format(), stage::TextureFormat::RGBA32);
    // -1 (the default): hidden, nothing fetched.
    Frames(2);
    EXPECT_FALSE(loader->backLayer->active);
    EXPECT_FALSE(loader->backLayer->path);
    // 0: always picture 1.
    loader->backLayerChangeHeight = 0;
    ASSERT_TRUE(Pump([&] { return loader->backLayer->active; }));
    EXPECT_EQ(loader->backLayer->path, "map/backLayer/1_1.jpg");
    EXPECT_EQ(loader->backLayer->material->mainTexture(), loader->backLayer->asset->texture());
    EXPECT_FALSE(loader->backLayer->asset->autoCollect);
    // Positive: picture 1 above the height, picture 2 at or below it.
    loader->backLayerChangeHeight = 7.0f;
    Frames(1);
    EXPECT_EQ(loader->backLayer->path, "map/backLayer/1_2.jpg") << "z 7 is not above 7";
    ASSERT_TRUE(Pump([&] { return loader->backLayer->asset && !loader->backLayer->request; }));
    auto second = loader->backLayer->asset;
    MoveTo(3.5f, 7.5f);
    Frames(1);
    EXPECT_EQ(loader->backLayer->path, "map/backLayer/1_1.jpg");
    EXPECT_TRUE(second->autoCollect) << "the picture left behind is collectable again";
    // Hidden again with a negative height; UnLoad releases the picture.
    loader->backLayerChangeHeight = -1;
    Frames(1);
    EXPECT_FALSE(loader->backLayer->active);
}

} // namespace
} // namespace game
