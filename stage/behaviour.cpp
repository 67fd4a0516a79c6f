/*
 * Turns changes of the enabled flag and the hierarchy into life-cycle hooks, and manages named
 * calls and routines. Both kinds of change lead to RefreshActive(), which compares the newly
 * computed state with the stored one and runs a hook only when they differ. GameBehaviour puts
 * Awake before that step, queues Start after OnEnable, and keeps delayed calls and routines in
 * lists of the shared World. Detaching runs OnDisable, then OnDestroy, then takes the behaviour
 * out of those lists.
 */
#include "stage/behaviour.h"

#include "stage/engine_log.h"
#include "stage/scenode.h"
#include "stage/world.h"

#include <exception>

namespace stage {

// ---------------------------------------------------------------------------------- Behaviour

void Behaviour::SetEnabled(bool enabled)
{
    if (isEnabled == enabled || IsDestroyed())
        return;
    isEnabled = enabled;
    RefreshActive();
}

void Behaviour::RefreshActive()
{
    Scenode* owner = scenode();
    bool now = isEnabled && owner && owner->activeInHierarchy() && !IsDestroyed() &&
               !isTearingDown();
    if (now == activeAndEnabled)
        return;
    // Stored before the hook runs, so a hook that calls SetEnabled compares against the new state
    // and gets its own transition instead of repeating this one.
    activeAndEnabled = now;
    if (now)
        OnBecameActive();
    else
        OnBecameInactive();
}

void Behaviour::CopyFrom(const Component& source)
{
    Component::CopyFrom(source);
    // Only the flag is copied; no hook runs here, and the active state follows at the next
    // RefreshActive().
    if (auto* b = Cast<Behaviour>(&source))
        isEnabled = b->isEnabled;
}

void Behaviour::OnHierarchyChanged()
{
    RefreshActive();
}

void Behaviour::OnDetaching()
{
    RefreshActive(); // tearing down: turns inactive
}

// ------------------------------------------------------------------------------ GameBehaviour

GameBehaviour::GameBehaviour() = default;
GameBehaviour::~GameBehaviour()
{
    // Normally unregistered on destruction; a behaviour freed without it must not stay listed.
    if (allSlot != NO_SLOT) {
        World& w = World::Get();
        w.ForgetOwner(this);
        w.RemoveBehaviour(this);
    }
}

void GameBehaviour::OnAttached()
{
    World::Get().AddBehaviour(this);
}

void GameBehaviour::OnHierarchyChanged()
{
    Scenode* owner = scenode();
    // The enabled flag is not tested: a disabled behaviour on an active object still gets Awake,
    // but no OnEnable.
    if (!awoken && owner && owner->activeInHierarchy() && !isTearingDown()) {
        // Set before the call, so a hierarchy change caused by Awake cannot run it a second time.
        // An Awake that throws a std::exception is logged and still counts as done.
        awoken = true;
        try {
            Awake();
        } catch (const std::exception& e) {
            EngineLog::LogException(e);
        }
        // Awake may have destroyed this behaviour; going on would enable it.
        if (IsDestroyed())
            return;
    }
    Behaviour::OnHierarchyChanged();
    // Routines end with their object's activity (not with the enabled flag).
    owner = scenode();
    if (!owner || !owner->activeInHierarchy())
        StopAllRoutines();
}

void GameBehaviour::OnBecameActive()
{
    try {
        OnEnable();
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    }
    // OnEnable may have disabled or destroyed the behaviour, so its state is checked again.
    // startQueued keeps a behaviour switched off and on before its Start from being queued twice.
    if (!started && !startQueued && !IsDestroyed() && isActiveAndEnabled()) {
        startQueued = true;
        World::Get().pendingStart.emplace_back(this);
    }
}

void GameBehaviour::OnBecameInactive()
{
    try {
        OnDisable();
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    }
}

void GameBehaviour::OnDetaching()
{
    Behaviour::OnDetaching(); // OnDisable when it was active and enabled
    // A behaviour whose object was never active had no Awake, so it gets no OnDestroy either.
    if (awoken) {
        try {
            OnDestroy();
        } catch (const std::exception& e) {
            EngineLog::LogException(e);
        }
    }
    World& w = World::Get();
    // Comes after the hooks, so delayed calls or routines set up earlier still belong to this
    // behaviour while OnDisable and OnDestroy run.
    w.ForgetOwner(this);
    w.RemoveBehaviour(this);
    calls.clear(); // they capture this behaviour
}

void GameBehaviour::CopyFrom(const Component& source)
{
    Behaviour::CopyFrom(source);
}

void GameBehaviour::DefineCall(std::string name, std::function<void()> call)
{
    if (!call) {
        calls.erase(name);
        return;
    }
    objectCalls.erase(name);
    // The wrapper drops the text argument, so operations with and without one share a single map
    // and a single call path.
    calls[std::move(name)] = [c = std::move(call)](const std::string&) { c(); };
}

void GameBehaviour::DefineCall(std::string name, std::function<void(Object*)> call)
{
    // Done before the test for an empty function, so passing an empty one here removes the name in
    // either form.
    calls.erase(name);
    if (!call) {
        objectCalls.erase(name);
        return;
    }
    objectCalls[std::move(name)] = std::move(call);
}

void GameBehaviour::DefineCall(std::string name, std::function<void(const std::string&)> call)
{
    if (!call) {
        calls.erase(name);
        return;
    }
    objectCalls.erase(name);
    calls[std::move(name)] = std::move(call);
}

bool GameBehaviour::HasCall(std::string_view name) const
{
    std::string key(name);
    return calls.find(key) != calls.end() || objectCalls.find(key) != objectCalls.end();
}

bool GameBehaviour::CallByName(std::string_view name, Object* argument)
{
    auto it = objectCalls.find(std::string(name));
    // Without an object form, the text form is tried with an empty string. The two overloads
    // cannot bounce back and forth, since the text one returns here only after finding the name in
    // objectCalls.
    if (it == objectCalls.end())
        return CallByName(name, std::string());
    if (IsDestroyed())
        return false;
    auto call = it->second; // the call may redefine or remove itself
    Ref<Object> keep(argument);
    try {
        call(argument);
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    } catch (...) {
        EngineLog::LogException("unknown exception in a call by name");
    }
    // True means the operation was found and called, even if it threw and the exception was only
    // logged.
    return true;
}

bool GameBehaviour::CallByName(std::string_view name, const std::string& argument)
{
    auto it = calls.find(std::string(name));
    if (it == calls.end()) {
        auto obj = objectCalls.find(std::string(name));
        if (obj != objectCalls.end())
            return CallByName(name, static_cast<Object*>(nullptr));
        return false;
    }
    if (IsDestroyed())
        return false;
    auto call = it->second; // the call may redefine or remove itself
    try {
        call(argument);
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    } catch (...) {
        EngineLog::LogException("unknown exception in a call by name");
    }
    return true;
}

bool GameBehaviour::Invoke(std::string_view name, float delaySeconds)
{
    return ScheduleCall(name, delaySeconds, 0.0);
}

bool GameBehaviour::InvokeRepeating(std::string_view name, float delaySeconds, float rateSeconds)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(rateSeconds > 0.0f)) {
        EngineLog::LogError("InvokeRepeating: the rate must be greater than 0 ('" +
                            std::string(name) + "')");
        return false;
    }
    return ScheduleCall(name, delaySeconds, rateSeconds);
}

bool GameBehaviour::ScheduleCall(std::string_view name, float delaySeconds, double rateSeconds)
{
    if (IsDestroyed() || isTearingDown() || !scenode()) {
        EngineLog::LogError("Invoke on a destroyed or unattached behaviour: '" +
                            std::string(name) + "'");
        return false;
    }
    // The name is checked when the call is scheduled, so DefineCall has to come before Invoke.
    if (!HasCall(name)) {
        EngineLog::LogError("Invoke: no operation named '" + std::string(name) + "' on '" +
                            this->name() + "'");
        return false;
    }
    World& w = World::Get();
    // Negative and NaN delays become 0. At game time 10, a delay of 1.5 falls due at 11.5 and a
    // delay of -2 at 10.
    double delay = delaySeconds > 0.0f ? delaySeconds : 0.0;
    // A rate of 0 marks a call that runs once; InvokeRepeating refuses that value, so the two
    // kinds cannot be confused. The growing order number tells apart calls due at the same time.
    w.invokes.push_back({this, std::string(name), w.time + delay, rateSeconds, ++w.invokeOrder,
                         false});
    return true;
}

void GameBehaviour::CancelInvoke(std::string_view name)
{
    // Entries are marked and not erased, so the list keeps its size and positions if an operation
    // cancels calls while the list is being walked. IsInvoking skips the marked ones.
    for (auto& e : World::Get().invokes)
        if (e.owner == this && e.name == name)
            e.cancelled = true;
}

void GameBehaviour::CancelInvoke()
{
    for (auto& e : World::Get().invokes)
        if (e.owner == this)
            e.cancelled = true;
}

bool GameBehaviour::IsInvoking(std::string_view name) const
{
    for (const auto& e : World::Get().invokes)
        if (e.owner == this && !e.cancelled && e.name == name)
            return true;
    return false;
}

bool GameBehaviour::IsInvoking() const
{
    for (const auto& e : World::Get().invokes)
        if (e.owner == this && !e.cancelled)
            return true;
    return false;
}

RoutineHandle GameBehaviour::StartRoutine(Routine routine)
{
    Scenode* owner = scenode();
    if (IsDestroyed() || isTearingDown() || !owner || !owner->activeInHierarchy()) {
        EngineLog::LogError("A routine could not be started: the object '" + this->name() +
                            "' is inactive or destroyed");
        return {};
    }
    // An empty routine yields an empty handle without an error log, unlike the inactive case
    // above.
    if (!routine.valid())
        return {};
    auto state = std::make_shared<RoutineState>();
    state->owner = this;
    // Ownership of the coroutine frame passes from `routine` to the shared state. The promise gets
    // only a plain pointer back, so the two do not keep each other alive.
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->current = state->root;
    state->suspendedFrame = World::Get().frameCount;
    // Listed before the first Resume(), because the body runs at once up to its first wait and may
    // call StopAllRoutines(), which finds routines through this list.
    World::Get().routines.push_back(state);
    state->Resume();
    return RoutineHandle(state);
}

void GameBehaviour::StopRoutine(const RoutineHandle& routine)
{
    const auto& state = routine.get();
    // Handles that are empty or belong to another behaviour are ignored.
    if (state && state->owner == this)
        state->Stop();
}

void GameBehaviour::StopAllRoutines()
{
    // Stopping destroys frames whose locals may start or stop routines: walk a snapshot.
    auto snapshot = World::Get().routines;
    // The snapshot shares ownership, so each state outlives its own Stop(). A routine started
    // while this loop runs is not in the snapshot and keeps running.
    for (auto& r : snapshot)
        if (r->owner == this)
            r->Stop();
}

} // namespace stage
