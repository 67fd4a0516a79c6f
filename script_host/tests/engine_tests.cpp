// The engine instance, its module protocol, built-ins and unreference queue, against real
// Duktape and the sample game's real bootstrap chunk.
#include "script_host/engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rix/module_source.h"
#include "script_host/bind_marshal.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bug_report.h"
#include "script_host/byte_code.h"
#include "script_host/composite_format.h"
#include "script_host/mod_searcher.h"

namespace fs = std::filesystem;

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Finds the game's own bootstrap script starting from this source file's path. If it can't be
// opened, the expectation fails the test and an empty string is returned.
std::string BootstrapSource()
{
    fs::path p = fs::path(__FILE__).parent_path() / ".." / ".." / "game" / "scripts" / "rix" / "inner.js";
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in.good()) << p;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test its own work space on disk. Tests write modules as source or as compiled dumps,
// call Start, then run chunks through Eval. Errors arrive by two separate ways: `reports` gets
// what the instance's reporter is told, `logged` what BugReport lets through, which is one error
// until its flag is cleared.
class EngineTest : public ::testing::Test {
protected:
    fs::path root;
    std::vector<std::string> reports; // the instance's reporter
    std::vector<std::string> logged;  // BugReport's error log
    // Declared last and so destroyed first, while the vectors written to by its reporter still
    // exist.
    Engine eng;

    void SetUp() override
    {
        root = fs::temp_directory_path() /
               ("rix_engine_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "tsbytes");
        // The bootstrap has to be on disk before Start; a test may overwrite it before then.
        WriteText("rix/inner", BootstrapSource());
        // The flag is static and would carry over from an earlier test, hiding this test's first
        // error.
        BugReport::happened = false;
        BugReport::logError = [this](const std::string& m) { logged.push_back(m); };
    }

    void TearDown() override
    {
        // The engine goes down before the log hook is cleared, so errors during shutdown still
        // have somewhere to go. The hook captures `this` and must not outlive the fixture.
        eng.OnDestroy();
        BugReport::logError = nullptr;
        fs::remove_all(root);
    }

    // Maps a module id to its file: "lib/a" becomes tsbytes/lib/a.bytes under root, with missing
    // directories created.
    void Write(const std::string& id, const Bytes& bytes)
    {
        fs::path p = root / "tsbytes" / (id + ".bytes");
        fs::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& id, const std::string& src) { Write(id, ToBytes(src)); }
    // Writes the module as a compiled dump, with the id given to the compiler as well. ASSERT_TRUE
    // leaves only this helper, so after a compile error the test itself goes on without the file.
    void WriteDump(const std::string& id, const std::string& src)
    {
        std::string error;
        auto dump = ByteCode::Compile(src, id, &error);
        ASSERT_TRUE(dump) << error;
        Write(id, *dump);
    }

    void Start()
    {
        // Copied so that the loader holds its own path and not the fixture's member. The loader
        // gets paths relative to root and returns nullopt for a file that can't be opened, which
        // is how a missing module is told from an empty one.
        fs::path base = root;
        ASSERT_TRUE(eng.Create(
            "tsbytes/", "bytes",
            [base](const std::string& path) -> std::optional<Bytes> {
                std::ifstream in(base / path, std::ios::binary);
                if (!in)
                    return std::nullopt;
                return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            },
            [this](const std::string& m) { reports.push_back(m); }));
        ASSERT_EQ(Engine::engine, &eng);
    }

    // Runs `src` as a chunk and returns the global `out` as text ("<failed>" when the chunk fails).
    std::string Eval(const std::string& src)
    {
        rix_state* s = eng.ctx;
        int top = gettop(s);
        if (!eng.EvalFile_src("test", ToBytes(src)))
            return "<failed>" + (reports.empty() ? std::string() : reports.back());
        pushglobalobj(s);
        getfieldstr(s, -1, "out");
        // Copied into a std::string before popn, because the text belongs to the value on the
        // script stack.
        std::string r = tostr(s, -1);
        popn(s, 2);
        EXPECT_EQ(gettop(s), top);
        return r;
    }
};

TEST_F(EngineTest, LoadsSourceModulesWithRelativeIdsOnce)
{
    // Seen from the root, './lib/a' and 'lib/a' name the same module. It runs once, so both calls
    // return the same exports and the global `runs` stays at 1; '../b' inside lib/a leads back to
    // b.
    WriteText("root", "var a = require('./lib/a'); var again = require('lib/a');"
                      "out = a.name + '/' + a.fromB + '/' + (a === again) + '/' + runs;");
    WriteText("lib/a", "runs = (typeof runs === 'number' ? runs : 0) + 1;"
                       "exports.name = 'a'; exports.fromB = require('../b').value;");
    WriteText("b", "module.exports = { value: 'b:' + module.id };");
    Start();
    ASSERT_TRUE(eng.LoadFile("root"));
    EXPECT_EQ(Eval("out = out;"), "a/b:b/true/1");
    // A leading slash starts at the root, and "./lib/../b.js" is reduced to "b" with its suffix
    // dropped, so both give the module with id b.
    EXPECT_EQ(Eval("out = require('/b').value + ' ' + require('./lib/../b.js').value;"), "b:b b:b");
    // One step above the root is refused with an error the script can catch.
    EXPECT_NE(Eval("try { require('../outside'); } catch (e) { out = e.message; }").find("escapes"), std::string::npos);
    EXPECT_TRUE(reports.empty());
}

TEST_F(EngineTest, BootstrapRunsAsStrictCompiledDump)
{
    // As the TypeScript build emits it ("use strict" first) and compiled to a dump.
    WriteDump("rix/inner", "\"use strict\";\n" + BootstrapSource());
    WriteText("root", "exports.v = 'root ran';");
    Start();
    EXPECT_EQ(Eval("out = require('./root').v;"), "root ran");
    EXPECT_TRUE(reports.empty() && logged.empty());
}

TEST_F(EngineTest, EmptyModuleIsNewlineSourceAndMissingModuleIsCatchable)
{
    WriteText("empty", "");
    Start();
    EXPECT_EQ(Eval("out = JSON.stringify(require('./empty'));"), "{}");
    // Asks the search function itself, with the id and three nulls, for what it hands on: an empty
    // file comes back as one newline.
    pushglobalobj(eng.ctx);
    getfieldstr(eng.ctx, -1, "__msearch");
    pushstr(eng.ctx, "empty");
    pushnull(eng.ctx);
    pushnull(eng.ctx);
    pushnull(eng.ctx);
    ASSERT_EQ(pcall(eng.ctx, 4), 0);
    EXPECT_STREQ(tostr(eng.ctx, -1), "\n");
    popn(eng.ctx, 2);
    std::string missing = Eval("try { require('./nowhere'); out = 'loaded'; } catch (e) { out = e.message; }");
    EXPECT_NE(missing.find("module not found: nowhere"), std::string::npos) << missing;
    // The failed module is not cached: once it exists it loads.
    WriteText("nowhere", "exports.ok = 'now';");
    EXPECT_EQ(Eval("out = require('./nowhere').ok;"), "now");
}

TEST_F(EngineTest, NestedCompiledModulesSeeTheirOwnGlobalsAndRestoreTheOuterOnes)
{
    // These dumps aren't wrapped, so `module` and `exports` are globals that each load has to swap
    // in and put back. `after` is read once sub/inner has run and shows outer's own pair restored.
    WriteDump("outer", "exports.before = module.id;"
                       "var inner = require('./sub/inner');"
                       "exports.after = module.id + ':' + (exports === module.exports);"
                       "exports.inner = inner.seen;");
    WriteDump("sub/inner", "exports.seen = module.id + ':' + (exports === module.exports);"
                           "exports.sibling = require('./leaf').leaf;");
    WriteText("sub/leaf", "exports.leaf = module.id;");
    Start();
    std::string got = Eval("var level0 = module; var r = require('./outer');"
                           "out = [r.before, r.after, r.inner, require('./sub/inner').sibling,"
                           " module === level0, typeof exports].join('|');");
    EXPECT_EQ(got, "outer|outer:true|sub/inner:true|sub/leaf|true|object");
    EXPECT_EQ(ModSearcher::modLevel, 1);
    EXPECT_TRUE(logged.empty()) << logged[0];
}

// Wrapping gives each module a function scope, so the two `helper` variables don't meet and none
// becomes global. `later` runs when panel has finished loading, yet './widget' is still resolved
// from ui/ and not from main.
TEST_F(EngineTest, WrappedCompiledModulesKeepTheirOwnDeclarationsAndRequire)
{
    // What the TypeScript build gives: top-level `var`s with the same name in two modules, and a
    // `require` made later from a function.
    WriteDump("ui/panel", rix::WrapModuleSource("var helper = 'panel helper';"
                                               "exports.name = function () { return helper; };"
                                               "exports.later = function () { return require('./widget').kind; };"));
    WriteDump("ui/widget", rix::WrapModuleSource("var helper = 'widget helper'; exports.kind = 'widget';"));
    WriteDump("main", rix::WrapModuleSource("var helper = require('./ui/panel'); require('./ui/widget');"
                                           "exports.result = helper.name() + '|' + helper.later();"));
    Start();
    EXPECT_EQ(Eval("out = require('./main').result + '|' + typeof helper;"), "panel helper|widget|undefined");
    EXPECT_TRUE(logged.empty()) << logged[0];
}

TEST_F(EngineTest, FailingCompiledModuleIsReportedOnceAndDoesNotPropagate)
{
    // What was exported before the throw stays and is returned by require, and the outer `module`
    // is put back on the failing path too.
    WriteDump("bad", "exports.partial = 1; throw new Error('module blew up');");
    WriteDump("bad2", "throw new Error('second failure');");
    Start();
    EXPECT_EQ(Eval("var m = module; out = require('./bad').partial + ':' + (module === m);"), "1:true");
    // This failure is not logged: the flag set by the first one is still up.
    Eval("require('./bad2');");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Error: Error: module blew up", 0), 0u) << logged[0];
    EXPECT_EQ(ModSearcher::modLevel, 1);
}

TEST_F(EngineTest, EvalFileTellsDumpsFromSourceAndReportsErrors)
{
    WriteDump("dumped", "ranDump = 'dump';");
    WriteText("plain", "ranPlain = 'plain';");
    Write("onebyte", Bytes{255});   // one byte: source text (which does not compile)
    Write("garbage", Bytes{255, 1, 2, 3}); // marked as a dump but not one
    WriteText("broken", "this is not code");
    Start();
    EXPECT_TRUE(eng.EvalFile("dumped"));
    EXPECT_TRUE(eng.EvalFile("plain"));
    EXPECT_EQ(Eval("out = ranDump + ranPlain;"), "dumpplain");
    EXPECT_FALSE(eng.EvalFile("onebyte"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Error: SyntaxError", 0), 0u) << reports[0];
    EXPECT_FALSE(eng.EvalFile("garbage"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("load:"), std::string::npos);
    EXPECT_FALSE(eng.EvalFile("broken"));
    EXPECT_FALSE(eng.EvalFile("absent"));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(gettop(eng.ctx), 0);
}

TEST(ByteCodeTest, TellsDumpsFromSource)
{
    // A dump is told by length and first byte alone: at least two bytes, the first being 255.
    // {255, 0} passes without a further look at its content, so loading must still be able to
    // fail.
    EXPECT_FALSE(ByteCode::IsByteCode({}));
    EXPECT_FALSE(ByteCode::IsByteCode({255}));
    EXPECT_TRUE(ByteCode::IsByteCode({255, 0}));
    EXPECT_FALSE(ByteCode::IsByteCode({'v', 'a', 'r'}));
    std::string error;
    EXPECT_FALSE(ByteCode::Compile("var = ;", "x", &error));
    EXPECT_NE(error.find("SyntaxError"), std::string::npos);
    // CompileData accepts data only. The second text would close a surrounding parenthesis and go
    // on as code, so it is refused too.
    EXPECT_FALSE(ByteCode::CompileData("{not json", &error));
    EXPECT_FALSE(ByteCode::CompileData("1); evil(", &error));
}

TEST_F(EngineTest, BuiltinsWorkSpaceBugReportRegGlobalReadAllText)
{
    Start();
    EXPECT_EQ(Eval("out = __workSpace();"), "tsbytes/");
    Eval("__bugReport('from script');");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "from script");
    EXPECT_EQ(Eval("try { __bugReport(5); out = 'no'; } catch (e) { out = 'raised'; }"), "raised");
    EXPECT_EQ(Eval("var o = { k: 1 }; __reg_global('viaHost', o); out = (viaHost === o);"), "true");

    fs::path file = root / "text file.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // script reads it.
    std::ofstream(file, std::ios::binary) << "line one\n\xE4\xB8\xAD\xE6\x96\x87";
    std::string p = file.string();
    EXPECT_EQ(Eval("out = __read_alltext('" + p + "');"), "line one\n\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(Eval("out = typeof __read_alltext('" + (root / "missing.txt").string() + "');"), "undefined");
    EXPECT_EQ(Eval("out = typeof __read_alltext('" + root.string() + "');"), "undefined");
}

TEST_F(EngineTest, BoundObjectBuiltins)
{
    Start();
    rix_state* s = eng.ctx;
    // A NUL inside and a byte that is not valid UTF-8 test that nothing is cut short: the four
    // bytes give a string of length 4 with 'z' last.
    auto bytes = std::make_shared<HostArray<std::uint8_t>>(Bytes{'a', 0, 255, 'z'});
    pushglobalobj(s);
    pushobj(s);
    // Bind goes by the object's heap pointer, so it is called while the object is on top and
    // before putfieldstr takes it off.
    BindObjectsMgr::Bind(getptr(s, -1), HostObject::From(bytes));
    putfieldstr(s, -2, "boundBytes");
    pushobj(s);
    putfieldstr(s, -2, "plainObject");
    pop(s);
    EXPECT_EQ(Eval("out = [__is_cs_object(boundBytes), __is_cs_object(plainObject), __is_cs_object(3)].join();"),
              "true,false,false");
    EXPECT_EQ(Eval("var t = __bytes2lstr(boundBytes); out = t.length + ':' + t.charCodeAt(1) + ':' + t.charAt(3);"),
              "4:0:z");
    EXPECT_EQ(Eval("out = typeof __bytes2lstr(plainObject) + typeof __bytes2lstr();"), "undefinedundefined");
    // Bytes the engine would keep as a symbol are read as UTF-8 like any text: the invalid
    // prefix byte becomes U+FFFD, never an internal key.
    pushglobalobj(s);
    pushobj(s);
    BindObjectsMgr::Bind(getptr(s, -1), HostObject::From(std::make_shared<HostArray<std::uint8_t>>(Bytes{255, 'a'})));
    putfieldstr(s, -2, "symbolBytes");
    pop(s);
    EXPECT_EQ(Eval("var t = __bytes2lstr(symbolBytes); out = t.charCodeAt(0) + ':' + t.charAt(1);"), "65533:a");
}

TEST_F(EngineTest, ParseBJsonRunsCompiledData)
{
    Start();
    rix_state* s = eng.ctx;
    auto data = ByteCode::CompileData("{\"name\": \"\xE5\x90\x8D\", \"list\": [1, 2.5, true, null]}");
    ASSERT_TRUE(data);
    // From a bound host byte array the host marked verified.
    auto verified = std::make_shared<HostArray<std::uint8_t>>(*data);
    verified->verified = true;
    pushglobalobj(s);
    pushobj(s);
    BindObjectsMgr::Bind(getptr(s, -1), HostObject::From(verified));
    putfieldstr(s, -2, "bjson");
    pop(s);
    EXPECT_EQ(Eval("var v = __parse_bjson(bjson); out = v.name + JSON.stringify(v.list);"),
              "\xE5\x90\x8D[1,2.5,true,null]");
    EXPECT_TRUE(logged.empty());

    // The same bytes as a script array are script-assembled: reported, not loaded.
    std::string arr = "[";
    // Writes the dump as a script array literal of decimal bytes, so only where the bytes come
    // from differs from the call above.
    for (size_t i = 0; i < data->size(); ++i)
        arr += (i ? "," : "") + std::to_string((*data)[i]);
    arr += "]";
    EXPECT_EQ(Eval("out = typeof __parse_bjson(" + arr + ");"), "undefined");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("verified"), std::string::npos) << logged[0];
    BugReport::happened = false;
    EXPECT_EQ(Eval("out = typeof __parse_bjson(bjson, 2);"), "undefined");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1], "arg count error!");
}

TEST_F(EngineTest, FormatBuiltinComposesValues)
{
    Start();
    // With the format alone nothing is replaced, so "{0}" stays as text. A positive width pads on
    // the left (7 in width 4 gives three spaces first), a negative one on the right, and doubled
    // braces stand for one.
    const struct {
        const char* call;
        const char* expect;
    } cases[] = {
        {"__format('plain {0} kept')", "plain {0} kept"},
        {"typeof __format()", "undefined"},
        {"__format('{0}-{1}-{0}', 'a', 2.5)", "a-2.5-a"},
        {"__format('[{0,4}][{1,-3}]', 7, 'x')", "[   7][x  ]"},
        {"__format('{{{0}}}', true)", "{True}"},
        {"__format('{0:F2} {1:N0} {2:D3} {3:X}', 3.14159, 1234567, 7, 255)", "3.14 1,234,567 007 FF"},
        {"__format('{0} {1} {2}', function () {}, {}, null)", "<ts:fuction> <ts:object> <null>"},
        {"__format('{0}', [1, 'b', false])", "1,b,False"},
        {"__format('{0:0.00}|{1:#.#}', 2.5, 0.04)", "2.50|0"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.call);
        EXPECT_EQ(Eval(std::string("out = ") + tc.call + ";"), tc.expect);
    }
    // Index 1 with one argument lies past the end; it raises a catchable error instead of leaving
    // the item empty.
    EXPECT_NE(Eval("try { __format('{1}', 'only'); out = 'no'; } catch (e) { out = e.message; }").find("Index"),
              std::string::npos);
    EXPECT_NE(Eval("try { __format('{0', 'x'); out = 'no'; } catch (e) { out = e.message; }").find("format"),
              std::string::npos);
}

TEST(CompositeFormatTest, NumbersAndLayout)
{
    // Plain notation holds up to 15 digits: 123456789012345 is written out, 1e15 becomes 1E+15. G3
    // switches sooner, since 1234.5 has more than three digits before the point. P1 multiplies by
    // 100, so 0.256 gives 25.6, and 1e308 * 10 overflows to infinity before it is formatted.
    const struct {
        const char* format;
        double value;
        const char* expect;
    } cases[] = {
        {"{0}", 0.1, "0.1"},        {"{0}", 42, "42"},           {"{0}", -0.5, "-0.5"},
        {"{0}", 1e21, "1E+21"},     {"{0}", 1e-7, "1E-07"},      {"{0}", 123456789012345.0, "123456789012345"},
        {"{0}", 1e15, "1E+15"},     {"{0}", 0.0001, "0.0001"},   {"{0:F0}", 2.4, "2"},
        {"{0:F3}", -1.5, "-1.500"}, {"{0:N2}", -1234.5, "-1,234.50"}, {"{0:P1}", 0.256, "25.6 %"},
        {"{0:E2}", 12345, "1.23E+004"}, {"{0:x4}", 255, "00ff"}, {"{0:D}", -12, "-12"},
        {"{0:G3}", 1234.5, "1.23E+03"}, {"{0:000}", 5, "005"},   {"{0:#,##0.0}", 1234567.89, "1,234,567.9"},
        {"{0:0%}", 0.5, "50%"},     {"{0,6:F1}", 3.14, "   3.1"}, {"{0}", 1e308 * 10, "Infinity"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.format);
        EXPECT_EQ(CompositeFormat(tc.format, {FormatArg::Number(tc.value)}), tc.expect);
    }
    for (const char* bad : {"{", "}", "{0", "{a}", "{0,}", "{0:F2", "x } y"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CompositeFormat(bad, {FormatArg::Number(1)}), HostError);
    }
    EXPECT_THROW(CompositeFormat("{0:D}", {FormatArg::Number(1.5)}), HostError);
    // Width counts characters, not bytes: the text is one character of three UTF-8 bytes and gets
    // three spaces in width 4 and two in width 3.
    EXPECT_EQ(CompositeFormat("{0,-4}|{0,3}", {FormatArg::Text("\xE4\xB8\xAD")}), "\xE4\xB8\xAD   |  \xE4\xB8\xAD");
}

TEST_F(EngineTest, UnRefQueueFilledFromOtherThreadsIsDrainedOnUpdate)
{
    Start();
    rix_state* s = eng.ctx;
    std::vector<int> refs;
    for (int i = 0; i < 64; ++i) {
        pushint(s, i);
        refs.push_back(refobj(s));
    }
    std::vector<std::thread> threads;
    std::atomic<int> next{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // fetch_add hands out each index once across the four threads, so each of the 64
            // references is queued exactly once; a thread stops when it draws 64 or more.
            for (int k; (k = next.fetch_add(1)) < 64;)
                eng.unRef(refs[static_cast<size_t>(k)]);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(eng.unRefQueue->Count(), 64);
    pushref(s, refs[10]);
    EXPECT_EQ(reqint(s, -1), 10); // still held until the next step
    pop(s);
    eng.Update();
    EXPECT_EQ(eng.unRefQueue->Count(), 0);
    for (int r : refs) {
        pushref(s, r);
        EXPECT_TRUE(isnil(s, -1));
        pop(s);
    }
}

TEST_F(EngineTest, OtherThreadsMayGiveBackReferencesWhileTheMainThreadReleases)
{
    Start();
    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            while (!stop.load()) {
                // As a host callback does when its last copy goes: only while there is a context.
                if (eng.ctx.load() != nullptr) {
                    eng.unRef(999999);
                    queued.fetch_add(1);
                }
                std::this_thread::yield();
            }
        });
    // Drains until the workers have queued at least 100 entries, so they are known to be running
    // when OnDestroy comes.
    while (queued.load() < 100)
        eng.Update(); // unknown references are ignored
    // Called while the workers still queue: the context may vanish between a worker's check and
    // its unRef. The threads are stopped and joined only afterwards.
    eng.OnDestroy();
    stop = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(eng.ctx.load(), nullptr);
}

TEST_F(EngineTest, CheckUnRefWithoutContextLeavesQueueAndReleaseIsIdempotent)
{
    Start();
    eng.unRef(5);
    // Release drops the context but keeps the queue. checkUnRef then has no context to free the
    // entry in and leaves it there; the queue is empty only after OnDestroy.
    eng.Release();
    EXPECT_EQ(eng.ctx, nullptr);
    eng.checkUnRef();
    EXPECT_EQ(eng.unRefQueue->Count(), 1);
    eng.Release();
    eng.OnDestroy();
    EXPECT_EQ(eng.unRefQueue->Count(), 0);
}

TEST(BugReportTest, LogsOnlyTheFirstError)
{
    std::vector<std::string> logged;
    BugReport::happened = false;
    BugReport::logError = [&](const std::string& m) { logged.push_back(m); };
    BugReport::Report("first");
    BugReport::Report("second");
    EXPECT_TRUE(BugReport::happened);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "first");
    // The hook captures the local `logged` by reference and must be gone before the function
    // returns.
    BugReport::logError = nullptr;
}

} // namespace
} // namespace game
