#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_viewport_checker.h"
#include "map/range_loader.h"
#include "map/tile_map.h"
#include "map/unit_state_listener.h"
#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace game {
namespace {

using stage::Vector3;

class Messages {
public:
    Messages()
    {
        id = stage::EngineLog::AddLogHandler(
            [this](const std::string& m, const std::string&, stage::LogType) { all.push_back(m); });
    }
    ~Messages() { stage::EngineLog::RemoveLogHandler(id); }
    int CountOf(const std::string& text) const
    {
        int n = 0;
        for (const auto& m : all)
            n += m == text;
        return n;
    }
    std::vector<std::string> all;

private:
    int id = 0;
};

class MapComponents : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::Player::Reset();
        stage::Player::UseVirtualClock();
    }
    void TearDown() override { stage::Player::Reset(); }
    static void Frame() { stage::Player::Frame(0.02f); }
};

// A 10 x 10 grid of 20-pixel tiles, 20 pixels per world unit: tile column x spans world x in
// [x, x + 1); stored row r spans world z in [9 - r, 10 - r).
stage::Ref<TileMap> MakeGrid(stage::Ref<stage::Scenode>& holder)
{
    holder = stage::Scenode::Create("map");
    auto map = holder->AddComponent<TileMap>();
    map->InitByPixel(200, 200, 20, 20, 20);
    return map;
}

TEST_F(MapComponents, TileMapConvertsThroughItsObjectsPlacement)
{
    auto node = stage::Scenode::Create("map");
    auto map = node->AddComponent<TileMap>();
    map->Init(4, 4);
    map->TileWidth = 2;
    map->TileHeight = 3;
    node->transform()->SetPosition({10, 0, 20});
    const Vector3 w = map->Tile2World(1, 2);
    EXPECT_FLOAT_EQ(w.x, 12);
    EXPECT_FLOAT_EQ(w.z, 26);
    const stage::Vector2 t = map->World2Tile({15, 0, 27.5f}, true);
    EXPECT_EQ(t.x, 2);
    EXPECT_EQ(t.y, 2);
    map->setTileTransparent(2, 4 - 1 - 2, true);
    EXPECT_TRUE(map->IsWorldPosTransparent({15, 0, 27.5f}));
    EXPECT_FALSE(map->IsWorldPosTransparent({5, 0, 27.5f}));
}

TEST_F(MapComponents, UnitStateWithoutGridWarnsEveryFrame)
{
    Messages log;
    auto unit = stage::Scenode::Create("unit");
    auto listener = unit->AddComponent<UnitStateListener>();
    int calls = 0;
    listener->BindVisibleChangeAction([&](bool) { ++calls; });
    Frame();
    Frame();
    EXPECT_EQ(log.CountOf(UnitStateListener::NO_TILE_MAP_WARNING), 2);
    EXPECT_EQ(calls, 0);
}

TEST_F(MapComponents, UnitStateReportsBindingsAndChanges)
{
    stage::Ref<stage::Scenode> holder;
    auto map = MakeGrid(holder);
    map->setTileTransparent(3, 9, true); // world x 3..4, z 0..1
    map->setTileSafty(1, 9, true);       // world x 1..2, z 0..1
    map->setTileTerrain(5, 9, 1);
    auto unit = stage::Scenode::Create("unit");
    unit->transform()->SetPosition({0.5f, 0, 0.5f});
    auto listener = unit->AddComponent<UnitStateListener>();
    listener->SetTileMap(map);

    std::vector<bool> visibility, safety;
    std::vector<int> terrain;
    listener->BindVisibleChangeAction([&](bool v) { visibility.push_back(v); });
    listener->BindSaftyChangeAction([&](bool s) { safety.push_back(s); });
    listener->BindTerrainTypeChangeAction([&](int t) { terrain.push_back(t); });
    EXPECT_EQ(visibility, std::vector<bool>{true}); // at once, even when visible
    EXPECT_TRUE(safety.empty());                     // not safe, as last reported
    EXPECT_EQ(terrain, std::vector<int>{0});

    Frame(); // nothing changed
    EXPECT_EQ(visibility.size(), 1u);
    unit->transform()->SetPosition({1.5f, 0, 0.5f});
    Frame();
    EXPECT_EQ(safety, std::vector<bool>{true});
    unit->transform()->SetPosition({3.5f, 0, 0.5f});
    Frame();
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_EQ(safety, (std::vector<bool>{true, false}));
    unit->transform()->SetPosition({5.5f, 0, 0.5f});
    Frame();
    EXPECT_EQ(visibility, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(terrain, (std::vector<int>{0, 1}));

    // Bound on a safe tile, the safety callback reports at once.
    auto other = stage::Scenode::Create("other");
    other->transform()->SetPosition({1.2f, 0, 0.2f});
    auto second = other->AddComponent<UnitStateListener>();
    second->SetTileMap(map);
    bool reported = false;
    second->BindSaftyChangeAction([&](bool s) { reported = s; });
    EXPECT_TRUE(reported);
}

TEST_F(MapComponents, UnitStateTeleportReportsEveryFrameInRange)
{
    stage::Ref<stage::Scenode> holder;
    auto map = MakeGrid(holder);
    // Pixel (20 x, 200 - 10 z) for world (x, z): (100, 150) is world (5, 5).
    map->SetTeleportInfos(15, {{100, 150}, {40, 40}}, {0, 9});
    auto unit = stage::Scenode::Create("unit");
    unit->transform()->SetPosition({5.0f, 0, 5.0f});
    auto listener = unit->AddComponent<UnitStateListener>();
    listener->SetTileMap(map);
    std::vector<int> ids;
    listener->BindCheckTeleportAction([&](int id) { ids.push_back(id); });
    Frame();
    EXPECT_TRUE(ids.empty()); // id 0 is never reported
    map->SetTeleportInfos(15, {{100, 150}, {40, 40}}, {4, 9});
    Frame();
    Frame();
    EXPECT_EQ(ids, (std::vector<int>{4, 4}));
    unit->transform()->SetPosition({5.75f, 0, 5.0f}); // 15 pixels away: the radius is exclusive
    Frame();
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(MapComponents, UnitStateCallbackMayResetTheListener)
{
    stage::Ref<stage::Scenode> holder;
    auto map = MakeGrid(holder);
    map->setTileTransparent(0, 9, true);
    auto unit = stage::Scenode::Create("unit");
    unit->transform()->SetPosition({2.5f, 0, 0.5f});
    auto listener = unit->AddComponent<UnitStateListener>();
    listener->SetTileMap(map);
    int calls = 0;
    listener->BindVisibleChangeAction([&, l = listener.Get()](bool) {
        if (++calls == 2)
            l->Reset();
    });
    listener->BindSaftyChangeAction([&](bool) { ADD_FAILURE() << "cleared by Reset"; });
    unit->transform()->SetPosition({0.5f, 0, 0.5f});
    Messages log;
    Frame(); // visibility changes, the callback resets: no further steps run
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(listener->tileMap.Get(), nullptr);
    EXPECT_TRUE(listener->visible);
    Frame();
    EXPECT_EQ(log.CountOf(UnitStateListener::NO_TILE_MAP_WARNING), 1);
}

TEST_F(MapComponents, ViewportCheckerCountsVerticalMovesHalf)
{
    auto camera = stage::Scenode::Create("camera");
    auto checker = camera->AddComponent<MapViewportChecker>();
    std::vector<Vector3> reports;
    checker->SetListener([&](float x, float y, float z) { reports.push_back({x, y, z}); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].x, -10000.0f);
    EXPECT_EQ(reports[0].z, -10000.0f);
    Frame(); // from (-10000, 0, -10000) to the origin: reported
    ASSERT_EQ(reports.size(), 2u);
    camera->transform()->SetPosition({0, 0, 1.5f});
    Frame();
    EXPECT_EQ(reports.size(), 2u); // 1.5 along z counts 0.75
    camera->transform()->SetPosition({1.5f, 0, 1.5f});
    Frame();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].x, 1.5f);
    EXPECT_EQ(reports[2].z, 1.5f);
    camera->transform()->SetPosition({1.5f, 4, 3.6f}); // 2.1 along z: 1.05
    Frame();
    EXPECT_EQ(reports.size(), 4u);

    // At the origin after a report, a new listener is not called at once.
    camera->transform()->SetPosition({0, 0, 0});
    checker->SetCheckDis(0.5f);
    Frame();
    ASSERT_EQ(reports.size(), 5u);
    int later = 0;
    checker->SetListener([&](float, float, float) { ++later; });
    EXPECT_EQ(later, 0);
    checker->Reset();
    checker->SetListener([&](float, float, float) { ++later; });
    EXPECT_EQ(later, 1);
}

RangeLoader::ChangeCallback Callback(std::uintptr_t identity, std::function<void(bool)> f)
{
    return {std::move(f), identity};
}

TEST_F(MapComponents, RangeLoaderChecksEveryFrameThFrameWithStrictBounds)
{
    auto loaderNode = stage::Scenode::Create("loader");
    auto loader = loaderNode->AddComponent<RangeLoader>();
    auto watched = stage::Scenode::Create("hero");
    loader->listener = watched;
    loader->frame = 3;
    std::vector<std::string> events;
    loader->Add(Callback(1, [&](bool in) { events.push_back(std::string("a") + (in ? "+" : "-")); }), {2, 7, 0}, 2.0f,
                1.0f, "a.ab");
    loader->Add(Callback(2, [&](bool in) { events.push_back(std::string("b") + (in ? "+" : "-")); }), {0, 0, 0.5f},
                1.0f, 1.0f, "");
    Frame();
    Frame();
    EXPECT_TRUE(events.empty()); // frames 1 and 2: not checked
    Frame();
    EXPECT_EQ(events, std::vector<std::string>{"b+"}); // a is exactly 2 away along x: out
    watched->transform()->SetPosition({0.5f, 0, 0});
    Frame();
    Frame();
    EXPECT_EQ(events.size(), 1u);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"b+", "a+"}));
    watched->transform()->SetPosition({0.5f, 0, 1.5f}); // |0.5 - 1.5| = 1, not < 1
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"b+", "a+", "b-", "a-"})); // last entry first
}

TEST_F(MapComponents, RangeLoaderKeysRemovalAndInRangeList)
{
    auto loaderNode = stage::Scenode::Create("loader");
    auto loader = loaderNode->AddComponent<RangeLoader>();
    auto watched = stage::Scenode::Create("hero");
    loader->listener = watched;
    int first = 0, second = 0;
    const std::int32_t k1 = loader->Add(Callback(77, [&](bool) { ++first; }), {0, 0, 0}, 1, 1, "x");
    const std::int32_t k2 = loader->Add(Callback(77, [&](bool) { ++second; }), {0, 0, 0}, 1, 1, "y");
    const std::int32_t k3 = loader->Add(Callback(78, [](bool) {}), {5, 0, 5}, 1, 1, "z");
    EXPECT_EQ(k1, k2);
    EXPECT_NE(k1, k3);
    loader->Remove(k1); // the earlier of the two
    loader->Remove(12345);
    EXPECT_EQ(loader->Count(), 2);
    // In range: the remaining key-77 entry; marked, not called, and not reported by the next frame.
    EXPECT_EQ(loader->GetInRangeList(), std::vector<std::string>{"y"});
    Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(loader->StateAt(0));
    loader->Clear();
    EXPECT_EQ(loader->Count(), 0);
    EXPECT_TRUE(loader->GetInRangeList().empty());
}

TEST_F(MapComponents, RangeLoaderCallbackMayRemoveEntriesOrClear)
{
    auto loaderNode = stage::Scenode::Create("loader");
    auto loader = loaderNode->AddComponent<RangeLoader>();
    auto watched = stage::Scenode::Create("hero");
    loader->listener = watched;
    std::vector<int> order;
    RangeLoader* l = loader.Get();
    std::int32_t selfKey = 0;
    loader->Add(Callback(1, [&](bool) { order.push_back(1); }), {0, 0, 0}, 1, 1, "");
    loader->Add(Callback(2, [&](bool) { order.push_back(2); }), {0, 0, 0}, 1, 1, "");
    selfKey = loader->Add(Callback(3, [&, l](bool) {
                              order.push_back(3);
                              l->Remove(selfKey); // its own entry, while it runs
                          }),
                          {0, 0, 0}, 1, 1, "");
    loader->Add(Callback(4, [&, l](bool) {
                    order.push_back(4);
                    l->Remove(RangeLoader::KeyOf(1)); // an entry not yet visited
                }),
                {0, 0, 0}, 1, 1, "");
    Frame();
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(loader->Count(), 2);

    loader->Add(Callback(5, [l](bool) { l->Clear(); }), {0, 0, 0}, 1, 1, "");
    watched->transform()->SetPosition({10, 0, 10});
    Frame(); // entry 5 is new (out) and stays out; 4 and 2 leave
    EXPECT_EQ(loader->Count(), 3);
    watched->transform()->SetPosition({0, 0, 0});
    Frame(); // 5 enters first and clears everything
    EXPECT_EQ(loader->Count(), 0);
}

} // namespace
} // namespace game
