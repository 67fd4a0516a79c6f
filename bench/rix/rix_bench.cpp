// Cost of one native call: push two numbers, call a host function that adds them, read the
// result. Measured three ways, each from host code (host -> native through the engine) and from
// a script loop (script -> native, the path every bound-class call takes):
//   rix        - our interface (compiled-in Duktape, -O2, C++ exceptions)
//   duk        - a bare Duktape C function on the same compiled-in Duktape
//   duk-shared - a bare Duktape C function on the packaged shared library (libduktape.so)
// The summary prints ns/call and the ratios rix/duk (interface overhead) and
// duk-shared/duk (speed-up of the compiled-in build), and the time to load a module from
// source text (compiling) against loading its compiled dump: medians of interleaved
// repetitions with their ranges (bench/paired_report.h).
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "bench/paired_report.h"
#include "duktape.h"
#include "rix/rix.h"

namespace {

constexpr int SCRIPT_CALLS = 1000; // native calls per script-loop iteration
const char* const LOOP_SRC =
    "(function (add) { var s = 0; for (var i = 0; i < 1000; i++) s = add(s, 1); return s; })";

// ---- rix ---------------------------------------------------------------------------------

int RixAdd(rix_state* s)
{
    pushnum(s, reqnum(s, 0) + reqnum(s, 1));
    return 1;
}

struct RixSetup {
    rix_state* s = create();
    int addRef = 0;
    int loopRef = 0;
    RixSetup()
    {
        refsetup(s);
        pushcfun(s, RixAdd, 2);
        addRef = refobj(s);
        pushstr(s, "loop");
        compilelstr(s, LOOP_SRC, std::char_traits<char>::length(LOOP_SRC), 0);
        pcall(s, 0);
        loopRef = refobj(s);
    }
    ~RixSetup() { destroy(s); }
};

void BM_RixHostCall(benchmark::State& state)
{
    RixSetup r;
    pushref(r.s, r.addRef); // index 0, like the bare benchmark's function
    double acc = 0;
    for (auto _ : state) {
        clone(r.s, 0);
        pushnum(r.s, acc);
        pushnum(r.s, 1);
        pcall(r.s, 2);
        acc = reqnum(r.s, -1);
        pop(r.s);
    }
    benchmark::DoNotOptimize(acc);
}

void BM_RixScriptCalls(benchmark::State& state)
{
    RixSetup r;
    for (auto _ : state) {
        pushref(r.s, r.loopRef);
        pushref(r.s, r.addRef);
        pcall(r.s, 1);
        benchmark::DoNotOptimize(reqnum(r.s, -1));
        pop(r.s);
    }
}

// ---- bare Duktape through a table of entry points ----------------------------------------

struct DukApi {
    decltype(&duk_create_heap) create_heap;
    decltype(&duk_destroy_heap) destroy_heap;
    decltype(&duk_push_c_function) push_c_function;
    decltype(&duk_push_number) push_number;
    decltype(&duk_get_number) get_number;
    decltype(&duk_require_number) require_number;
    decltype(&duk_pcall) pcall;
    decltype(&duk_dup) dup;
    decltype(&duk_pop) pop;
    decltype(&duk_eval_raw) eval_raw;
    duk_c_function add;
};

const DukApi* api = nullptr; // the table the bare add function uses

duk_ret_t DukAdd(duk_context* d)
{
    api->push_number(d, api->require_number(d, 0) + api->require_number(d, 1));
    return 1;
}

DukApi StaticApi()
{
    return {duk_create_heap, duk_destroy_heap, duk_push_c_function, duk_push_number, duk_get_number,
            duk_require_number, duk_pcall, duk_dup, duk_pop, duk_eval_raw, DukAdd};
}

// The packaged shared library, with its own symbols (not the compiled-in ones).
const DukApi* SharedApi()
{
    static DukApi shared{};
    static bool loaded = [] {
        void* h = dlopen("libduktape.so", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (h == nullptr)
            return false;
        auto sym = [h](const char* name) { return dlsym(h, name); };
        shared.create_heap = reinterpret_cast<decltype(shared.create_heap)>(sym("duk_create_heap"));
        shared.destroy_heap = reinterpret_cast<decltype(shared.destroy_heap)>(sym("duk_destroy_heap"));
        shared.push_c_function = reinterpret_cast<decltype(shared.push_c_function)>(sym("duk_push_c_function"));
        shared.push_number = reinterpret_cast<decltype(shared.push_number)>(sym("duk_push_number"));
        shared.get_number = reinterpret_cast<decltype(shared.get_number)>(sym("duk_get_number"));
        shared.require_number = reinterpret_cast<decltype(shared.require_number)>(sym("duk_require_number"));
        shared.pcall = reinterpret_cast<decltype(shared.pcall)>(sym("duk_pcall"));
        shared.dup = reinterpret_cast<decltype(shared.dup)>(sym("duk_dup"));
        shared.pop = reinterpret_cast<decltype(shared.pop)>(sym("duk_pop"));
        shared.eval_raw = reinterpret_cast<decltype(shared.eval_raw)>(sym("duk_eval_raw"));
        shared.add = DukAdd;
        return shared.create_heap && shared.destroy_heap && shared.push_c_function && shared.push_number &&
               shared.get_number && shared.require_number && shared.pcall && shared.dup && shared.pop &&
               shared.eval_raw;
    }();
    return loaded ? &shared : nullptr;
}

void RunDukHost(benchmark::State& state, const DukApi* a)
{
    if (a == nullptr) {
        state.SkipWithError("libduktape.so not loadable");
        return;
    }
    api = a;
    duk_context* d = a->create_heap(nullptr, nullptr, nullptr, nullptr, nullptr);
    a->push_c_function(d, a->add, 2); // index 0
    double acc = 0;
    for (auto _ : state) {
        a->dup(d, 0);
        a->push_number(d, acc);
        a->push_number(d, 1);
        a->pcall(d, 2);
        acc = a->get_number(d, -1);
        a->pop(d);
    }
    benchmark::DoNotOptimize(acc);
    a->destroy_heap(d);
}

void RunDukScript(benchmark::State& state, const DukApi* a)
{
    if (a == nullptr) {
        state.SkipWithError("libduktape.so not loadable");
        return;
    }
    api = a;
    duk_context* d = a->create_heap(nullptr, nullptr, nullptr, nullptr, nullptr);
    a->eval_raw(d, LOOP_SRC, 0, 0 /*args*/ | DUK_COMPILE_EVAL | DUK_COMPILE_NOSOURCE | DUK_COMPILE_STRLEN |
                                        DUK_COMPILE_NOFILENAME); // index 0: the loop
    a->push_c_function(d, a->add, 2);                         // index 1
    for (auto _ : state) {
        a->dup(d, 0);
        a->dup(d, 1);
        a->pcall(d, 1);
        benchmark::DoNotOptimize(a->get_number(d, -1));
        a->pop(d);
    }
    a->destroy_heap(d);
}

const DukApi STATIC_API = StaticApi();

void BM_DukHostCall(benchmark::State& state) { RunDukHost(state, &STATIC_API); }
void BM_DukSharedHostCall(benchmark::State& state) { RunDukHost(state, SharedApi()); }
void BM_DukScriptCalls(benchmark::State& state) { RunDukScript(state, &STATIC_API); }
void BM_DukSharedScriptCalls(benchmark::State& state) { RunDukScript(state, SharedApi()); }

// ---- loading a module: compiling source text vs loading its dump ------------------------

std::string ModuleSource()
{
    std::string src;
    for (int i = 0; i < 400; ++i)
        src += "exports.f" + std::to_string(i) + " = function (a, b) { var t = a * " + std::to_string(i) +
               "; for (var k = 0; k < b; k++) { t += k % 7; } return { value: t, name: 'f" + std::to_string(i) +
               "' }; };\n";
    return src;
}

void BM_LoadSource(benchmark::State& state)
{
    rix_state* s = create();
    std::string src = ModuleSource();
    for (auto _ : state) {
        pushstr(s, "module");
        compilelstr(s, src.data(), src.size(), 0);
        pop(s);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
    destroy(s);
}

void BM_LoadDump(benchmark::State& state)
{
    rix_state* s = create();
    std::string src = ModuleSource();
    pushstr(s, "module");
    compilelstr(s, src.data(), src.size(), 0);
    dumpfun(s);
    size_t len = 0;
    const char* p = static_cast<const char*>(tobuf(s, -1, &len));
    std::string dump(p, len);
    pop(s);
    for (auto _ : state) {
        pushlstrd(s, dump.data(), dump.size());
        loadfun(s);
        pop(s);
    }
    state.counters["dump_bytes"] = static_cast<double>(dump.size());
    destroy(s);
}

BENCHMARK(BM_LoadSource);
BENCHMARK(BM_LoadDump);

BENCHMARK(BM_RixHostCall);
BENCHMARK(BM_DukHostCall);
BENCHMARK(BM_DukSharedHostCall);
BENCHMARK(BM_RixScriptCalls);
BENCHMARK(BM_DukScriptCalls);
BENCHMARK(BM_DukSharedScriptCalls);

} // namespace

int main(int argc, char** argv)
{
    bench::InterleavedArgs args(argc, argv, 7);
    benchmark::Initialize(&args.argc, args.argv);
    bench::RepetitionReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RepetitionReporter::PrintHeader("ns per native call");
    for (const bool host : {true, false}) {
        const std::string suffix = host ? "HostCall" : "ScriptCalls";
        const double scale = host ? 1.0 : 1.0 / SCRIPT_CALLS;
        const std::string path = host ? "host -> native" : "script -> native";
        reporter.PrintPair((path + ", rix vs duk").c_str(), "BM_Rix" + suffix, "BM_Duk" + suffix, scale);
        reporter.PrintPair((path + ", duk-shared vs duk").c_str(), "BM_DukShared" + suffix, "BM_Duk" + suffix, scale);
    }
    bench::RepetitionReporter::PrintHeader("us per load of a 400-function module");
    reporter.PrintPair("source vs dump", "BM_LoadSource", "BM_LoadDump", 1e-3);
    return 0;
}
