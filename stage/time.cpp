/*
 * Answers time queries from the fields of the current `World` and implements the clocks behind
 * real time. Game time and its delta switch to the fixed-step pair while `inFixedStep` is set.
 * `Publish` copies the same choice into the static values that `Read` returns, so a changed field
 * shows up there only after the next `Publish`. Real time skips the frame fields and asks the
 * world's clock at the call.
 */
#include "stage/time.h"

#include "stage/world.h"

#include <chrono>
#include <cmath>
#include <string>

#include "util/host_error.h"

namespace stage {

double SteadyClock::Now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void VirtualClock::Advance(double seconds)
{
    // Written as a negated test so that NaN returns here too; added once, it would leave the clock
    // at NaN for good.
    if (!(seconds > 0.0))
        return;
    double current = now.load(std::memory_order_relaxed);
    // A failed exchange reloads `current`, so the sum is rebuilt from the newest value and no
    // concurrent advance is lost: 0.5 and 0.25 added at once give 0.75.
    while (!now.compare_exchange_weak(current, current + seconds, std::memory_order_acq_rel)) {
    }
}

float Time::time()
{
    const World& w = World::Get();
    return static_cast<float>(w.inFixedStep ? w.fixedTime : w.time);
}

// Floats from 131072 s (about 36 hours) on are 1/64 s apart, close to a whole 60 Hz frame; the
// double keeps the fraction.
double Time::timeAsDouble()
{
    const World& w = World::Get();
    return w.inFixedStep ? w.fixedTime : w.time;
}

float Time::deltaTime()
{
    const World& w = World::Get();
    return static_cast<float>(w.inFixedStep ? w.fixedDeltaTime : w.deltaTime);
}

void Time::Publish()
{
    const World& w = World::Get();
    published.unscaled = {static_cast<float>(w.unscaledTime), static_cast<float>(w.unscaledDeltaTime)};
    published.scaled = w.inFixedStep ? Now{static_cast<float>(w.fixedTime), static_cast<float>(w.fixedDeltaTime)}
                                     : Now{static_cast<float>(w.time), static_cast<float>(w.deltaTime)};
}

float Time::unscaledTime()
{
    return static_cast<float>(World::Get().unscaledTime);
}

float Time::unscaledDeltaTime()
{
    return static_cast<float>(World::Get().unscaledDeltaTime);
}

float Time::fixedTime()
{
    return static_cast<float>(World::Get().fixedTime);
}

float Time::fixedDeltaTime()
{
    return static_cast<float>(World::Get().fixedDeltaTime);
}

namespace {

// Time settings are finite and within bounds: an infinite scale or a vanishing step would make
// the fixed-step loop endless.
void CheckSetting(const char* name, float value, float lo, float hi)
{
    // NaN compares false with both bounds, so only the `isfinite` test stops it.
    if (!std::isfinite(value) || value < lo || value > hi)
        throw game::HostError(std::string("ArgumentOutOfRangeException: Time.") + name + " must be a finite number in [" +
                              std::to_string(lo) + ", " + std::to_string(hi) + "], not " + std::to_string(value));
}

} // namespace

void Time::SetFixedDeltaTime(float seconds)
{
    CheckSetting("fixedDeltaTime", seconds, MIN_FIXED_DELTA_TIME, MAX_STEP_SECONDS);
    World::Get().fixedDeltaTime = seconds;
}

float Time::maximumDeltaTime()
{
    return static_cast<float>(World::Get().maximumDeltaTime);
}

void Time::SetMaximumDeltaTime(float seconds)
{
    CheckSetting("maximumDeltaTime", seconds, MIN_FIXED_DELTA_TIME, MAX_STEP_SECONDS);
    World::Get().maximumDeltaTime = seconds;
}

float Time::timeScale()
{
    return static_cast<float>(World::Get().timeScale);
}

void Time::SetTimeScale(float scale)
{
    // Negative scales must not reach `CheckSetting`, whose lower bound of 0 would refuse them. So
    // -2 is stored as 0, 100 is stored as it is, and 101 or NaN raises before the write.
    if (std::isnan(scale) || scale > MAX_TIME_SCALE)
        CheckSetting("timeScale", scale, 0.0f, MAX_TIME_SCALE);
    World::Get().timeScale = scale > 0.0f ? scale : 0.0f;
}

int Time::frameCount()
{
    return World::Get().frameCount;
}

bool Time::inFixedTimeStep()
{
    return World::Get().inFixedStep;
}

double Time::realtimeSinceStartupAsDouble()
{
    const World& w = World::Get();
    return w.clock->Now() - w.clockOrigin;
}

float Time::realtimeSinceStartup()
{
    // The origin is subtracted in double first; narrowing a large raw clock reading would already
    // have lost the small differences.
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

} // namespace stage
