#include "launcher/timer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "diagnostics/profiler.h"
#include "launcher/root.h"
#include "launcher/timer_container.h"
#include "stage/time.h"

namespace game {
namespace {

// The countdown's fields are 32-bit, but the arithmetic on them is done 64 bits wide so that
// no step can overflow, whatever the periods and clock values (a period of −2^31 included):
//   - the clock and the elapsed time between two readings wrap modulo 2^32, so a difference of
//     readings stays right when the millisecond clock passes 2^31 (after about 24.8 days);
//   - a countdown is tested on its exact value and stored clamped to 32 bits, so a timer with a
//     very negative period keeps firing at every update instead of wrapping to a huge positive
//     wait;
//   - counts clamp at the 32-bit limits instead of wrapping negative.
// Sanitizer and optimised builds therefore compute the same values.
std::int32_t Wrap32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Truncating remainder (the sign of `a`), 0 for a divisor of 0.
std::int64_t Rem(std::int64_t a, std::int64_t b) { return b == 0 ? 0 : a % b; }

} // namespace

Timer::Timer(std::string name_, std::int32_t time, std::uint32_t loop_, Callback callback_)
    : name(std::move(name_)), maxTime(time), leftTime(time), loop(loop_), lastUpdateInMs(NowInMs()),
      callback(std::move(callback_))
{
    root::timerContainer.Add(this);
}

std::int32_t Timer::NowInMs()
{
    // Single-precision product, widened, rounded half to even (the default rounding mode).
    // Past 2^31 ms the reading wraps modulo 2^32 (see Wrap32); not-a-number reads as 0.
    const float ms = stage::Time::realtimeSinceStartup() * 1000.0f;
    const double rounded = std::nearbyint(static_cast<double>(ms));
    if (!std::isfinite(rounded))
        return 0;
    return Wrap32(static_cast<std::int64_t>(std::fmod(rounded, 4294967296.0)));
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
    const std::int32_t elapsed = Wrap32(static_cast<std::int64_t>(nowInMs) - lastUpdateInMs);
    lastUpdateInMs = nowInMs;
    if (dead)
        return;

    if (intervalCallback) {
        const std::int64_t left = static_cast<std::int64_t>(leftInterval) - elapsed;
        leftInterval = Clamp32(left);
        if (left <= 0) {
            // Truncating remainder: it carries the sign of leftInterval. At most one call per update.
            leftInterval = Clamp32(targetInterval + Rem(left, targetInterval));
            Callback call = intervalCallback; // the callback may stop or reset this timer
            call(this);
        }
    }

    const std::int64_t left = static_cast<std::int64_t>(leftTime) - elapsed;
    leftTime = Clamp32(left);
    if (left > 0)
        return;

    std::int64_t delta = 1;
    if (maxTime > 0)
        delta = -left / maxTime + 1;
    callCountDelta = Clamp32(delta);
    callCount = Clamp32(static_cast<std::int64_t>(callCount) + callCountDelta);

    if (loop != 0 && static_cast<std::int64_t>(callCount) >= static_cast<std::int64_t>(loop)) {
        leftTime = 0;
        dead = true;
    } else if (maxTime <= 0) {
        leftTime = maxTime;
    } else {
        leftTime = Clamp32(maxTime + Rem(left, maxTime));
    }

    if (callback) {
        Callback call = callback;
        Profiler::Ins().Push(name);
        call(this);
        Profiler::Ins().Pop();
    }
}

} // namespace game
