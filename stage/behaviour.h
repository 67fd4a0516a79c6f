#pragma once
// Behaviours: components that can be switched on and off, and the base of every component with
// life-cycle hooks.
//
// Life cycle of a `GameBehaviour`, in order:
//   Awake        once, when added to an active object (or when its object first becomes active)
//   OnEnable     each time it becomes enabled on an active object (right after Awake the first time)
//   Start        once, at the beginning of the first frame after it was enabled (before any
//                FixedUpdate/Update of that frame); added during a frame, it starts the next frame
//   FixedUpdate  each fixed step (Time::fixedDeltaTime), before Update
//   Update       each frame
//   LateUpdate   each frame, after every Update and the routines
//   OnDisable    each time it becomes disabled or its object inactive, and before OnDestroy
//   OnDestroy    once, when destroyed (only if it had its Awake)
// OnApplicationPause(bool) / OnApplicationFocus(bool) / OnApplicationQuit are broadcast by the
// `Player` to enabled behaviours of active objects. Per-frame hooks run only while the behaviour is
// enabled and its object active. The frame loop calls only the per-frame and application hooks
// a class overrides (found at compile time), so an empty hook costs nothing; do not call a base
// class's empty hook from an override.
//
// Calls by name: a behaviour registers operations under names (`DefineCall`) in its constructor
// or Awake; `Invoke`, `InvokeRepeating` and `Scenode::SendMessage` reach them by name. Delayed
// calls use game time (scaled), run after the routines of the frame they fall due in, keep
// running while the behaviour is disabled or its object inactive, and are cancelled when it is
// destroyed.
//
// Everything here is main-thread only.
#include "stage/component.h"
#include "stage/routine.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace stage {

class Behaviour : public Component {
    STAGE_OBJECT(Behaviour, Component)
public:
    bool enabled() const noexcept { return isEnabled; }
    // Enables or disables; on an active object this runs OnEnable / OnDisable.
    void SetEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const noexcept { return activeAndEnabled; }

    void CopyFrom(const Component& source) override;

protected:
    Behaviour() = default;
    // Called when `isActiveAndEnabled()` turns true / false (the engine's hook point).
    virtual void OnBecameActive() {}
    virtual void OnBecameInactive() {}

    void OnHierarchyChanged() override;
    void OnDetaching() override;

private:
    friend class Scenode;
    friend struct World;
    // Recomputes the active-and-enabled state from the flags and runs the transition hooks.
    void RefreshActive();

    bool isEnabled = true;
    bool activeAndEnabled = false;
};

class GameBehaviour : public Behaviour {
    STAGE_OBJECT(GameBehaviour, Behaviour)
public:
    // -- life-cycle hooks (public so the frame loop can tell overridden ones apart)
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}

    // -- calls by name
    // Registers (or replaces) the operation called `name`.
    void DefineCall(std::string name, std::function<void()> call);
    // An operation taking the message argument of `SendMessage`.
    void DefineCall(std::string name, std::function<void(const std::string&)> call);
    // A member operation: DefineCall("OnStart", &Boot::OnStart).
    template <typename T>
        requires std::is_base_of_v<GameBehaviour, T>
    void DefineCall(std::string name, void (T::*member)())
    {
        T* self = static_cast<T*>(this);
        DefineCall(std::move(name), std::function<void()>([self, member] { (self->*member)(); }));
    }
    // An operation taking an object argument (`Scenode::SendMessage` with an object, e.g. the
    // finished tween); the argument may be nullptr. Shares the name space of the other forms:
    // defining one form replaces the other.
    void DefineCall(std::string name, std::function<void(Object*)> call);
    bool HasCall(std::string_view name) const;
    // Calls the named operation now; false when there is none.
    bool CallByName(std::string_view name, const std::string& argument = {});
    // Calls the named operation with an object argument: the object form gets `argument`, the
    // other forms run as without one. False when there is none.
    bool CallByName(std::string_view name, Object* argument);

    // Calls `name` once after `delaySeconds` of game time. Returns false (with an error log)
    // when no operation of that name is registered or the behaviour is destroyed or not attached.
    bool Invoke(std::string_view name, float delaySeconds);
    // Calls `name` after `delaySeconds`, then every `rateSeconds` (must be > 0).
    bool InvokeRepeating(std::string_view name, float delaySeconds, float rateSeconds);
    // Cancels every pending call of `name` on this behaviour, or all of them.
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // -- routines (see routine.h)
    // Starts `routine`, running it now up to its first wait. Returns an empty handle (with an
    // error log) when the behaviour is destroyed or its object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();

    void CopyFrom(const Component& source) override;

protected:
    GameBehaviour();
    ~GameBehaviour() override;

    void OnBecameActive() override;
    void OnBecameInactive() override;
    void OnAttached() override;
    void OnDetaching() override;
    void OnHierarchyChanged() override;

private:
    friend struct World;
    bool ScheduleCall(std::string_view name, float delaySeconds, double rateSeconds);

    std::unordered_map<std::string, std::function<void(const std::string&)>> calls;
    // Operations of the object form; a name is in at most one of the two maps.
    std::unordered_map<std::string, std::function<void(Object*)>> objectCalls;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    // Places in the frame loop's lists (World), or NO_SLOT.
    static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);
    std::size_t allSlot = NO_SLOT;
    std::size_t updateSlot = NO_SLOT;
    std::size_t lateUpdateSlot = NO_SLOT;
    std::size_t fixedUpdateSlot = NO_SLOT;
};

} // namespace stage
