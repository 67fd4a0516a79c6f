#pragma once
// A millisecond countdown with an optional repeat count and an optional, shorter interval call.
// Every timer lives in the application's one TimerContainer (root::timerContainer), which updates
// all timers once per fixed step. Timers run on real time: neither the time scale nor paused game
// time affects them. A timer runs from construction; Stop() marks it dead and the container
// removes it at its next pass.
#include <cstdint>
#include <functional>
#include <string>

#include "stage/object.h"

namespace game {

class TimerContainer;

class Timer : public stage::Object {
    STAGE_OBJECT(Timer, stage::Object)
public:
    using Callback = std::function<void(Timer*)>;

    // Sets the period and loop count and adds the timer to root::timerContainer.
    // Create through stage::MakeRef<Timer>(...): the container holds a reference while listed.
    Timer(std::string name, std::int32_t time, std::uint32_t loop, Callback callback);

    // The timer clock: real time since start-up in milliseconds, rounded to nearest, ties to even.
    static std::int32_t NowInMs();

    void SetIntervalCall(std::int32_t interval, Callback intervalCallback);
    void ResetTimer(std::int32_t time, std::uint32_t loop, Callback callback);
    void Stop();
    // One step; called only by the container.
    void Update(std::int32_t nowInMs);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    bool Dead() const { return dead; }
    void SetDead(bool value) { dead = value; }
    std::int32_t MaxTime() const { return maxTime; }
    void SetMaxTime(std::int32_t value) { maxTime = value; }
    std::int32_t LeftTime() const { return leftTime; }
    void SetLeftTime(std::int32_t value) { leftTime = value; }
    std::int32_t CallCount() const { return callCount; }
    void SetCallCount(std::int32_t value) { callCount = value; }
    std::int32_t CallCountDelta() const { return callCountDelta; }
    void SetCallCountDelta(std::int32_t value) { callCountDelta = value; }
    std::uint32_t Loop() const { return loop; }
    std::int32_t TargetInterval() const { return targetInterval; }
    void SetTargetInterval(std::int32_t value) { targetInterval = value; }

    TimerContainer* Container() const { return container; }
    bool HasCallback() const { return static_cast<bool>(callback); }
    bool HasIntervalCallback() const { return static_cast<bool>(intervalCallback); }

private:
    friend class TimerContainer;

    TimerContainer* container = nullptr; // the list the timer is in, or none
    std::string name;                    // label of the profiler section around the callback
    bool dead = false;
    std::int32_t maxTime = 0;
    std::int32_t leftTime = 0;
    std::int32_t callCount = 0;
    std::int32_t callCountDelta = 0;
    std::uint32_t loop = 0;
    std::int32_t lastUpdateInMs = 0;
    Callback callback;
    std::int32_t targetInterval = 0;
    std::int32_t leftInterval = 0;
    Callback intervalCallback;
};

} // namespace game
