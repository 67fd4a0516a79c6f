#pragma once
// Adapters for event properties of engine controls. Scripts assign a function to an event
// property; the host makes a new event object with that function as its only listener. Reading
// an event property back is not supported: it logs "error" and gives none.
//
// An event type E is an engine object with `using Listener = std::function<...>` and
// `void AddListener(Listener)`. Wrapper tables bind such a field with ClassBinding::Event.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "script_host/bind_class.h"
#include "stage/engine_log.h"

namespace game {

class ClassAgentFactory {
public:
    // A new event whose only listener is `callback`; none for no callback.
    template <typename E>
    static stage::Ref<E> ToEvent(typename E::Listener callback)
    {
        if (!callback)
            return nullptr;
        stage::Ref<E> event = stage::MakeRef<E>();
        event->AddListener(std::move(callback));
        return event;
    }

    // The reverse direction does not exist.
    template <typename E>
    static std::nullptr_t FromEvent(const stage::Ref<E>&)
    {
        stage::EngineLog::LogError("error");
        return nullptr;
    }

    // Arrays to lists and back; none stays none.
    template <typename T>
    static std::optional<std::vector<T>> ToList(const std::optional<std::vector<T>>& array)
    {
        return array;
    }
    template <typename T>
    static std::optional<std::vector<T>> ToArray(const std::optional<std::vector<T>>& list)
    {
        return list;
    }
};

namespace bind_detail {

template <typename R>
struct RefElement;
template <typename U>
struct RefElement<stage::Ref<U>> {
    using Type = U;
};

template <typename T, auto M>
struct EventField {
    using E = typename RefElement<std::remove_cvref_t<decltype(std::declval<T&>().*M)>>::Type;

    static int Getter(rix_state* ctx)
    {
        return GuardedStub(ctx, [ctx]() -> int {
            Receiver<T>::Get(ctx);
            ClassAgentFactory::FromEvent<E>(nullptr);
            pushnull(ctx);
            return 1;
        });
    }
    static int Setter(rix_state* ctx)
    {
        return GuardedStub(ctx, [ctx]() -> int {
            T& self = Receiver<T>::Get(ctx);
            self.*M = ClassAgentFactory::ToEvent<E>(Marshal<typename E::Listener>::Read(ctx, 0));
            return 0;
        });
    }
};

} // namespace bind_detail

// Binds an event field (a stage::Ref<E> data member) of a control.
template <typename T, auto M>
ClassBinding<T>& BindEvent(ClassBinding<T>& binding, std::string name)
{
    using F = bind_detail::EventField<T, M>;
    return binding.RawField(std::move(name), &F::Getter, &F::Setter, &Marshal<typename F::E::Listener>::PARAM);
}

} // namespace game
