/*
 * Keeps delayed callbacks on the scene object they belong to. `BeginInvoke` finds or adds the
 * component, queues the call and enables the component; `Update` then runs what is due and
 * switches the component off once the queue is empty. `EndInvoke` and `IsInvoking` only look up an
 * existing component and never add one. Destroy callbacks wait in a separate list, which both
 * `OnDestroy` and `OnDetaching` drain.
 */
#include "diagnostics/invoker.h"

#include "stage/engine_log.h"
#include "stage/time.h"

#include <algorithm>
#include <exception>

namespace game {

namespace {

// Exceptions end here and go to the engine log, so one failing callback does not keep the
// remaining due calls or destroy callbacks from running.
void Run(const InvokerCallback& callback)
{
    try {
        callback();
    } catch (const std::exception& e) {
        stage::EngineLog::LogException(e);
    } catch (...) {
        stage::EngineLog::LogException("unknown exception in an invoker callback");
    }
}

} // namespace

Invoker* Invoker::Get(stage::Scenode* object, bool create)
{
    if (stage::IsNone(object))
        return nullptr;
    if (auto existing = object->GetComponent<Invoker>())
        return existing.Get();
    return create ? object->AddComponent<Invoker>().Get() : nullptr;
}

void Invoker::BeginInvoke(stage::Scenode* object, const std::optional<std::string>& key,
                          float time, InvokerCallback callback)
{
    Invoker* invoker = Get(object, true);
    if (!invoker || !callback)
        return;
    auto& list = invoker->pending;
    if (key) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const InvokerElement& e) { return e.key == key; });
        if (it != list.end())
            list.erase(it);
    }
    // A replacement counts from now: 0.05 s asked for at 10.00 is due at 10.05, and asked for
    // again at 10.03 it is due at 10.08. Its new serial keeps it out of a walk already under way.
    list.push_back({key, stage::Time::realtimeSinceStartup() + time, std::move(callback),
                    ++invoker->nextSerial});
    invoker->SetEnabled(true);
}

void Invoker::EndInvoke(stage::Scenode* object, const std::optional<std::string>& key)
{
    Invoker* invoker = Get(object, false);
    if (!invoker)
        return;
    auto& list = invoker->pending;
    if (!key) {
        list.clear();
        return;
    }
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const InvokerElement& e) { return e.key == key; });
    if (it != list.end())
        list.erase(it);
}

bool Invoker::IsInvoking(stage::Scenode* object, const std::optional<std::string>& key)
{
    Invoker* invoker = Get(object, false);
    if (!invoker)
        return false;
    const auto& list = invoker->pending;
    if (!key)
        return !list.empty();
    return std::any_of(list.begin(), list.end(),
                       [&](const InvokerElement& e) { return e.key == key; });
}

void Invoker::AddDestroyInvoke(stage::Scenode* object, InvokerCallback callback)
{
    Invoker* invoker = Get(object, true);
    if (!invoker || !callback)
        return;
    if (!invoker->destroyCallback)
        invoker->destroyCallback.emplace();
    invoker->destroyCallback->push_back(std::move(callback));
}

void Invoker::Update()
{
    if (pending.empty()) {
        SetEnabled(false); // no per-frame work until the next BeginInvoke
        return;
    }
    float now = stage::Time::realtimeSinceStartup();
    // Walk the calls pending at the start, last first, by identity: callbacks may add
    // (not run now) or cancel (skipped) calls without making the walk skip or repeat one.
    std::vector<std::uint64_t> order;
    order.reserve(pending.size());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        order.push_back(it->serial);
    for (std::uint64_t serial : order) {
        auto it = std::find_if(pending.begin(), pending.end(),
                               [serial](const InvokerElement& e) { return e.serial == serial; });
        // An entry no longer found was cancelled or replaced by an earlier callback of this walk.
        // The comparison is strict, so a call due exactly at `now` waits for a later frame.
        if (it == pending.end() || !(it->time < now))
            continue;
        // Taken out of the queue before it runs: the callback may change `pending`, which would
        // invalidate `it`, and it may queue its own key again without losing the new entry.
        InvokerCallback callback = std::move(it->callback);
        pending.erase(it);
        if (callback)
            Run(callback);
        if (IsDestroyed())
            return;
    }
}

void Invoker::RunDestroyCallbacks()
{
    if (!destroyCallback)
        return;
    // With the list emptied first, a second call finds nothing to repeat, and a callback added
    // meanwhile lands in a fresh list instead of the one being iterated.
    std::vector<InvokerCallback> callbacks = std::move(*destroyCallback);
    destroyCallback.reset();
    for (const auto& c : callbacks)
        Run(c);
}

void Invoker::OnDestroy()
{
    RunDestroyCallbacks();
}

void Invoker::OnDetaching()
{
    GameBehaviour::OnDetaching();
    // Also for an object that was never active (OnDestroy does not run then).
    RunDestroyCallbacks();
    pending.clear();
}

} // namespace game
