#include "stage/time.h"

#include "stage/world.h"

#include <chrono>

namespace stage {

double SteadyClock::Now() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void VirtualClock::Advance(double seconds)
{
    if (!(seconds > 0.0))
        return;
    double current = now.load(std::memory_order_relaxed);
    while (!now.compare_exchange_weak(current, current + seconds, std::memory_order_acq_rel)) {
    }
}

float Time::time()
{
    const World& w = World::Get();
    return static_cast<float>(w.inFixedStep ? w.fixedTime : w.time);
}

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

void Time::SetFixedDeltaTime(float seconds)
{
    if (seconds > 0.0f)
        World::Get().fixedDeltaTime = seconds;
}

float Time::maximumDeltaTime()
{
    return static_cast<float>(World::Get().maximumDeltaTime);
}

void Time::SetMaximumDeltaTime(float seconds)
{
    if (seconds > 0.0f)
        World::Get().maximumDeltaTime = seconds;
}

float Time::timeScale()
{
    return static_cast<float>(World::Get().timeScale);
}

void Time::SetTimeScale(float scale)
{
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
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

} // namespace stage
