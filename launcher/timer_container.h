#pragma once
// The list of running timers, updated once per fixed step. The pass walks backwards over the
// timers that existed when it began, so a timer created inside a callback is first updated in the
// next pass. The pass allocates nothing and reads the clock once.
#include <cstdint>
#include <vector>

#include "stage/object.h"

namespace game {

class Timer;

class TimerContainer {
public:
    TimerContainer();
    virtual ~TimerContainer();
    TimerContainer(const TimerContainer&) = delete;
    TimerContainer& operator=(const TimerContainer&) = delete;

    // Appends the timer; adding the same timer twice lists it twice.
    void Add(Timer* timer);
    virtual void Update();
    // Stops every listed timer and empties the list.
    void Clear();

    std::int32_t Count() const { return count; }
    Timer* At(std::int32_t index) const { return timerList[static_cast<std::size_t>(index)].Get(); }

private:
    std::vector<stage::Ref<Timer>> timerList;
    std::int32_t count = 0; // kept equal to timerList.size()
};

} // namespace game
