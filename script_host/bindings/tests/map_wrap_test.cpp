// The map's bound classes driven from a script on a real engine instance.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "map/range_loader.h"
#include "map/tile_map.h"
#include "map/unit_state_listener.h"
#include "rix/rix.h"
#include "script_host/bind_class.h"
#include "script_host/bindings/map_wraps.h"
#include "script_host/bindings/wraps.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"
#include "script_host/rix_script_manager.h"
#include "stage/player.h"
#include "stage/scenode.h"

namespace game {
namespace {

// Drives the map classes through script text on a live engine and compares what comes back as a
// string. The fixture registers the Stage and Game wrappers on a fresh context before each test
// and tears the engine down after it. A test builds its nodes and components in C++, hands them to
// the script with SetGlobal, and evaluates code with Run, which turns a failed script into an
// "error: " string. Messages from the engine and from BugReport gather in the shared reports list,
// so a test can also assert that nothing was logged.
class MapScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::Player::Reset();
        // The handler is static and captures this fixture, so TearDown has to clear it before the
        // fixture is gone.
        BugReport::logError = [this](const std::string& m) { reports.push_back(m); };
        // The file reader answers every path with an empty file, so nothing the engine asks for
        // depends on the disk; the tests pass their code to Run instead.
        ASSERT_TRUE(engine.Create(
            "ws/", "js",
            [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
            [this](const std::string& m) { reports.push_back(m); }));
        ctx = engine.ctx;
        reg_start(ctx);
        reg_mod_start(ctx, "Stage");
        // The Stage block is registered before the Game block, so the engine classes are in place
        // when the map wrappers go in.
        for (const ClassDef* def : {&BaseObjectWrap::Def(), &ComponentWrap::Def(), &BehaviourWrap::Def(),
                                    &GameBehaviourWrap::Def(), &ScenodeWrap::Def(), &Vector2Wrap::Def(),
                                    &Vector3Wrap::Def()})
            RegisterClassDef(ctx, *def);
        reg_mod_end(ctx);
        reg_mod_start(ctx, "Game");
        for (const ClassDef* def : {&ByteArrayWrap::Def(), &TileMapWrap::Def(), &UnitStateListenerWrap::Def(),
                                    &MapViewportCheckerWrap::Def(), &RangeLoaderWrap::Def()})
            RegisterClassDef(ctx, *def);
        reg_mod_end(ctx);
        reg_end(ctx);
    }
    void TearDown() override
    {
        // The engine goes first, while the log handler and the reports list still exist to take
        // whatever its shutdown logs.
        engine.OnDestroy();
        RixScriptManager::Destroy();
        BugReport::logError = nullptr;
        BugReport::happened = false;
        stage::Player::Reset();
    }

    void SetGlobal(const char* name, const HostObject& obj)
    {
        pushglobalobj(ctx);
        // The value lands on top of the global object, which is why the global object is at -2
        // when the field is set.
        RixScriptManager::PushObject(ctx, obj);
        putfieldstr(ctx, -2, name);
        pop(ctx);
    }

    std::string Run(const std::string& code)
    {
        const int top = gettop(ctx);
        pushstr(ctx, "test");
        std::string out;
        // When compiling fails, the short circuit skips pcall, so in either failure the error is
        // the value on top of the stack.
        if (compilelstr(ctx, code.data(), code.size(), 0) != 0 || pcall(ctx, 0) != 0) {
            const std::string e = tostr(ctx, -1);
            // Only the first line of the error is kept; without a newline, find gives npos and
            // substr keeps the whole text.
            out = "error: " + e.substr(0, e.find('\n'));
        } else {
            out = tostr(ctx, -1);
        }
        pop(ctx);
        // Success and failure each leave one value, so after the single pop the stack must be back
        // at its starting height; a leak in a binding shows up here.
        EXPECT_EQ(gettop(ctx), top);
        return out;
    }

    Engine engine;
    rix_state* ctx = nullptr;
    std::vector<std::string> reports;
};

TEST_F(MapScriptTest, ScriptBuildsGridFromTileDataAndGetsTheHostPath)
{
    auto node = stage::Scenode::Create("map");
    auto map = node->AddComponent<TileMap>();
    SetGlobal("map", HostObject::From(map));
    // The grid of the host test "PathOnAGridBuiltFromTileData", written by the script.
    const std::string script = R"js(
        var rows = ["..........", "..........", "..#######.", "..#.....#.",
                    "..#.###.#.", "....#...#.", "..###.###.", ".........."];
        var area = [];
        for (var i = 0; i < 4 + 2 * 80; i++) area.push(0);
        var out = new Game.ByteArray(null, area);
        out.WriteInt16(20); out.WriteInt16(20);
        for (var y = 0; y < rows.length; y++)
            for (var x = 0; x < 10; x++) { out.WriteByte(0); out.WriteByte(rows[y][x] == '#' ? 0 : 1); }
        map.SetTileData(200, 160, 20, new Game.ByteArray(out.GetWriteBytes(), null));
        var path = map.GetPathInPixel(15, 15, 110, 75);
        var s = map.Rows + "x" + map.Columns + ":";
        for (var i = 0; i < path.length; i++) s += "(" + path[i].x + "," + path[i].y + ")";
        s + " " + map.IsConnectedPixel(15, 15, 110, 75) + " " + map.GetPathInPixel(15, 15, 50, 50);
    )js";
    // 160 / 20 gives 8 rows and 200 / 20 gives 10 columns. The goal (110,75) lies in column 5, row
    // 3, and the path ends on that exact pixel, while the points before it are tile centres:
    // (30,90) is column 1, row 4. Pixel (50,50) falls in column 2, row 2, a '#', so that path is
    // null.
    EXPECT_EQ(Run(script), "8x10:(30,90)(50,110)(90,70)(110,75) true null");
}

TEST_F(MapScriptTest, ScriptErrorsForOutOfRangeTilesAndShortTileData)
{
    auto node = stage::Scenode::Create("map");
    auto map = node->AddComponent<TileMap>();
    SetGlobal("map", HostObject::From(map));
    // With 2 rows and 3 columns, index 3 used below is past the end in either direction. The
    // trailing 0 only gives the script a plain result.
    Run("map.Init(2, 3); 0");
    // The script catches the error itself, which shows that a host failure arrives as an ordinary
    // exception with a message.
    const std::string caught = Run("var r; try { map.SetTileCollision(3, 0, 0); r = 'none'; } catch (e) { r = e.message; } r");
    EXPECT_NE(caught.find("throw"), std::string::npos) << caught;
    EXPECT_NE(caught.find("outside"), std::string::npos) << caught;
    // A 60 by 40 map with tiles of 10 needs 24 cells of two bytes, but after the four header bytes
    // only one cell follows.
    const std::string shortData =
        Run("var b = new Game.ByteArray([0, 20, 0, 20, 0, 1], null); var r; try { map.SetTileData(60, 40, 10, b); "
            "r = 'none'; } catch (e) { r = e.message; } r + ' ' + map.Rows + 'x' + map.Columns");
    EXPECT_NE(shortData.find("throw"), std::string::npos) << shortData;
    EXPECT_NE(shortData.find(" 2x3"), std::string::npos) << shortData; // the old grid stays
}

TEST_F(MapScriptTest, ScriptCallbacksDriveTheComponents)
{
    auto mapNode = stage::Scenode::Create("map");
    auto map = mapNode->AddComponent<TileMap>();
    map->InitByPixel(200, 200, 20, 20, 20);
    auto unit = stage::Scenode::Create("unit");
    auto listener = unit->AddComponent<UnitStateListener>();
    auto loader = unit->AddComponent<RangeLoader>();
    SetGlobal("map", HostObject::From(map));
    SetGlobal("unit", HostObject::From(listener));
    SetGlobal("loader", HostObject::From(loader));
    // The list is read in the same script that binds the callback, so "true" means it was called
    // once, with true, before that script ended.
    EXPECT_EQ(Run("var seen = []; unit.SetTileMap(map); unit.BindVisibleChangeAction(function (v) { seen.push(v); });"
                  "seen.join()"),
              "true");
    // One script function added twice: one key; Remove takes the first entry.
    EXPECT_EQ(Run("var f = function (inRange) {}; var k1 = loader.Add(f, new Stage.Vector3(0, 0, 0), 1, 1, 'a');"
                  "var k2 = loader.Add(f, new Stage.Vector3(0, 0, 0), 1, 1, 'b');"
                  "var k3 = loader.Add(function () {}, new Stage.Vector3(0, 0, 0), 1, 1, 'c');"
                  "loader.Remove(k1); (k1 == k2) + ' ' + (k1 == k3)"),
              "true false");
    // Three entries were added and one removed; the two sharing a key were not both dropped.
    EXPECT_EQ(loader->Count(), 2);
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace game
