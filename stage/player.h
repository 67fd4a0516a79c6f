#pragma once
// The frame loop.
//
// One frame (`Frame(delta)` or `RunFrame()`), in order:
//   1. time: frameCount + 1; unscaled time advances by the frame's real delta; game time by
//      min(delta, maximumDeltaTime) * timeScale
//   2. input: the input backend is polled for this frame
//   3. Start of every behaviour enabled since the last frame
//   4. fixed steps: FixedUpdate while fixedTime + fixedDeltaTime <= time (the bounded game-time
//      advance bounds the catch-up)
//   5. Update
//   6. routines whose wait is over
//   7. delayed calls (Invoke) that fell due
//   8. LateUpdate
//   9. end of frame: deferred destroys (`stage::Destroy`), then a pending scene load
// Objects and behaviours may be created and destroyed from any callback; changes to the lists
// being walked take effect safely (a behaviour destroyed during Update gets no later calls).
//
// The engine's state (scene, behaviours, time, settings) is process-wide and main-thread only;
// `Reset()` returns it to a fresh start for tests.
#include "stage/time.h"

#include <cstdint>
#include <memory>

namespace stage {

class Player {
public:
    // Runs one frame of `unscaledDeltaSeconds` real time. With a virtual clock installed the
    // clock is advanced by the same amount first.
    static void Frame(float unscaledDeltaSeconds);
    // Runs one frame whose delta is the clock's advance since the previous frame.
    static void RunFrame();

    // The clock time is read from (a steady clock unless changed). Real time continues from
    // its current value across a change.
    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& clock();
    // Installs a new virtual clock and returns it; real time restarts at 0 (tests start here).
    static VirtualClock& UseVirtualClock();

    // Broadcasts OnApplicationPause / OnApplicationFocus when the state changes.
    static void SetPaused(bool paused);
    static bool isPaused();
    static void SetFocus(bool focused);
    static bool hasFocus();

    // Broadcasts OnApplicationQuit, then destroys every object; isPlaying turns false.
    static void Shutdown();
    // Destroys every object at once (teardown hooks run) and resets time, clock (steady),
    // pause/focus, scenes, input, application and screen settings. For tests and restarts.
    static void Reset();

    // True while a frame runs.
    static bool inFrame();
    // Counts the calls of Reset. Caches keyed by the frame number key by this too: frame
    // numbers start again after a reset, and what a cache points at is gone.
    static std::uint64_t generation();
    // Number of live behaviours the loop knows (for diagnostics).
    static std::size_t behaviourCount();
};

} // namespace stage
