#pragma once
// A durable reference to a script function, held by the host callbacks made from it.
//
// The agent takes the reference when it is made (main thread) and gives it back once: on
// `Release` or when the last host copy of the callback lets it go, which may happen on any
// thread. Giving back only queues the reference on the engine instance (`Engine::unRef`); the
// library frees it on the main thread at the next fixed step. An agent whose instance is no
// longer the current one (released and replaced, or destroyed) neither calls nor queues.
#include <atomic>
#include <string>
#include <utility>

#include "rix/rix.h"
#include "script_host/bind_marshal.h"
#include "script_host/bind_value.h"

namespace game {

class Engine;

class FunctionAgent {
public:
    // Takes a reference to the function on top of the stack, which it consumes.
    FunctionAgent(rix_state* ctx, void* ptr);
    ~FunctionAgent() { Release(); }
    FunctionAgent(const FunctionAgent&) = delete;
    FunctionAgent& operator=(const FunctionAgent&) = delete;

    // Calls the function with the arguments pushed by their own types; the result is read
    // generically. A script error is reported once per run and gives none; so does a call after
    // the engine instance was released.
    template <typename... A>
    VarValue Call(const A&... args)
    {
        rix_state* ctx = Begin();
        if (ctx == nullptr)
            return VarValue();
        int base = gettop(ctx) - 1;
        try {
            (PushArg<A>(ctx, args), ...);
        } catch (...) {
            popn(ctx, gettop(ctx) - base);
            throw;
        }
        return Finish(ctx, static_cast<int>(sizeof...(A)));
    }

    // The same with arguments already boxed as generic values.
    VarValue CallArgs(const VarArray& args);
    // Pushes each argument by its run-time kind.
    static void FillCallArgs(rix_state* ctx, const VarArray& args);

    void Release()
    {
        if (!unrefed.exchange(true, std::memory_order_acq_rel))
            UnRefFunPtr();
    }
    void UnRefFunPtr();

    int FunRef() const noexcept { return funref.load(std::memory_order_acquire); }
    bool Unrefed() const noexcept { return unrefed.load(std::memory_order_acquire); }

private:
    template <typename A>
    static void PushArg(rix_state* ctx, const A& a)
    {
        Marshal<std::decay_t<A>>::Push(ctx, a);
    }
    // The recorded instance while it is still the current one, else nullptr.
    Engine* LiveEngine() const;
    // Pushes the function; nullptr when the call cannot be made.
    rix_state* Begin();
    VarValue Finish(rix_state* ctx, int nargs);

    Engine* engine;
    std::atomic<int> funref{0};
    std::atomic<bool> unrefed{false};
};

} // namespace game
