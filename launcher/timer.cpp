#include "launcher/timer.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/profiler.h"
#include "launcher/root.h"
#include "launcher/timer_container.h"
#include "stage/time.h"

namespace game {

Timer::Timer(std::string name_, std::int32_t time, std::uint32_t loop_, Callback callback_)
    : name(std::move(name_)), maxTime(time), leftTime(time), loop(loop_), lastUpdateInMs(NowInMs()),
      callback(std::move(callback_))
{
    root::timerContainer.Add(this);
}

std::int32_t Timer::NowInMs()
{
    // Single-precision product, widened, rounded half to even (the default rounding mode).
    const float ms = stage::Time::realtimeSinceStartup() * 1000.0f;
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(ms)));
}

void Timer::SetIntervalCall(std::int32_t interval, Callback intervalCallback_)
{
    const std::int32_t v = std::max(interval, 0);
    targetInterval = v;
    leftInterval = v;
    intervalCallback = interval > 0 ? std::move(intervalCallback_) : Callback();
}

void Timer::ResetTimer(std::int32_t time, std::uint32_t loop_, Callback callback_)
{
    leftTime = maxTime = time;
    loop = loop_;
    callCount = callCountDelta = 0;
    intervalCallback = nullptr;
    callback = std::move(callback_);
    dead = false;
    lastUpdateInMs = NowInMs();
    if (container == nullptr)
        root::timerContainer.Add(this);
}

void Timer::Stop()
{
    dead = true;
    callback = nullptr;
    intervalCallback = nullptr;
}

void Timer::Update(std::int32_t nowInMs)
{
    const std::int32_t elapsed = nowInMs - lastUpdateInMs;
    lastUpdateInMs = nowInMs;
    if (dead)
        return;

    if (intervalCallback) {
        leftInterval -= elapsed;
        if (leftInterval <= 0) {
            // Truncating remainder: it carries the sign of leftInterval. At most one call per update.
            leftInterval = targetInterval + (targetInterval != 0 ? leftInterval % targetInterval : 0);
            Callback call = intervalCallback; // the callback may stop or reset this timer
            call(this);
        }
    }

    leftTime -= elapsed;
    if (leftTime > 0)
        return;

    callCountDelta = 1;
    if (maxTime > 0)
        callCountDelta = (-leftTime) / maxTime + 1;
    callCount += callCountDelta;

    if (loop != 0 && static_cast<std::int64_t>(callCount) >= static_cast<std::int64_t>(loop)) {
        leftTime = 0;
        dead = true;
    } else if (maxTime <= 0) {
        leftTime = maxTime;
    } else {
        leftTime = maxTime + leftTime % maxTime;
    }

    if (callback) {
        Callback call = callback;
        Profiler::Ins().Push(name);
        call(this);
        Profiler::Ins().Pop();
    }
}

} // namespace game
