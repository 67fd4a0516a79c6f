/*
 * Owns the life of one script context: Create builds it and runs the bootstrap chunk, the Eval
 * methods run text or bytecode in it, Update does the per-step upkeep, and Release destroys it.
 * The paths, reader and reporter sit in one shared args object, also handed to the module search
 * and the built-in functions. A null context is the common "not running" signal, on which
 * evaluation returns false and the queue is left alone.
 */
#include "script_host/engine.h"

#include "resources/res_loader.h"

#include <utility>

#include "script_host/bind_objects_mgr.h"
#include "script_host/bug_report.h"
#include "script_host/byte_code.h"
#include "script_host/inner_funcs.h"
#include "script_host/mod_searcher.h"
#include "script_host/script_console.h"
#include "script_host/source_map.h"

namespace game {

void CommonArgs::Report(const std::string& message) const
{
    if (bugReport)
        bugReport(SourceMaps::MapTrace(message));
}

Engine* Engine::engine = nullptr;

Engine::~Engine()
{
    // Release comes first because it compares `engine` with this instance to decide whether to
    // drop the collection hook. With `engine` already cleared, the hook would stay behind holding
    // a dangling `this`.
    Release();
    if (engine == this)
        engine = nullptr;
}

bool Engine::Create(const std::string& workSpace, const std::string& ext, deleg_readscript readScript,
                    deleg_bug_report bugReport)
{
    Release(); // a second Create replaces the previous context instead of leaking it
    unRefQueue->Clear();
    SourceMaps::Clear(); // chunk names are per instance
    args = std::make_shared<CommonArgs>(CommonArgs{workSpace, ext, std::move(readScript), std::move(bugReport)});
    // Both are set before the bootstrap chunk runs, since the built-ins and the module search read
    // them when called.
    ModSearcher::args = args;
    InnerFuncs::args = args;

    rix_state* s = create();
    if (s == nullptr) {
        args->Report("Error: create rix heap failed!");
        return false;
    }
    ctx = s;
    rix_setbudget(s, DEFAULT_CALL_BUDGET_SECONDS);
    InnerFuncs::Register(s);
    refsetup(s);
    bindingFinalizer = &BindObjectsMgr::dtor;
    rix_register(s);
    ScriptConsole::Register(s);
    ModSearcher::createMSearchArgsStack(s);
    // The module-argument stack is per context: a new context starts at level 0.
    ModSearcher::modLevel = 0;
    EvalFile("rix/inner"); // the bootstrap chunk; it runs before "__msearch" exists
    ModSearcher::Register(s);
    engine = this;
    // The resource manager's memory clean-up ends with a full collection: for the host that is
    // the script heap, whose finalizers release the host objects scripts dropped.
    ResLoader::collectGarbageHook = [this] {
        if (rix_state* live = ctx.load())
            rix_gc(live);
    };
    return true;
}

bool Engine::LoadFile(const std::string& filename)
{
    // "ui/main" becomes `require('./ui/main');`, run as a chunk of its own named "inner_rix".
    std::string src = "require('./" + filename + "');";
    return EvalFile_src("inner_rix", std::vector<std::uint8_t>(src.begin(), src.end()));
}

bool Engine::EvalFile(const std::string& filename)
{
    if (ctx == nullptr || !args)
        return false;
    std::string name = filename + "." + args->ext;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (args->readScript)
        bytes = args->readScript(args->workSpace + name);
    // No reader installed and a reader that found nothing both end here, as a reported failure.
    if (!bytes) {
        args->Report("Error: script not found: " + args->workSpace + name);
        return false;
    }
    // The content decides, not the extension: compiled and plain scripts share the same file name.
    if (ByteCode::IsByteCode(*bytes))
        return EvalFile_byteCode(*bytes);
    return EvalFile_src(name, *bytes);
}

bool Engine::EvalFile_src(const std::string& path, const std::vector<std::uint8_t>& src)
{
    rix_state* s = ctx;
    if (s == nullptr)
        return false;
    // Registered before compiling, so that an error from this very run can already be mapped when
    // it is reported.
    SourceMaps::RegisterModule(path, std::string_view(reinterpret_cast<const char*>(src.data()), src.size()));
    pushstr(s, path.c_str());
    // The chunk name pushed above is consumed by the compile. Whether compiling fails, running
    // fails or both succeed, exactly one value is left, an error or a result, so each path pops
    // once.
    if (compilelstr(s, reinterpret_cast<const char*>(src.data()), src.size(), 0) != 0 || pcall(s, 0) != 0) {
        if (args)
            args->Report(std::string("Error: ") + tostr(s, -1));
        pop(s);
        return false;
    }
    pop(s);
    return true;
}

bool Engine::EvalFile_byteCode(const std::vector<std::uint8_t>& src)
{
    rix_state* s = ctx;
    if (s == nullptr)
        return false;
    pushlstrd(s, src.data(), src.size());
    bool ok = loadfun(s) == 0 && pcall(s, 0) == 0;
    if (!ok)
        BugReport::Report(std::string("Error: ") + tostr(s, -1));
    pop(s);
    return ok;
}

void Engine::Update()
{
    checkUnRef();
    rix_update();
}

void Engine::unRef(std::int32_t r) { unRefQueue->Enqueue(r); }

void Engine::checkUnRef()
{
    // Without a context the queue keeps its entries until Create or OnDestroy empties it.
    rix_state* s = ctx;
    if (s == nullptr)
        return;
    // The count is taken once, so the step's work is bounded: with 3 references queued, a fourth
    // that arrives during the loop waits for the next call.
    int count = unRefQueue->Count();
    for (int i = 0; i < count; ++i)
        unref(s, unRefQueue->Dequeue());
}

void Engine::OnDestroy()
{
    // Queued numbers mean something only in the context they came from, so they are dropped with
    // it and not freed one by one.
    unRefQueue->Clear();
    BindObjectsMgr::Clear();
    Release();
}

void Engine::Release()
{
    // Only the current instance takes the hook away; releasing an older one must not disable its
    // successor's.
    if (engine == this)
        ResLoader::collectGarbageHook = nullptr;
    // Finalizers running during destruction see no context.
    rix_state* dying = ctx.exchange(nullptr);
    if (dying != nullptr)
        destroy(dying);
}

} // namespace game
