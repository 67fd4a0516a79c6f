#pragma once
// Game time, real time and the clocks they are read from.
//
// `Time` reports the frame loop's view of time (set by `Player` at the start of each frame):
//   time / deltaTime            game time: scaled by timeScale, deltaTime bounded by
//                               maximumDeltaTime per frame; during FixedUpdate deltaTime is
//                               fixedDeltaTime and time is fixedTime
//   unscaledTime / unscaledDeltaTime   frame time without scale or bound
//   fixedTime / fixedDeltaTime  the fixed-step clock (0.02 s steps by default)
//   frameCount                  frames begun (1 during the first frame)
//   realtimeSinceStartup()      the clock itself, read at the call; timeScale never affects it
// All values are read from a `Clock` the player holds, so tests can run virtual time
// (`Player::UseVirtualClock()`). Main thread, except `realtimeSinceStartup`, which any thread
// may call while the main thread is not replacing the clock (SetClock/UseVirtualClock/Reset are
// start-up and test operations).
#include <atomic>

namespace stage {

// A monotonic source of seconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// The system's steady clock.
class SteadyClock final : public Clock {
public:
    double Now() const override;
};

// A clock that moves only when told to (tests, headless replays).
class VirtualClock final : public Clock {
public:
    double Now() const override { return now.load(std::memory_order_acquire); }
    // Moves the clock forward; negative amounts are ignored.
    void Advance(double seconds);

private:
    std::atomic<double> now{0.0};
};

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    // `time()` and `deltaTime()` (scaled) or `unscaledTime()` and `unscaledDeltaTime()` in one
    // read, for components that take both every frame (thousands of tweens): inline, from the
    // values the frame loop publishes whenever they change.
    struct Now {
        float time;
        float deltaTime;
    };
    static Now Read(bool scaled) { return scaled ? published.scaled : published.unscaled; }
    // Bounds of the time settings; a value outside them (or not finite) raises HostError.
    static constexpr float MIN_FIXED_DELTA_TIME = 0.0001f;
    static constexpr float MAX_STEP_SECONDS = 60.0f;
    static constexpr float MAX_TIME_SCALE = 100.0f;
    // At most this many fixed steps run in one frame; a longer backlog is dropped.
    static constexpr int MAX_FIXED_STEPS_PER_FRAME = 100;
    // Changes the fixed step (seconds, in [MIN_FIXED_DELTA_TIME, MAX_STEP_SECONDS]).
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    // In [MIN_FIXED_DELTA_TIME, MAX_STEP_SECONDS].
    static void SetMaximumDeltaTime(float seconds);
    // 1 is normal speed, 0 stops game time (and fixed steps). Negative values become 0; NaN and
    // values above MAX_TIME_SCALE are refused.
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    // True while the player runs FixedUpdate.
    static bool inFixedTimeStep();
    // Real seconds since the player started (or was reset), from its clock.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Game time as a double, for schedules that must not drift.
    static double timeAsDouble();

    // Copies the frame loop's current clock values into what `Read` returns. The loop calls it
    // after each change of them: the frame's time step, entering and leaving a fixed step, and a
    // reset. Main thread.
    static void Publish();

private:
    struct Published {
        Now scaled;
        Now unscaled;
    };
    // Zero until the first publication (static storage).
    static inline Published published;
};

} // namespace stage
