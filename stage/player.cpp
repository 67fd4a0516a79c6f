/*
 * Drives the process-wide World one frame at a time. Frame takes its delta from the caller and
 * RunFrame takes it from the clock; both note the clock reading in lastFrameClock and hand over to
 * RunFrameOf, which settles time before running the frame's callbacks. The inFrame flag stops
 * frames from nesting and keeps Shutdown and Reset, which clear the lists a frame works on, from
 * running inside one. Code that swaps the clock must set clock, virtualClock, clockOrigin and
 * lastFrameClock together.
 */
#include "stage/player.h"

#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/scene_manager.h"
#include "stage/stored_settings.h"
#include "stage/ui/pointer_events.h"
#include "stage/world.h"

#include <algorithm>

namespace stage {

namespace {

void RunFrameOf(double unscaledDelta)
{
    World& w = World::Get();
    if (w.inFrame) {
        EngineLog::LogError("A frame cannot start inside another frame");
        return;
    }
    w.inFrame = true;
    // The negated test also catches NaN, so a bad delta gives a frame of zero length.
    if (!(unscaledDelta > 0.0))
        unscaledDelta = 0.0;

    // 1. time
    ++w.frameCount;
    w.unscaledDeltaTime = unscaledDelta;
    w.unscaledTime += unscaledDelta;
    // The limit applies before the scale, and to game time only: a delta of 1 with limit 0.3333
    // and timeScale 2 adds 0.6666 to time but 1 to unscaledTime.
    w.deltaTime = std::min(unscaledDelta, w.maximumDeltaTime) * w.timeScale;
    w.time += w.deltaTime;
    Time::Publish();

    // 2. input
    Input::Update(w.frameCount);
    // 3. Start
    w.StartPending();
    // 4. fixed steps
    w.RunFixedSteps();
    // pointer events (from this frame's input, to started components)
    EventSystem::current().Process();
    // 5. Update
    w.RunUpdate<&GameBehaviour::Update>(w.update);
    // 6. routines
    w.RunRoutines();
    // 7. delayed calls
    w.RunInvokes();
    // 8. LateUpdate
    w.RunUpdate<&GameBehaviour::LateUpdate>(w.lateUpdate);
    // 9. end of frame
    w.RunDestroyQueue();
    SceneManager::ProcessPendingLoad();

    w.Compact();
    w.graveyard.clear();
    w.inFrame = false;
}

} // namespace

void Player::Frame(float unscaledDeltaSeconds)
{
    World& w = World::Get();
    double delta = unscaledDeltaSeconds > 0.0f ? unscaledDeltaSeconds : 0.0;
    // Checked here as well as in RunFrameOf, because a refused frame must not advance the virtual
    // clock.
    if (w.inFrame) {
        EngineLog::LogError("A frame cannot start inside another frame");
        return;
    }
    if (w.virtualClock)
        w.virtualClock->Advance(delta);
    // Read after the advance, so a later RunFrame does not count this delta again.
    w.lastFrameClock = w.clock->Now();
    RunFrameOf(delta);
}

void Player::RunFrame()
{
    World& w = World::Get();
    if (w.inFrame) {
        EngineLog::LogError("A frame cannot start inside another frame");
        return;
    }
    // One reading ends this frame's span and starts the next, so no time is lost between them.
    double now = w.clock->Now();
    double delta = now - w.lastFrameClock;
    w.lastFrameClock = now;
    RunFrameOf(delta);
}

void Player::SetClock(std::shared_ptr<Clock> clock)
{
    if (!clock)
        clock = std::make_shared<SteadyClock>();
    World& w = World::Get();
    // Both spans are measured on the old clock and laid off behind the new one's reading. With old
    // reading 12, origin 2 and last frame 11.5, a new clock at 100 gets origin 90 and last frame
    // 99.5.
    double real = w.clock->Now() - w.clockOrigin;
    double sinceFrame = w.clock->Now() - w.lastFrameClock;
    // Null for any other kind of clock, which Frame then leaves alone.
    w.virtualClock = dynamic_cast<VirtualClock*>(clock.get());
    w.clock = std::move(clock);
    w.clockOrigin = w.clock->Now() - real;
    w.lastFrameClock = w.clock->Now() - sinceFrame;
}

Clock& Player::clock()
{
    return *World::Get().clock;
}

VirtualClock& Player::UseVirtualClock()
{
    auto clock = std::make_shared<VirtualClock>();
    VirtualClock& ref = *clock;
    World& w = World::Get();
    w.virtualClock = clock.get();
    w.clock = std::move(clock);
    w.clockOrigin = 0;
    w.lastFrameClock = 0;
    return ref;
}

void Player::SetPaused(bool paused)
{
    World& w = World::Get();
    if (w.paused == paused)
        return;
    // Set before the broadcast, so hooks that ask isPaused see the new state.
    w.paused = paused;
    w.Broadcast(HOOK_APPLICATION_PAUSE, [paused](GameBehaviour& b) { b.OnApplicationPause(paused); });
}

bool Player::isPaused()
{
    return World::Get().paused;
}

void Player::SetFocus(bool focused)
{
    World& w = World::Get();
    if (w.focused == focused)
        return;
    w.focused = focused;
    w.Broadcast(HOOK_APPLICATION_FOCUS, [focused](GameBehaviour& b) { b.OnApplicationFocus(focused); });
}

bool Player::hasFocus()
{
    return World::Get().focused;
}

void Player::Shutdown()
{
    World& w = World::Get();
    if (w.inFrame) {
        EngineLog::LogError("Player::Shutdown cannot run inside a frame");
        return;
    }
    w.Broadcast(HOOK_APPLICATION_QUIT, [](GameBehaviour& b) { b.OnApplicationQuit(); });
    w.DestroyRoots(false);
    // Cleared after the destroy, so that entries added during teardown go too.
    w.invokes.clear();
    w.routines.clear();
    w.destroyQueue.clear();
    w.Compact();
    w.graveyard.clear();
    Application::SetPlaying(false);
}

void Player::Reset()
{
    World& w = World::Get();
    if (w.inFrame) {
        EngineLog::LogError("Player::Reset cannot run inside a frame");
        return;
    }
    w.DestroyRoots(false);
    w.invokes.clear();
    w.routines.clear();
    w.destroyQueue.clear();
    w.pendingStart.clear();
    w.Compact();
    w.graveyard.clear();
    w.time = w.deltaTime = w.unscaledTime = w.unscaledDeltaTime = 0;
    w.fixedTime = 0;
    w.fixedDeltaTime = 0.02;
    w.maximumDeltaTime = 0.3333;
    w.timeScale = 1;
    w.frameCount = 0;
    // Counts on instead of restarting: a cache filled in frame 5 before the reset would otherwise
    // match frame 5 after it.
    ++w.generation;
    w.inFixedStep = false;
    Time::Publish();
    w.paused = false;
    w.focused = true;
    w.invokeOrder = 0;
    w.clock = std::make_shared<SteadyClock>();
    w.virtualClock = nullptr;
    w.clockOrigin = w.clock->Now();
    w.lastFrameClock = w.clockOrigin;
    SceneManager::Reset();
    Input::Reset();
    EventSystem::current().Reset();
    Application::Reset();
    Screen::Reset();
    StoredSettings::Unload();
}

std::uint64_t Player::generation()
{
    return World::Get().generation;
}

bool Player::inFrame()
{
    return World::Get().inFrame;
}

std::size_t Player::behaviourCount()
{
    std::size_t n = 0;
    // The list can contain null slots, which add 0.
    for (GameBehaviour* b : World::Get().all)
        n += b != nullptr;
    return n;
}

} // namespace stage
