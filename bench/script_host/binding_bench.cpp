// The binding layer's three hot paths, each beside its bare Duktape baseline in the same run
// (both on the Duktape compiled into the project):
//   call      - a script calling a bound host method with two numbers, against a script calling
//               a bare Duktape C function that reads two numbers and returns their sum, both as
//               a method of a plain object (the same property lookup) and handed to the loop
//               as a plain function (no property lookup: the cost of a native call alone);
//   construct - a script constructing and dropping bound objects (host object, binding,
//               finalizer), against constructing and dropping plain script objects whose
//               class carries a bare Duktape C finalizer;
//   callback  - the host calling a script function through a callback made by DelegateBinder,
//               against a bare protected call of the same function.
// Ours and the baselines run alternately inside every iteration; each benchmark is repeated
// with the repetitions interleaved, and the summary gives the median ns per call of the
// repetitions with their range (bench/paired_report.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/paired_report.h"
#include "duktape.h"
#include "rix/rix.h"
#include "script_host/bind_class.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bug_report.h"
#include "script_host/delegate_binder.h"
#include "script_host/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int CALLS = 2000; // calls per script loop

class Counter : public stage::Object {
    STAGE_OBJECT(Counter, stage::Object)
public:
    double Add(double a, double b) const { return a + b; }
};

struct Point {
    double x = 0, y = 0;
};

} // namespace

BIND_HOST_TYPE(Point, "Point", nullptr)

namespace {

using namespace game;

const char* const CALL_LOOP =
    "(function (o) { var s = 0; for (var i = 0; i < 2000; i++) s = o.Add(s, 1); return s; })";
const char* const DIRECT_LOOP =
    "(function (add) { var s = 0; for (var i = 0; i < 2000; i++) s = add(s, 1); return s; })";
const char* const NEW_LOOP_BOUND = "(function () { for (var i = 0; i < 2000; i++) new Bench.Point(i, 1); return 0; })";
const char* const NEW_LOOP_PLAIN = "(function () { for (var i = 0; i < 2000; i++) new Plain(i, 1); return 0; })";
const char* const CALLBACK_FN = "(function (n) { return n + 1; })";

// ---- ours: an engine instance with the bench classes --------------------------------------

struct Ours {
    Engine engine;
    rix_state* ctx = nullptr;
    int callLoop = 0, newLoop = 0, counter = 0, callbackFn = 0;
    stage::Ref<Counter> counterObj = stage::MakeRef<Counter>();

    Ours()
    {
        BugReport::logError = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
        engine.Create(
            "", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
            [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
        ctx = engine.ctx;
        reg_start(ctx);
        reg_mod_start(ctx, "Bench");
        RegisterClassDef(ctx, ClassBinding<Counter>("Bench", "Counter").Method<&Counter::Add>("Add").Build());
        RegisterClassDef(ctx, ClassBinding<Point>("Bench", "Point")
                                  .Ctor<CtorArgs<double, double>>()
                                  .Field<&Point::x>("x")
                                  .Field<&Point::y>("y")
                                  .Build());
        reg_mod_end(ctx);
        reg_end(ctx);
        callLoop = Compile(CALL_LOOP);
        newLoop = Compile(NEW_LOOP_BOUND);
        callbackFn = Compile(CALLBACK_FN);
        RixScriptManager::PushObject(ctx, HostObject::From(counterObj));
        counter = refobj(ctx);
    }
    ~Ours()
    {
        engine.OnDestroy();
        RixScriptManager::Destroy();
    }
    int Compile(const char* src)
    {
        pushstr(ctx, "bench");
        std::string code = std::string("(") + src + ")";
        compilelstr(ctx, code.data(), code.size(), 0);
        pcall(ctx, 0);
        return refobj(ctx);
    }
    void RunLoop(int loop, int arg)
    {
        pushref(ctx, loop);
        int n = 0;
        if (arg) {
            pushref(ctx, arg);
            n = 1;
        }
        if (pcall(ctx, n) != 0)
            std::fprintf(stderr, "bench script failed: %s\n", tostr(ctx, -1));
        pop(ctx);
    }
};

// ---- baseline: bare Duktape ----------------------------------------------------------------

duk_ret_t BareAdd(duk_context* d)
{
    duk_push_number(d, duk_require_number(d, 0) + duk_require_number(d, 1));
    return 1;
}

duk_ret_t BareFinalizer(duk_context*) { return 0; }

duk_ret_t BarePlain(duk_context* d)
{
    duk_push_this(d);
    duk_dup(d, 0);
    duk_put_prop_string(d, -2, "x");
    duk_dup(d, 1);
    duk_put_prop_string(d, -2, "y");
    return 0;
}

struct Bare {
    duk_context* d = duk_create_heap_default();
    Bare()
    {
        // A plain object with the bare function as a method.
        duk_push_object(d);
        duk_push_c_function(d, BareAdd, 2);
        duk_put_prop_string(d, -2, "Add");
        duk_put_global_string(d, "bareObj");
        // The same function on its own, for a call without a property lookup.
        duk_push_c_function(d, BareAdd, 2);
        duk_put_global_string(d, "bareAdd");
        // A constructor whose instances inherit a bare finalizer.
        duk_push_c_function(d, BarePlain, 2);
        duk_push_object(d);
        duk_push_c_function(d, BareFinalizer, 1);
        duk_set_finalizer(d, -2);
        duk_put_prop_string(d, -2, "prototype");
        duk_put_global_string(d, "Plain");
        Compile(CALL_LOOP, "callLoop");
        Compile(DIRECT_LOOP, "directLoop");
        Compile(NEW_LOOP_PLAIN, "newLoop");
        Compile(CALLBACK_FN, "callbackFn");
    }
    ~Bare() { duk_destroy_heap(d); }
    void Compile(const char* src, const char* name)
    {
        duk_push_string(d, (std::string("(") + src + ")").c_str());
        duk_push_string(d, "bench");
        duk_compile(d, DUK_COMPILE_EVAL);
        duk_call(d, 0);
        duk_put_global_string(d, name);
    }
    void RunLoop(const char* name, const char* arg)
    {
        duk_get_global_string(d, name);
        int n = 0;
        if (arg) {
            duk_get_global_string(d, arg);
            n = 1;
        }
        if (duk_pcall(d, n) != 0)
            std::fprintf(stderr, "bare script failed: %s\n", duk_safe_to_string(d, -1));
        duk_pop(d);
    }
};

double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

void Report(benchmark::State& state, double oursNs, double baseNs, double calls)
{
    state.counters["ours_ns"] = oursNs / calls;
    state.counters["baseline_ns"] = baseNs / calls;
    state.counters["ratio"] = oursNs / baseNs;
}

void BM_BoundMethodCall(benchmark::State& state)
{
    Ours ours;
    Bare bare;
    double oursNs = 0, baseNs = 0, directNs = 0, calls = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.RunLoop(ours.callLoop, ours.counter);
        auto t1 = Clock::now();
        bare.RunLoop("callLoop", "bareObj");
        auto t2 = Clock::now();
        bare.RunLoop("directLoop", "bareAdd");
        auto t3 = Clock::now();
        oursNs += Ns(t1 - t0);
        baseNs += Ns(t2 - t1);
        directNs += Ns(t3 - t2);
        calls += CALLS;
    }
    Report(state, oursNs, baseNs, calls);
    state.counters["direct_ns"] = directNs / calls;
}

void BM_ConstructAndDrop(benchmark::State& state)
{
    Ours ours;
    Bare bare;
    double oursNs = 0, baseNs = 0, calls = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.RunLoop(ours.newLoop, 0);
        auto t1 = Clock::now();
        bare.RunLoop("newLoop", nullptr);
        auto t2 = Clock::now();
        oursNs += Ns(t1 - t0);
        baseNs += Ns(t2 - t1);
        calls += CALLS;
    }
    if (BindObjectsMgr::Count() > 1)
        state.SkipWithError("bound objects were not released");
    Report(state, oursNs, baseNs, calls);
}

void BM_CallbackFromHost(benchmark::State& state)
{
    Ours ours;
    Bare bare;
    pushref(ours.ctx, ours.callbackFn);
    std::function<double(double)> callback = DelegateBinder::Get<double(double)>(ours.ctx, -1);
    pop(ours.ctx);
    duk_push_global_stash(bare.d);
    duk_get_global_string(bare.d, "callbackFn");
    duk_put_prop_string(bare.d, -2, "fn");
    duk_pop(bare.d);
    double oursNs = 0, baseNs = 0, calls = 0, acc = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < CALLS; ++i)
            acc = callback(acc);
        auto t1 = Clock::now();
        for (int i = 0; i < CALLS; ++i) {
            duk_push_global_stash(bare.d);
            duk_get_prop_string(bare.d, -1, "fn");
            duk_remove(bare.d, -2);
            duk_push_number(bare.d, acc);
            if (duk_pcall(bare.d, 1) == DUK_EXEC_SUCCESS)
                acc = duk_get_number(bare.d, -1);
            duk_pop(bare.d);
        }
        auto t2 = Clock::now();
        oursNs += Ns(t1 - t0);
        baseNs += Ns(t2 - t1);
        calls += CALLS;
    }
    benchmark::DoNotOptimize(acc);
    callback = nullptr;
    Report(state, oursNs, baseNs, calls);
}

BENCHMARK(BM_BoundMethodCall)->MinTime(0.5);
BENCHMARK(BM_ConstructAndDrop)->MinTime(0.5);
BENCHMARK(BM_CallbackFromHost)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 7);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ns per call");
    using R = bench::RepetitionReporter;
    const auto pair = [&](const char* what, const char* name, const char* baseline, const char* goal) {
        R::PrintFigures(what, reporter.Counter(name, "ours_ns"), reporter.Counter(name, baseline));
        std::printf("%-36s goal %s\n", "", goal);
    };
    pair("bound method call (2 numbers)", "BM_BoundMethodCall", "baseline_ns", "<= 1.5 (bare method, same lookup)");
    pair("  vs bare C function, no lookup", "BM_BoundMethodCall", "direct_ns", "(the cost of a native call alone)");
    pair("construct + drop bound object", "BM_ConstructAndDrop", "baseline_ns", "<= 3");
    pair("callback host -> script", "BM_CallbackFromHost", "baseline_ns", "<= 1.5");
    return 0;
}
