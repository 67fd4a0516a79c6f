// Scripts written to break the host: each snippet must end in a script error or a bounded answer,
// and the host must go on running frames and scripts afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "bindings_test_support.h"
#include "launcher/root.h"
#include "launcher/timer.h"
#include "script_host/bind_objects_mgr.h"
#include "stage/player.h"

namespace bindingstest {
namespace {

class HostileScriptTest : public RegisteredTest {
protected:
    // The host still runs frames and scripts.
    void ExpectHostGoesOn()
    {
        for (int i = 0; i < 3; ++i)
            stage::Player::Frame(1.0f / 60.0f);
        EXPECT_EQ(Run("1 + 1"), "2");
    }
    // Full collection, twice, so that finalizers of garbage run.
    void Collect()
    {
        rix_gc(ctx);
        rix_gc(ctx);
    }
};

struct Case {
    const char* what;
    const char* code;
    const char* expect; // a part of the completion value or of the error text
};

// Reads the error of `body` (or its value) as the snippet's completion value.
std::string Catching(const std::string& body)
{
    return "(function () { try { return String((function () {" + body +
           "})()); } catch (e) { return 'caught: ' + e.message; } })()";
}

TEST_F(HostileScriptTest, HostileSnippetsBecomeScriptErrorsOrBoundedAnswers)
{
    const Case cases[] = {
        // Memory safety at the binding.
        {"constructor run again on a live object",
         "var b = new Game.ByteArray(null, [0, 0]); Game.ByteArray.call(b, [1], null);", "already bound"},
        {"constructor on a non-object", "Game.ByteArray.call(undefined, null, null);", "needs an ordinary object"},
        {"constructor on a proxy", "Game.ByteArray.call(new Proxy({}, {}), null, null);", "needs an ordinary object"},
        {"the live object still works after the refused re-run",
         "var b = new Game.ByteArray(null, [0, 0]); try { Game.ByteArray.call(b, null, null); } catch (e) {}"
         " b.WriteByte(7); return b.GetWriteBytes().join();",
         "7"},
        {"introspection of the engine is gone",
         "return [typeof Duktape.fin, typeof Duktape.act, typeof Duktape.dec, typeof Duktape.enc,"
         " typeof Duktape.info, typeof Duktape.compact, typeof Duktape.Buffer].join();",
         "undefined,undefined,undefined,undefined,undefined,undefined,undefined"},
        {"the trimmed built-in cannot be replaced",
         "Duktape = { fin: function () {} }; 'use strict'; return typeof Duktape.fin;", "undefined"},
        {"bytes with an internal-key prefix read as U+FFFD",
         "var b = new Game.ByteArray([0, 3, 0xFF, 120, 121], null); var s = b.ReadString();"
         " var o = {}; o[s] = 1; return s.charCodeAt(0) + ':' + s.length + ':' + Object.keys(o).length;",
         "65533:3:1"},
        {"a symbol prefix 0x82 is no key either",
         "var b = new Game.ByteArray([0, 2, 0x82, 65], null); return b.ReadString().charCodeAt(0);", "65533"},
        {"__parse_bjson refuses bytes a script assembled",
         "return typeof __parse_bjson([255, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0xBF]);", "undefined"},
        // Unchecked indexes and recursion.
        {"a queue priority above 11", "Game.ResLoader.LoadNewAssetCheck(12);", "invalid asset priority 12"},
        {"a negative download priority", "Game.ResLoader.DownloadNewCheck(-1);", "invalid asset priority -1"},
        {"a cyclic array argument", "var a = []; a.push(a); return __format('{0}', a);", "nested deeper than"},
        {"a 200,000-deep array argument",
         "var a = []; for (var i = 0; i < 200000; i++) a = [a]; return __format('{0}', a);", "nested deeper than"},
        {"a sparse array of 2^26 elements",
         "var a = []; a.length = 1 << 26; return new Game.ByteArray(a, null);", "longer than the limit"},
        {"__format with 99 significant digits", "return __format('{0:G99}', 1.5);", "1.5"},
        {"a scene chain deeper than the limit",
         "var root = new Stage.Scenode('r'); var p = root;"
         " try { for (var i = 0; i < 20000; i++) { var n = new Stage.Scenode('n'); n.transform.SetParent(p.transform); p = n; } }"
         " finally { Stage.BaseObject.DestroyImmediate(root); }",
         "more than the limit of 1000"},
        {"instantiating a chain under a deep parent",
         "var root = new Stage.Scenode('r'); var p = root;"
         " for (var i = 0; i < 999; i++) { var n = new Stage.Scenode('n'); n.transform.SetParent(p.transform); p = n; }"
         " var copy = null;"
         " try { copy = Stage.BaseObject.Instantiate(root, p.transform); } finally { Stage.BaseObject.DestroyImmediate(root); }",
         "more than the limit of 1000"},
        {"a member of a destroyed engine object",
         "var n = new Stage.Scenode('x'); Stage.BaseObject.DestroyImmediate(n); return n.isDestroyed + ':' + n.SetActive(true);",
         "the receiver is none"},
        // Modules, data and conversions.
        {"__msearch with an absolute path", "return __msearch('/etc/passwd', null, {}, {});", "outside the script root"},
        {"__msearch climbing out", "return __msearch('a/../../etc/passwd', null, {}, {});", "outside the script root"},
        {"ReadString with a length prefix past the end",
         "var b = new Game.ByteArray([0, 10, 65], null); return b.ReadString();", "beyond the end"},
        {"a byte argument and a byte array element convert alike",
         "var w = new Game.ByteArray(null, [0, 0, 0, 0]); w.WriteByte(300); w.WriteByte(-1); w.WriteBytes([300, -1]);"
         " return w.GetWriteBytes().join();",
         "44,255,44,255"},
        // Bad numbers.
        {"an infinite time scale", "Stage.Time.timeScale = Infinity;", "timeScale must be a finite number"},
        {"a vanishing fixed step", "Stage.Time.fixedDeltaTime = 1e-30;", "fixedDeltaTime must be a finite number"},
        {"a NaN maximum delta", "Stage.Time.maximumDeltaTime = NaN;", "maximumDeltaTime must be a finite number"},
        {"the time settings are unchanged after refusals",
         "return Stage.Time.timeScale + ':' + Math.round(Stage.Time.fixedDeltaTime * 1000);", "1:20"},
    };
    for (const Case& c : cases) {
        std::string got = Run(Catching(c.code));
        EXPECT_NE(got.find(c.expect), std::string::npos) << c.what << ": " << got;
    }
    ExpectHostGoesOn();
}

TEST_F(HostileScriptTest, ScriptAssembledBytecodeIsReportedNotLoaded)
{
    EXPECT_EQ(Run("typeof __parse_bjson([255, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0xBF])"), "undefined");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("verified"), std::string::npos) << reports[0];
}

TEST_F(HostileScriptTest, ChangingTheStandInOfABoundObjectCannotForgeIdentity)
{
    // With the prototype changed, the class's finalizer is no longer inherited; the binding
    // entry must still go with the object, or a later object at the same address would pass
    // for the dead host object.
    Collect();
    const std::size_t before = game::BindObjectsMgr::Count();
    EXPECT_EQ(Run("for (var i = 0; i < 50; i++) { var b = new Game.ByteArray(null, null); Object.setPrototypeOf(b, {}); }"
                  " b = null; 'ok'"),
              "ok");
    Collect();
    EXPECT_EQ(game::BindObjectsMgr::Count(), before);
    EXPECT_EQ(Run("var o = {}; String(__is_cs_object(o))"), "false");
    // A proxy is refused (it would never be finalized); a plain object bound by a constructor
    // call goes with it, prototype changed or not.
    EXPECT_EQ(Run("for (var i = 0; i < 20; i++) { var p = new Proxy({}, {});"
                  " try { Game.ByteArray.call(p, null, null); } catch (e) {} } p = null; 'ok'"),
              "ok");
    Collect();
    EXPECT_EQ(game::BindObjectsMgr::Count(), before);
    EXPECT_EQ(Run("for (var i = 0; i < 20; i++) { var q = {}; Game.ByteArray.call(q, null, null);"
                  " Object.setPrototypeOf(q, null); } q = null; 'ok'"),
              "ok");
    Collect();
    EXPECT_EQ(game::BindObjectsMgr::Count(), before);
    // A frozen object cannot take the binding: refused before anything is bound.
    EXPECT_NE(Run("Game.ByteArray.call(Object.freeze({}), null, null)").find("error"), std::string::npos);
    Collect();
    EXPECT_EQ(game::BindObjectsMgr::Count(), before);
}

TEST_F(HostileScriptTest, CharactersOfOneToFourBytesRoundTrip)
{
    // "a", "é", "中", "😀": 1-, 2-, 3- and 4-byte UTF-8; in scripts the emoji is a surrogate pair.
    const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    pushglobalobj(ctx);
    pushstr(ctx, text.c_str());
    putfieldstr(ctx, -2, "fromHost");
    pop(ctx);
    EXPECT_EQ(Run("[fromHost.length, fromHost.charCodeAt(3).toString(16), fromHost.charCodeAt(4).toString(16),"
                  " fromHost === 'a\\u00e9\\u4e2d\\ud83d\\ude00'].join()"),
              "5,d83d,de00,true");
    // Back to the host as standard UTF-8.
    EXPECT_EQ(Run("fromHost"), text);
    // Through a byte array: written as UTF-8 bytes, read back as the same string.
    EXPECT_EQ(Run("var z = []; for (var i = 0; i < 16; i++) z.push(0);"
                  " var w = new Game.ByteArray(null, z); w.WriteString(fromHost); var bytes = w.GetWriteBytes();"
                  " var r = new Game.ByteArray(bytes, null);"
                  " bytes.join() + '|' + (r.ReadString() === fromHost)"),
              "0,10,97,195,169,228,184,173,240,159,152,128|true");
    // Invalid UTF-8 from the host becomes U+FFFD; a lone surrogate from a script does as well.
    pushglobalobj(ctx);
    pushlstr(ctx, "\xC3(\xF0\x9F", 4);
    putfieldstr(ctx, -2, "broken");
    pop(ctx);
    EXPECT_EQ(Run("[broken.length, broken.charCodeAt(0), broken.charCodeAt(1), broken.charCodeAt(2)].join()"),
              "3,65533,40,65533");
    EXPECT_EQ(Run("'x\\ud800y'"), "x\xEF\xBF\xBDy");
    // A source text with 4-byte characters compiles to the same string.
    EXPECT_EQ(Run("'\xF0\x9F\x98\x80'.length + ':' + ('\xF0\x9F\x98\x80' === '\\ud83d\\ude00')"), "2:true");
}

TEST_F(HostileScriptTest, WatchdogInterruptsEndlessLoopsAtTopLevelAndInCallbacks)
{
    rix_setbudget(ctx, 0.2);
    EXPECT_NE(Run("while (true) {}").find("time budget of 200 ms"), std::string::npos);
    // No catch in the script stops it.
    EXPECT_NE(Run("for (;;) { try { while (true) {} } catch (e) {} }").find("time budget"), std::string::npos);
    EXPECT_EQ(Run("1 + 1"), "2");

    // A timer callback that never returns: interrupted and reported once, the timers go on.
    EXPECT_EQ(Run("var ticks = 0; var spin = new Game.Timer('spin', 10, 1, function () { while (true) {} });"
                  " var tick = new Game.Timer('tick', 10, 0, function () { ticks++; }); 'ok'"),
              "ok");
    for (int i = 0; i < 5; ++i) {
        stage::Player::Frame(0.02f);
        game::root::timerContainer.Update();
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("time budget of 200 ms"), std::string::npos) << reports[0];
    EXPECT_NE(Run("String(ticks > 0)"), "false");
    ExpectHostGoesOn();
}

} // namespace
} // namespace bindingstest
