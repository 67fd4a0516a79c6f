/*
 * Lets host code call a script function through a stored reference. A call goes through Begin,
 * which pushes the function, then the argument pushes, then Finish, which runs it and leaves the
 * stack as it was. Script errors are reported and give an empty value, while an exception from
 * pushing an argument reaches the caller after the stack is unwound.
 */
#include "script_host/function_agent.h"

#include <exception>
#include <string>

#include "script_host/bind.h"
#include "script_host/bind_stack_guard.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"

namespace game {

FunctionAgent::FunctionAgent(rix_state* ctx, void*) : engine(Engine::engine)
{
    funref.store(refobj(ctx), std::memory_order_release);
}

Engine* FunctionAgent::LiveEngine() const
{
    // An instance that is no longer the current one may be gone: it is never touched again.
    return engine != nullptr && Engine::engine == engine ? engine : nullptr;
}

rix_state* FunctionAgent::Begin()
{
    Engine* live = LiveEngine();
    if (live == nullptr || live->ctx == nullptr)
        return nullptr;
    rix_state* ctx = live->ctx;
    pushref(ctx, funref.load(std::memory_order_acquire));
    // The reference may no longer lead to a function, for instance once it was given back and
    // reads 0; the pushed value is then removed again.
    if (!isfun(ctx, -1)) {
        pop(ctx);
        BugReport::Report("Error: function changed");
        return nullptr;
    }
    return ctx;
}

VarValue FunctionAgent::Finish(rix_state* ctx, int nargs)
{
    VarValue result;
    if (pcall(ctx, nargs) == 0) {
        // A result that cannot be read (nested too deep, a cycle, too long) is that call's error.
        try {
            result = Bind::GetVarObject(ctx, -1);
        } catch (const std::exception& e) {
            BugReport::Report(std::string("Error: ") + e.what());
        }
    } else {
        BugReport::Report(std::string("Error: ") + tostr(ctx, -1));
    }
    // One pop serves both outcomes, as the call leaves either its result or its error on top.
    pop(ctx);
    return result;
}

VarValue FunctionAgent::CallArgs(const VarArray& args)
{
    rix_state* ctx = Begin();
    if (ctx == nullptr)
        return VarValue();
    // The index of the function itself. If the third argument fails after two were pushed, the top
    // is base + 3, and popping 3 removes both arguments and the function.
    int base = gettop(ctx) - 1;
    try {
        FillCallArgs(ctx, args);
    } catch (...) {
        popn(ctx, gettop(ctx) - base);
        throw;
    }
    return Finish(ctx, static_cast<int>(args.size()));
}

void FunctionAgent::FillCallArgs(rix_state* ctx, const VarArray& args)
{
    for (const VarValue& a : args)
        RixScriptManager::PushVarObject(ctx, a);
}

void FunctionAgent::UnRefFunPtr()
{
    // Swapping in 0 hands the number to one caller only, so a repeated call finds 0 and queues
    // nothing.
    int r = funref.exchange(0, std::memory_order_acq_rel);
    Engine* live = LiveEngine();
    if (r != 0 && live != nullptr && live->ctx != nullptr)
        live->unRef(r);
}

} // namespace game
