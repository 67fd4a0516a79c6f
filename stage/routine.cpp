/*
 * Suspends and resumes nested coroutines and builds the waits they suspend on. A wait function
 * fills a RoutineWait and returns it inside an awaiter; if the coroutine does suspend, SuspendWith
 * stores that record in the RoutineState which a started routine shares with its nested ones.
 * Awaiting a nested routine moves `current` to the child's frame, and the child's end moves it
 * back to the parent. Both switches happen by returning the next handle from await_suspend.
 */
#include "stage/routine.h"

#include "stage/engine_log.h"
#include "stage/world.h"

namespace stage {

Routine Routine::promise_type::get_return_object() noexcept
{
    return Routine(Handle::from_promise(*this));
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept
{
    promise_type& p = h.promise();
    if (p.parent) {
        // A nested routine ended: continue the routine that awaited it.
        if (p.state)
            p.state->current = p.parent;
        return p.parent;
    }
    if (p.state)
        p.state->finished = true;
    // With no parent to continue, control goes back to whoever resumed the routine. The frame
    // stays suspended at its end until its handle is destroyed.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept
{
    if (parent) {
        error = std::current_exception(); // rethrown in the awaiting routine
        return;
    }
    // Rethrowing the exception in flight recovers its type, so a std::exception is logged with its
    // own details.
    try {
        throw;
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    } catch (...) {
        EngineLog::LogException("unknown exception in a routine");
    }
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept
{
    Handle h = child.handle;
    h.promise().parent = parent;
    h.promise().state = parent.promise().state;
    if (h.promise().state)
        h.promise().state->current = h;
    return h; // run the nested routine now, up to its first wait
}

void Routine::NestedAwaiter::await_resume()
{
    if (child.handle && child.handle.promise().error)
        std::rethrow_exception(child.handle.promise().error);
}

bool RoutineHandle::isRunning() const noexcept
{
    return state && !state->finished;
}

namespace detail {

void SuspendWith(Routine::Handle h, RoutineWait wait)
{
    RoutineState* state = h.promise().state;
    if (!state)
        return;
    state->wait = std::move(wait);
    state->suspendedFrame = World::Get().frameCount;
}

} // namespace detail

detail::WaitAwaiter NextFrame()
{
    return WaitFrames(1);
}

detail::WaitAwaiter WaitFrames(int frames)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::Frames;
    // In frame 10, WaitFrames(0) and WaitFrames(1) both give 11 and WaitFrames(3) gives 13.
    w.untilFrame = static_cast<long long>(World::Get().frameCount) + (frames < 1 ? 1 : frames);
    return {std::move(w), false};
}

detail::WaitAwaiter WaitSeconds(float seconds)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::ScaledTime;
    w.until = World::Get().time + seconds;
    return {std::move(w), false};
}

detail::WaitAwaiter WaitRealSeconds(float seconds)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealTime;
    w.until = Time::realtimeSinceStartupAsDouble() + seconds;
    return {std::move(w), false};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition)
{
    // An empty condition counts as met: the awaiter is ready at once, so the empty function is not
    // called.
    bool now = !condition || condition();
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    w.ready = std::move(condition);
    return {std::move(w), now};
}

detail::WaitAwaiter WaitWhile(std::function<bool()> condition)
{
    // Wrapped in the lambda below, an empty function would look like a real condition and throw
    // when called.
    if (!condition)
        return WaitUntil({});
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

detail::WaitAwaiter operator co_await(const RoutineHandle& other)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::Routine;
    w.other = other.get();
    bool now = !other.isRunning();
    return {std::move(w), now};
}

detail::WaitAwaiter operator co_await(const Ref<AsyncOp>& op)
{
    RoutineWait w;
    w.kind = RoutineWait::Kind::Async;
    w.op = op;
    // The none test comes first because it guards the isDone() call.
    bool now = IsNone(op.Get()) || op->isDone();
    return {std::move(w), now};
}

} // namespace stage
