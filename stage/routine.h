#pragma once
// Routines: work that waits across frames, written as C++20 coroutines.
//
// A routine is a function returning `stage::Routine` that uses `co_await` on the waits below.
// It is started on a behaviour, which owns it:
//
//   stage::Routine Loader::LoadAll()
//   {
//       co_await stage::NextFrame();                 // resume next frame, after Update
//       co_await stage::WaitSeconds(0.5f);           // game time (scaled by Time::timeScale)
//       co_await stage::WaitRealSeconds(1.0f);       // real time, not scaled
//       co_await stage::WaitUntil([this] { return ready; });
//       co_await LoadOne("a");                       // a nested routine runs to its end first
//       co_await request;                            // a Ref<AsyncOp> (web request, bundle ...)
//       stage::RoutineHandle other = StartRoutine(Other());
//       co_await other;                              // wait for another running routine
//   }
//   ...
//   StartRoutine(LoadAll());
//
// Rules (the usual engine ones):
// - `StartRoutine` runs the routine at once up to its first wait; afterwards the frame loop
//   resumes it after all Updates of the frame whose wait is over (never in the frame it waited).
// - A routine ends when its body returns, when `StopRoutine` / `StopAllRoutines` is called, when
//   its behaviour is destroyed, or when the behaviour's object becomes inactive. Disabling the
//   behaviour alone (`SetEnabled(false)`) does not stop it. Stopping destroys the coroutine frame
//   at once (locals are destroyed; nested routines with it); a routine stopped from inside its
//   own body ends at its next wait.
// - An exception escaping a routine's body is logged with `EngineLog::LogException` and ends that
//   routine; a nested routine's exception propagates to the routine awaiting it first.
// - Capture `this` freely: a routine never outlives its behaviour. Lambdas that are coroutines
//   must not capture (their captures die with the lambda object); pass arguments instead.
// - Results come back through variables the routine writes (a field, a captured reference).
// - `WaitUntil` / `WaitWhile` check their condition at once and then once per frame.
// - GCC 12 destroys a lambda made inside a `co_await` expression twice, so a lambda that
//   captures a handle by value (`co_await WaitUntil([ref] {...})`) releases it twice. Capture only
//   `this` or references there, or build the awaiter in a plain function and await its result.
//   Likewise, pass every argument explicitly to calls made inside a routine: default-argument
//   temporaries in coroutines are miscompiled too.
#include "stage/object.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace stage {

class GameBehaviour;
struct RoutineState;

// Something that completes later (a web request, a bundle load); routines can wait on it.
class AsyncOp : public Object {
    STAGE_OBJECT(AsyncOp, Object)
public:
    // True once the operation has finished, successfully or not.
    virtual bool isDone() const = 0;
    // 0 … 1; 1 when done.
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

// The return type of routine functions. Owns the coroutine until it is started or awaited.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        Routine get_return_object() noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        RoutineState* state = nullptr;           // the running routine this frame belongs to
        std::coroutine_handle<promise_type> parent; // the routine awaiting this one, if nested
        std::exception_ptr error;                // an exception of a nested routine
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() noexcept = default;
    explicit Routine(Handle h) noexcept : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const noexcept { return static_cast<bool>(handle); }
    // Gives the coroutine frame up (to the scheduler).
    Handle Release() noexcept { return std::exchange(handle, {}); }

    // Awaiting a routine inside another runs it nested, to its end (see above).
    struct NestedAwaiter;
    NestedAwaiter operator co_await() && noexcept;

private:
    void Reset() noexcept
    {
        if (handle)
            std::exchange(handle, {}).destroy();
    }
    Handle handle;
};

struct Routine::NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
};
inline Routine::NestedAwaiter Routine::operator co_await() && noexcept
{
    return NestedAwaiter{std::move(*this)};
}

// A started routine, as `StartRoutine` returns it. Empty when the routine could not start.
// Copies refer to the same routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}

    // True while the routine has neither finished nor been stopped.
    bool isRunning() const noexcept;
    bool empty() const noexcept { return !state; }
    const std::shared_ptr<RoutineState>& get() const noexcept { return state; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    std::shared_ptr<RoutineState> state;
};

// -- waits (usable only inside routines)

// What a suspended routine waits for; the frame loop checks it once per frame.
struct RoutineWait {
    enum class Kind { Frames, ScaledTime, RealTime, Condition, Routine, Async };
    Kind kind = Kind::Frames;
    long long untilFrame = 0;     // Frames: resume once Time::frameCount() >= this
    double until = 0;             // ScaledTime / RealTime: resume once the clock reaches this
    std::function<bool()> ready;  // Condition: resume once it returns true
    std::shared_ptr<RoutineState> other; // Routine
    Ref<AsyncOp> op;                     // Async
};

namespace detail {
// Suspends the current routine with `wait`.
void SuspendWith(Routine::Handle h, RoutineWait wait);
struct WaitAwaiter {
    RoutineWait wait;
    bool readyNow = false;
    bool await_ready() const noexcept { return readyNow; }
    void await_suspend(Routine::Handle h) { SuspendWith(h, std::move(wait)); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the next frame.
detail::WaitAwaiter NextFrame();
// Resumes `frames` frames later (at least one).
detail::WaitAwaiter WaitFrames(int frames);
// Resumes once `seconds` of game time (scaled) have passed.
detail::WaitAwaiter WaitSeconds(float seconds);
// Resumes once `seconds` of real time (`Time::realtimeSinceStartup`) have passed.
detail::WaitAwaiter WaitRealSeconds(float seconds);
// Continues once `condition` returns true (checked now, then once per frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
// Continues once `condition` returns false.
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);
// Continues when the other routine has ended: in the same frame when it ends earlier in that
// frame's routine pass, else the next; at once for an empty or finished handle.
detail::WaitAwaiter operator co_await(const RoutineHandle& other);
// Continues when the operation is done (at once for none).
detail::WaitAwaiter operator co_await(const Ref<AsyncOp>& op);
template <typename T>
    requires std::is_base_of_v<AsyncOp, T>
detail::WaitAwaiter operator co_await(const Ref<T>& op)
{
    return operator co_await(Ref<AsyncOp>(op));
}

} // namespace stage
