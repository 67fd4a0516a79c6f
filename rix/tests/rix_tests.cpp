#include "rix/rix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Ctx {
    rix_state* s = create();
    Ctx()
    {
        refsetup(s);
        rix_register(s);
    }
    ~Ctx() { destroy(s); }
};

// Compiles and runs `src`; returns "ok:<result text>" or "err:<error text>". Leaves the stack as
// it found it.
std::string RunJs(rix_state* s, const std::string& src)
{
    int top = gettop(s);
    pushstr(s, "test");
    std::string out;
    if (compilelstr(s, src.data(), src.size(), 0) != 0) {
        out = std::string("err:") + tostr(s, -1);
    } else if (pcall(s, 0) != 0) {
        out = std::string("err:") + tostr(s, -1);
    } else {
        out = std::string("ok:") + tostr(s, -1);
    }
    pop(s);
    EXPECT_EQ(gettop(s), top);
    return out;
}

TEST(RixValues, EveryKindPushedAndReadBack)
{
    Ctx c;
    rix_state* s = c.s;
    pushnull(s);
    pushbool(s, 1);
    pushint(s, -7);
    pushnum(s, 2.5);
    pushstr(s, "h\xC3\xA9llo");
    pushobj(s);
    pusharr(s);
    const unsigned char bytes[] = {0, 1, 255};
    pushlstrd(s, bytes, sizeof bytes);
    pushlstr(s, "a\0b", 3);
    ASSERT_EQ(gettop(s), 9);

    EXPECT_EQ(gettype(s, 0), RIX_TYPE_NULL);
    EXPECT_EQ(gettype(s, 1), RIX_TYPE_BOOL);
    EXPECT_EQ(gettype(s, 2), RIX_TYPE_NUMBER);
    EXPECT_EQ(gettype(s, 4), RIX_TYPE_ING);
    EXPECT_EQ(gettype(s, 5), RIX_TYPE_OBJ);
    EXPECT_EQ(gettype(s, 6), RIX_TYPE_OBJ);
    EXPECT_EQ(gettype(s, 7), RIX_TYPE_BUF);
    EXPECT_EQ(gettype(s, 20), RIX_TYPE_NONE);
    EXPECT_TRUE(isnil(s, 0));
    EXPECT_TRUE(isnil(s, 20));
    EXPECT_FALSE(isnil(s, 1));
    EXPECT_EQ(reqbool(s, 1), 1);
    EXPECT_EQ(reqint(s, 2), -7);
    EXPECT_DOUBLE_EQ(reqnum(s, 3), 2.5);
    EXPECT_EQ(reqint(s, 3), 2);
    EXPECT_STREQ(reqstr(s, 4), "h\xC3\xA9llo");
    EXPECT_EQ(getlen(s, 4), 6u);
    EXPECT_TRUE(isobj(s, 5));
    EXPECT_FALSE(isarr(s, 5));
    EXPECT_TRUE(isarr(s, 6));
    EXPECT_EQ(getlen(s, 7), 3u);
    size_t len = 0;
    auto* b = static_cast<unsigned char*>(tobuf(s, 7, &len));
    ASSERT_EQ(len, 3u);
    EXPECT_EQ(b[2], 255);
    EXPECT_EQ(getlen(s, 8), 3u); // embedded NUL kept
    EXPECT_NE(getptr(s, 5), nullptr);
    EXPECT_EQ(getptr(s, 2), nullptr);
    EXPECT_EQ(toptr(s, 5), getptr(s, 5));

    // Heap pointer identity: pushptr gives back the same object.
    pushnum(s, 42);
    putfieldstr(s, 5, "x");
    pushptr(s, getptr(s, 5));
    getfieldstr(s, -1, "x");
    EXPECT_EQ(reqint(s, -1), 42);
    popn(s, 2);

    // Stack operations.
    rix_clone(s, 2);
    EXPECT_EQ(reqint(s, -1), -7);
    clone(s, 4);
    EXPECT_TRUE(isstr(s, -1));
    uremove(s, -2);
    EXPECT_TRUE(isstr(s, -1));
    EXPECT_EQ(gettop(s), 10);
    popn(s, 10);
    EXPECT_EQ(gettop(s), 0);
    EXPECT_STREQ(rix_lasterror(s), "");
}

TEST(RixValues, TextFormsAndConcatenation)
{
    Ctx c;
    rix_state* s = c.s;
    pushstr(s, "a");
    pushint(s, 1);
    pushbool(s, 0);
    pushnull(s);
    ustrcat(s, 4);
    EXPECT_STREQ(reqstr(s, -1), "a1falsenull");
    pop(s);
    EXPECT_EQ(RunJs(s, "throw new TypeError('bad thing')").substr(0, 24), "err:TypeError: bad thing");
    EXPECT_EQ(RunJs(s, "({toString: function() { throw new Error('inner'); }})").substr(0, 4), "ok:E");
}

TEST(RixFields, IndexedAndNamedFieldsDeleteAndDefine)
{
    Ctx c;
    rix_state* s = c.s;
    pusharr(s);
    for (int i = 0; i < 3; ++i) {
        pushint(s, i * 10);
        putfieldidx(s, 0, i);
    }
    EXPECT_EQ(getlen(s, 0), 3u);
    EXPECT_EQ(getfieldidx(s, 0, 2), 1);
    EXPECT_EQ(reqint(s, -1), 20);
    pop(s);
    EXPECT_EQ(delfieldidx(s, 0, 1), 1);
    EXPECT_EQ(getfieldidx(s, 0, 1), 0);
    EXPECT_TRUE(isnil(s, -1));
    pop(s);
    pushstr(s, "fixed");
    EXPECT_EQ(deffield(s, 0, "k", 0), 1);
    pushstr(s, "changed");
    putfieldstr(s, 0, "k"); // read-only field: the store fails quietly at host level
    getfieldstr(s, 0, "k");
    EXPECT_STREQ(reqstr(s, -1), "fixed");
    popn(s, 2);
    EXPECT_EQ(gettop(s), 0);
}

TEST(RixFields, PrototypesThroughGetmetaAndSetmeta)
{
    Ctx c;
    rix_state* s = c.s;
    RunJs(s, "function P() {} P.prototype.hello = function() { return 'hi'; }; var o = {};");
    pushglobalobj(s);
    getfieldstr(s, 0, "P");
    getmeta(s, -1); // a function's meta is the prototype its instances get
    getfieldstr(s, 0, "o");
    clone(s, -2);
    setmeta(s, -2);
    popn(s, 4);
    EXPECT_EQ(RunJs(s, "o.hello()"), "ok:hi");
    EXPECT_EQ(RunJs(s, "o instanceof P"), "ok:true");
}

TEST(RixRefs, ReferencesKeepValuesAliveAndAreReused)
{
    Ctx c;
    rix_state* s = c.s;
    RunJs(s, "var made = function(n) { return n * 2; };");
    pushglobalobj(s);
    getfieldstr(s, -1, "made");
    int r = refobj(s);
    EXPECT_GT(r, 0);
    EXPECT_EQ(gettop(s), 1);
    pop(s);
    RunJs(s, "made = undefined;");
    rix_gc(s);
    pushref(s, r);
    ASSERT_TRUE(isfun(s, -1));
    pushint(s, 21);
    ASSERT_EQ(pcall(s, 1), 0);
    EXPECT_EQ(reqint(s, -1), 42);
    pop(s);

    pushstr(s, "second");
    int r2 = refobj(s);
    EXPECT_NE(r2, r);
    unref(s, r);
    unref(s, r); // twice: ignored
    pushref(s, r);
    EXPECT_TRUE(isnil(s, -1));
    pop(s);
    pushstr(s, "third");
    int r3 = refobj(s);
    EXPECT_EQ(r3, r); // freed numbers are reused, once
    pushstr(s, "fourth");
    EXPECT_NE(refobj(s), r);
    pushref(s, r2);
    EXPECT_STREQ(reqstr(s, -1), "second");
    pop(s);
    pushref(s, 9999);
    EXPECT_TRUE(isnil(s, -1));
    pop(s);
}

int finalized = 0;
void* finalizedPtr = nullptr;
int CountingFinalizer(rix_state* s)
{
    ++finalized;
    finalizedPtr = toptr(s, 0);
    return 0;
}

TEST(RixFinalizers, FinalizerCalledWithDyingObjectOnCollection)
{
    Ctx c;
    rix_state* s = c.s;
    finalized = 0;
    pushobj(s);
    getfin(s, -1);
    EXPECT_TRUE(isnil(s, -1));
    pop(s);
    pushcfun(s, CountingFinalizer, RIX_VARARGS);
    setfin(s, -2);
    getfin(s, -1);
    EXPECT_TRUE(isfun(s, -1));
    pop(s);
    // A cycle keeps it from reference counting; only the collector frees it.
    clone(s, -1);
    putfieldstr(s, -2, "self");
    void* p = getptr(s, -1);
    pop(s);
    EXPECT_EQ(finalized, 0);
    rix_gc(s);
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(finalizedPtr, p);
}

TEST(RixFinalizers, PendingFinalizersRunOnDestroy)
{
    finalized = 0;
    {
        Ctx c;
        pushobj(c.s);
        pushcfun(c.s, CountingFinalizer, RIX_VARARGS);
        setfin(c.s, -2);
        pushglobalobj(c.s);
        clone(c.s, -2);
        putfieldstr(c.s, -2, "keep");
        popn(c.s, 2);
    }
    EXPECT_EQ(finalized, 1);
}

TEST(RixStash, StashIsHiddenFromScripts)
{
    Ctx c;
    rix_state* s = c.s;
    pushstash(s);
    pushstr(s, "secret");
    putfieldstr(s, -2, "mSearchArgs");
    pop(s);
    EXPECT_EQ(RunJs(s, "typeof mSearchArgs"), "ok:undefined");
    pushstash(s);
    getfieldstr(s, -1, "mSearchArgs");
    EXPECT_STREQ(reqstr(s, -1), "secret");
    popn(s, 2);
}

std::vector<unsigned char> DumpOf(rix_state* s, const std::string& src)
{
    pushstr(s, "dumped");
    EXPECT_EQ(compilelstr(s, src.data(), src.size(), 0), 0);
    EXPECT_EQ(dumpfun(s), 0);
    size_t len = 0;
    auto* p = static_cast<unsigned char*>(tobuf(s, -1, &len));
    std::vector<unsigned char> out(p, p + len);
    pop(s);
    return out;
}

TEST(RixDumps, DumpStartsWithMarkerAndLoadsBack)
{
    Ctx c;
    rix_state* s = c.s;
    auto dump = DumpOf(s, "var fromDump = 'yes'; 6 * 7;");
    ASSERT_GT(dump.size(), 11u);
    EXPECT_EQ(dump[0], 255);
    Ctx other;
    pushlstrd(other.s, dump.data(), dump.size());
    ASSERT_EQ(loadfun(other.s), 0);
    ASSERT_EQ(pcall(other.s, 0), 0);
    EXPECT_EQ(reqint(other.s, -1), 42);
    pop(other.s);
    EXPECT_EQ(RunJs(other.s, "fromDump"), "ok:yes");
}

TEST(RixDumps, BadBuffersAreRefusedWithAnError)
{
    Ctx c;
    rix_state* s = c.s;
    auto good = DumpOf(s, "1 + 1");
    auto noMarker = good;
    noMarker[0] = 0;
    auto truncated = good;
    truncated.resize(good.size() - 5);
    auto corrupt = good;
    corrupt[good.size() / 2] ^= 0x5a;
    auto padded = good;
    padded.push_back(0);
    std::vector<unsigned char> oneByte{255};
    std::vector<unsigned char> headerOnly(good.begin(), good.begin() + 10);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"no marker", noMarker},   {"truncated", truncated}, {"corrupt", corrupt},
                 {"padded", padded},        {"one byte", oneByte},    {"header only", headerOnly},
                 {"empty", {}}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        pushlstrd(s, tc.bytes.data(), tc.bytes.size());
        EXPECT_NE(loadfun(s), 0);
        EXPECT_EQ(gettop(s), 1);
        EXPECT_EQ(std::string(tostr(s, -1)).rfind("Error: load:", 0), 0u) << tostr(s, -1);
        pop(s);
    }
    pushstr(s, "not a buffer");
    EXPECT_NE(loadfun(s), 0);
    pop(s);
    EXPECT_EQ(gettop(s), 0);
}

// A small class family for the registration tests.
struct Counter {
    int value = 0;
};
std::vector<Counter*> counters;

Counter* ThisCounter(rix_state* s)
{
    pushself(s);
    getfieldstr(s, -1, "__id");
    int id = isnum(s, -1) ? reqint(s, -1) : -1;
    popn(s, 2);
    if (id < 0 || id >= static_cast<int>(counters.size()))
        throw std::runtime_error("not a Counter");
    return counters[static_cast<size_t>(id)];
}

int CounterCtor(rix_state* s)
{
    counters.push_back(new Counter{gettop(s) > 0 ? reqint(s, 0) : 0});
    pushself(s);
    pushint(s, static_cast<int>(counters.size()) - 1);
    putfieldstr(s, -2, "__id");
    pop(s);
    return 0;
}
int CounterGet(rix_state* s)
{
    pushint(s, ThisCounter(s)->value);
    return 1;
}
int CounterSet(rix_state* s)
{
    ThisCounter(s)->value = reqint(s, 0);
    return 0;
}
int CounterAdd(rix_state* s)
{
    ThisCounter(s)->value += reqint(s, 0);
    return 0;
}
int CounterZero(rix_state* s)
{
    pushstr(s, "zero");
    return 1;
}
int Kind(rix_state* s)
{
    pushstr(s, "base kind");
    return 1;
}

TEST(RixRegistration, ClassesEnumsAndNestedModules)
{
    Ctx c;
    rix_state* s = c.s;
    for (auto* p : counters)
        delete p;
    counters.clear();

    reg_start(s);
    reg_mod_start(s, "Eng");
    ASSERT_EQ(reg_class_start(s, "Base", nullptr, nullptr, nullptr, -1), 0);
    reg_function(s, "Kind", Kind, 0);
    reg_class_end(s);
    reg_mod_start(s, "UI");
    ASSERT_EQ(reg_class_start(s, "Counter", "Eng.Base", CounterCtor, nullptr, -1), 0);
    reg_getter_setter(s, "Value", CounterGet, CounterSet);
    reg_function(s, "Add", CounterAdd, 1);
    reg_static_function(s, "Zero", CounterZero, 0);
    reg_class_end(s);
    EXPECT_LT(reg_class_start(s, "Orphan", "Eng.Missing", nullptr, nullptr, -1), 0);
    reg_mod_end(s);
    reg_mod_end(s);
    reg_mod_start(s, "Eng"); // reopened; a module inside a class merges into it
    reg_mod_start(s, "Base");
    reg_enum_start(s, "Mode");
    reg_enum_field(s, "Off", 0);
    reg_enum_field(s, "On", -3);
    reg_enum_end(s);
    reg_mod_end(s);
    reg_mod_end(s);
    reg_end(s);
    EXPECT_EQ(gettop(s), 0);

    EXPECT_EQ(push_type(s, "Eng.UI.Counter"), 0);
    EXPECT_TRUE(isfun(s, -1));
    pop(s);
    EXPECT_LT(push_type(s, "Eng.UI.Nope"), 0);
    EXPECT_LT(push_type(s, "Nope.Counter"), 0);
    EXPECT_LT(push_type(s, ""), 0);
    EXPECT_LT(push_type(s, "Eng..Base"), 0);
    EXPECT_EQ(gettop(s), 0);

    EXPECT_EQ(RunJs(s, "var k = new Eng.UI.Counter(5); k.Add(2); k.Value"), "ok:7");
    EXPECT_EQ(RunJs(s, "k.Value = 11; k.Value"), "ok:11");
    EXPECT_EQ(RunJs(s, "k.Kind() + '/' + (k instanceof Eng.Base) + '/' + Eng.UI.Counter.Zero()"),
              "ok:base kind/true/zero");
    EXPECT_EQ(RunJs(s, "Eng.Base.Mode.On + ',' + Eng.Base.Mode.Off"), "ok:-3,0");
    EXPECT_EQ(RunJs(s, "typeof Eng.UI.Orphan"), "ok:undefined");
    EXPECT_EQ(RunJs(s, "try { new Eng.Base(); 'made' } catch (e) { 'refused' }"), "ok:refused");
    EXPECT_EQ(RunJs(s, "function Own() { Eng.Base.call(this); this.mine = 1; }"
                       "Own.prototype = Object.create(Eng.Base.prototype);"
                       "var own = new Own(); own.mine + own.Kind()"),
              "ok:1base kind");
    // An ES5 subclass calls the host constructor as a plain function with its own `this`.
    EXPECT_EQ(RunJs(s, "function Sub(n) { Eng.UI.Counter.call(this, n); }"
                     "Sub.prototype = Object.create(Eng.UI.Counter.prototype);"
                     "var u = new Sub(3); u.Add(1); u.Value"),
              "ok:4");
    // A wrong receiver is a host failure that becomes a catchable script error.
    EXPECT_EQ(RunJs(s, "try { Eng.UI.Counter.prototype.Add.call({}, 1) } catch (e) { e.message }"),
              "ok:not a Counter");
    for (auto* p : counters)
        delete p;
    counters.clear();
}

int ClassFinalizer(rix_state* s)
{
    ++finalized;
    finalizedPtr = toptr(s, 0);
    return 0;
}

TEST(RixRegistration, ClassFinalizerIsInheritedByInstances)
{
    Ctx c;
    rix_state* s = c.s;
    reg_start(s);
    ASSERT_EQ(reg_class_start(s, "Held", nullptr, CounterZero, ClassFinalizer, -1), 0);
    reg_class_end(s);
    reg_end(s);
    RunJs(s, "var h = new Held(); h.self = h;");
    pushglobalobj(s);
    getfieldstr(s, -1, "h");
    void* p = getptr(s, -1);
    getfin(s, -1);
    EXPECT_TRUE(isfun(s, -1));
    popn(s, 3);
    finalized = 0;
    RunJs(s, "h = null;");
    rix_gc(s);
    EXPECT_EQ(finalized, 1);
    EXPECT_EQ(finalizedPtr, p);
}

int ThrowsViaThrowerr(rix_state* s) { return throwerr(s, "raised by host"); }
int ThrowsException(rix_state*) { throw std::runtime_error("host exception text"); }
int NeedsString(rix_state* s)
{
    pushstr(s, reqstr(s, 0));
    return 1;
}
int ReentersScript(rix_state* s)
{
    // A nested call whose error is caught by the host function itself.
    pushglobalobj(s);
    getfieldstr(s, -1, "thrower");
    int rc = pcall(s, 0);
    pushstr(s, rc != 0 ? "inner failed" : "inner ok");
    return 1;
}

int ThrowsThenRunsScript(rix_state* s)
{
    int r = throwerr(s, "outer error");
    pushglobalobj(s);
    getfieldstr(s, -1, "nested");
    pcall(s, 0); // runs a host function of its own; the outer error stays pending
    return r;
}

TEST(RixErrors, ScriptAndHostErrorsComeBackAsErrorsNotCrashes)
{
    Ctx c;
    rix_state* s = c.s;
    reg_start(s);
    reg_function(s, "viaThrowerr", ThrowsViaThrowerr, 0);
    reg_function(s, "viaException", ThrowsException, 0);
    reg_function(s, "needsString", NeedsString, 1);
    reg_function(s, "reenters", ReentersScript, 0);
    reg_function(s, "throwsThenRuns", ThrowsThenRunsScript, 0);
    reg_end(s);

    const struct {
        const char* src;
        const char* expect; // prefix
    } cases[] = {
        {"this is not javascript", "err:SyntaxError"},
        {"undefinedFunction()", "err:ReferenceError"},
        {"viaThrowerr()", "err:Error: raised by host"},
        {"viaException()", "err:Error: host exception text"},
        {"needsString(3)", "err:TypeError"},
        {"try { viaThrowerr() } catch (e) { 'caught ' + e.message }", "ok:caught raised by host"},
        {"try { needsString({}) } catch (e) { 'caught' }", "ok:caught"},
        {"needsString('fine')", "ok:fine"},
        {"var thrower = function() { throw 1; }; reenters()", "ok:inner failed"},
        {"function f() { f(); } f()", "err:RangeError"},
        {"var nested = function () { return needsString('x'); }; throwsThenRuns()", "err:Error: outer error"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.src);
        std::string got = RunJs(s, tc.src);
        EXPECT_EQ(got.rfind(tc.expect, 0), 0u) << got;
    }
    EXPECT_EQ(RunJs(s, "1 + 1"), "ok:2"); // the context is still usable
}

int AddOne(rix_state* s)
{
    pushnum(s, reqnum(s, 0) + 1);
    return 1;
}

TEST(RixErrors, HostFunctionsWorkInsideCoroutines)
{
    Ctx c;
    rix_state* s = c.s;
    reg_start(s);
    reg_function(s, "addOne", AddOne, 1);
    reg_function(s, "needsString", NeedsString, 1);
    reg_end(s);
    EXPECT_EQ(RunJs(s, "var t = new Duktape.Thread(function (x) {"
                       "  var y = Duktape.Thread.yield(addOne(x)); return addOne(y); });"
                       "var a = Duktape.Thread.resume(t, 1); var b = Duktape.Thread.resume(t, 10); a + ',' + b"),
              "ok:2,11");
    EXPECT_EQ(RunJs(s, "var u = new Duktape.Thread(function () { return needsString(1); });"
                       "try { Duktape.Thread.resume(u); 'no' } catch (e) { e.name }"),
              "ok:TypeError");
    EXPECT_EQ(RunJs(s, "addOne(41)"), "ok:42");
}

TEST(RixErrors, MisuseFromHostCodeIsCaughtAndReported)
{
    Ctx c;
    rix_state* s = c.s;
    pushint(s, 1);
    EXPECT_STREQ(reqstr(s, 0), "");
    EXPECT_STRNE(rix_lasterror(s), "");
    EXPECT_EQ(reqbool(s, 5), 0);
    EXPECT_EQ(getfieldstr(s, 0, "x"), 0); // a number has no field x
    EXPECT_EQ(gettop(s), 2);
    pop(s);
    pushstr(s, "v");
    EXPECT_EQ(putfieldstr(s, 0, "x"), 0); // a number takes no fields; the value is popped
    EXPECT_EQ(gettop(s), 1);
    popn(s, 5);
    EXPECT_EQ(gettop(s), 0);
    pop(s);
    uremove(s, 3);
    EXPECT_NE(pcall(s, 2), 0);
    pop(s);

    // A throwing setter and getter at host level.
    RunJs(s, "var o = {}; Object.defineProperty(o, 'bad', { get: function() { throw new Error('g'); },"
           " set: function(v) { throw new Error('s'); } });");
    pushglobalobj(s);
    getfieldstr(s, -1, "o");
    getfieldstr(s, -1, "bad");
    EXPECT_TRUE(isnil(s, -1));
    EXPECT_NE(std::string(rix_lasterror(s)).find("g"), std::string::npos);
    pop(s);
    pushint(s, 1);
    EXPECT_EQ(putfieldstr(s, -2, "bad"), 0);
    EXPECT_EQ(gettop(s), 2);
    popn(s, 2);
    pushint(s, 3);
    setmeta(s, -1);
    pushint(s, 3);
    setfin(s, -1);
    EXPECT_EQ(gettop(s), 0);
    EXPECT_EQ(RunJs(s, "'alive'"), "ok:alive");
}

TEST(RixPacing, UpdatePauseAndResumeKeepContextsWorking)
{
    Ctx c;
    rix_state* s = c.s;
    finalized = 0;
    pushobj(s);
    pushcfun(s, CountingFinalizer, RIX_VARARGS);
    setfin(s, -2);
    clone(s, -1);
    putfieldstr(s, -2, "self");
    pop(s);
    rix_pause(); // a full collection when the application goes to the background
    EXPECT_EQ(finalized, 1);
    for (int i = 0; i < 1000; ++i)
        rix_update(); // paused: nothing happens
    rix_resume();
    pushobj(s);
    pushcfun(s, CountingFinalizer, RIX_VARARGS);
    setfin(s, -2);
    clone(s, -1);
    putfieldstr(s, -2, "self");
    pop(s);
    for (int i = 0; i < 1000; ++i)
        rix_update(); // paced collections run within this many steps
    EXPECT_EQ(finalized, 2);
    EXPECT_EQ(RunJs(s, "typeof rix.gc + ' ' + typeof print"), "ok:function function");
}

TEST(RixHeap, DestroyOfNullIsIgnored) { destroy(nullptr); }

} // namespace

TEST(RixSandbox, ScriptsGetNoHandleOnTheEngineIntrospection)
{
    Ctx c;
    rix_state* s = c.s;
    EXPECT_EQ(RunJs(s, "[typeof Duktape.fin, typeof Duktape.act, typeof Duktape.dec, typeof Duktape.enc,"
                       " typeof Duktape.info, typeof Duktape.gc, typeof Duktape.Thread].join()"),
              "ok:undefined,undefined,undefined,undefined,undefined,undefined,function");
    EXPECT_EQ(RunJs(s, "'use strict'; try { Duktape.fin = function () {}; 'no' } catch (e) { e.name }"), "ok:TypeError");
    EXPECT_EQ(RunJs(s, "delete Duktape; typeof Duktape.fin"), "ok:undefined");
    // Proxies are told apart (the binding refuses them).
    pushglobalobj(s);
    RunJs(s, "var px = new Proxy({}, {}); var plain = {};");
    getfieldstr(s, -1, "px");
    getfieldstr(s, -2, "plain");
    EXPECT_EQ(isproxy(s, -2), 1);
    EXPECT_EQ(isproxy(s, -1), 0);
    EXPECT_EQ(isproxy(s, 10), 0);
    popn(s, 3);
}

TEST(RixText, StringsCrossAsStandardUtf8BothWays)
{
    Ctx c;
    rix_state* s = c.s;
    struct Row {
        const char* in;
        size_t len;
        const char* jsLength; // as scripts see it
        const char* back;     // read back by the host
    } rows[] = {
        {"a", 1, "1", "a"},
        {"\xC3\xA9", 2, "1", "\xC3\xA9"},
        {"\xE4\xB8\xAD", 3, "1", "\xE4\xB8\xAD"},
        {"\xF0\x9F\x98\x80", 4, "2", "\xF0\x9F\x98\x80"},       // a surrogate pair in scripts
        {"\xFF" "abc", 4, "4", "\xEF\xBF\xBD" "abc"},            // no internal key
        {"\x82x", 2, "2", "\xEF\xBF\xBDx"},
        {"\xED\xA0\x80", 3, "1", "\xEF\xBF\xBD"},                // an encoded surrogate is invalid
        {"\xF0\x9F", 2, "1", "\xEF\xBF\xBD"},                    // cut short
    };
    for (const Row& r : rows) {
        pushglobalobj(s);
        pushlstr(s, r.in, r.len);
        putfieldstr(s, -2, "t");
        pop(s);
        EXPECT_EQ(RunJs(s, "String(t.length)"), std::string("ok:") + r.jsLength) << r.in;
        EXPECT_EQ(RunJs(s, "t"), std::string("ok:") + r.back) << r.in;
        pushglobalobj(s);
        getfieldstr(s, -1, "t");
        size_t n = 0;
        const char* got = reqlstr(s, -1, &n);
        EXPECT_EQ(std::string(got, n), r.back);
        popn(s, 2);
    }
    // A key from the host can never name an internal property.
    pushobj(s);
    pushint(s, 1);
    putfieldstr(s, -2, "\xFFhidden");
    pushglobalobj(s);
    rix_clone(s, -2);
    putfieldstr(s, -2, "o");
    popn(s, 2);
    EXPECT_EQ(RunJs(s, "Object.keys(o).length + ':' + o['\\ufffdhidden']"), "ok:1:1");
}

TEST(RixWatchdog, ACallPastItsBudgetIsInterruptedAndTheContextGoesOn)
{
    Ctx c;
    rix_state* s = c.s;
    rix_setbudget(s, 0.1);
    EXPECT_DOUBLE_EQ(rix_getbudget(s), 0.1);
    std::string r = RunJs(s, "for (;;) { try { while (true) {} } catch (e) {} finally { } }");
    EXPECT_NE(r.find("RangeError: script call ran longer than its time budget of 100 ms"), std::string::npos) << r;
    EXPECT_EQ(RunJs(s, "1 + 1"), "ok:2");
    // A backtracking pattern runs in the matcher, outside the bytecode executor: stopped as well.
    r = RunJs(s, "var t = ''; for (var i = 0; i < 60; i++) t += 'a'; /^(a|aa)+$/.test(t + 'b')");
    EXPECT_NE(r.find("time budget of 100 ms"), std::string::npos) << r;
    rix_setbudget(s, 0);
    EXPECT_EQ(rix_getbudget(s), 0);
}
