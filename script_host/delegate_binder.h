#pragma once
// Host callbacks made from script functions. `DelegateBinder::Get<Sig>(ctx, i)` gives, for the
// value at index i, a host callback of signature Sig bound to a new `FunctionAgent`, or an empty
// callback when the value is not a function (so a setter given a non-function clears its
// callback). Copies of the callback share the agent; the script function's reference is given
// back when the last copy goes.
//
// Arguments reach the script by their own types (engine objects typed by their class, value
// types as new boxes, enumerations as numbers). A boolean result must be a boolean, a character
// result a number (truncated to 16 bits); other results convert by the standard rules; a void
// callback ignores the result.
#include <functional>
#include <memory>

#include "script_host/bind_marshal.h"
#include "script_host/function_agent.h"

namespace game {

namespace delegate_detail {

template <typename R>
R ResultAs(const VarValue& v)
{
    if constexpr (std::is_same_v<R, bool>) {
        if (!v.IsBool())
            throw HostError("InvalidCastException: the callback must return a boolean");
        return v.Bool();
    } else if constexpr (std::is_same_v<R, char16_t>) {
        if (!v.IsNumber())
            throw HostError("InvalidCastException: the callback must return a number");
        return static_cast<char16_t>(convert::Saturate<std::int32_t>(v.Number()) & 0xFFFF);
    } else {
        return Marshal<std::decay_t<R>>::FromVar(v);
    }
}

template <typename Sig>
struct Binder;

template <typename R, typename... A>
struct Binder<R(A...)> {
    static std::function<R(A...)> Get(rix_state* ctx, int index)
    {
        void* ptr = getptr(ctx, index);
        rix_clone(ctx, index);
        if (!isfun(ctx, -1)) {
            pop(ctx);
            return {};
        }
        auto agent = std::make_shared<FunctionAgent>(ctx, ptr);
        return [agent](A... args) -> R {
            VarValue result = agent->Call<std::decay_t<A>...>(args...);
            if constexpr (!std::is_void_v<R>)
                return ResultAs<R>(result);
        };
    }
};

} // namespace delegate_detail

class DelegateBinder {
public:
    template <typename Sig>
    static std::function<Sig> Get(rix_state* ctx, int index)
    {
        return delegate_detail::Binder<Sig>::Get(ctx, index);
    }
};

// What a callback getter pushes: an untyped handle (scripts can only test it), or null.
class DelegateHandle {
public:
    explicit DelegateHandle(std::shared_ptr<void> fn) : callback(std::move(fn)) {}
    std::shared_ptr<void> callback;
};

} // namespace game

BIND_HOST_TYPE(game::DelegateHandle, "Delegate", nullptr)

namespace game {

template <typename R, typename... A>
struct Marshal<std::function<R(A...)>> {
    static constexpr const ParamType* SIGNATURE[] = {&Marshal<std::decay_t<A>>::PARAM..., nullptr};
    static constexpr ParamType PARAM{.kind = ParamType::Kind::Delegate,
                                     .signature = SIGNATURE,
                                     .signatureCount = static_cast<int>(sizeof...(A)),
                                     .result = &Marshal<std::decay_t<R>>::PARAM};
    static std::function<R(A...)> Read(rix_state* ctx, int i) { return DelegateBinder::Get<R(A...)>(ctx, i); }
    static void Push(rix_state* ctx, const std::function<R(A...)>& v)
    {
        if (!v) {
            pushnull(ctx);
            return;
        }
        RixScriptManager::PushObject(
            ctx, HostObject::From(std::make_shared<DelegateHandle>(std::make_shared<std::function<R(A...)>>(v))));
    }
    static std::function<R(A...)> FromVar(const VarValue& v)
    {
        if (v.IsNone())
            return {};
        marshal_detail::ThrowConvert(v, "callback");
    }
    static VarValue ToVar(const std::function<R(A...)>&) { return VarValue(); }
};

} // namespace game
