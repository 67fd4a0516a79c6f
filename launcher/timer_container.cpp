#include "launcher/timer_container.h"

#include "launcher/root.h"
#include "launcher/timer.h"

namespace game {

TimerContainer root::timerContainer;

TimerContainer::TimerContainer() { timerList.reserve(100); }

TimerContainer::~TimerContainer() = default;

void TimerContainer::Add(Timer* timer)
{
    timer->container = this;
    timerList.emplace_back(timer);
    ++count;
}

void TimerContainer::Update()
{
    if (count <= 0)
        return;
    const std::int32_t now = Timer::NowInMs();
    for (std::int32_t index = count - 1; index >= 0; --index) {
        // A callback may have cleared the list (teardown from inside a timer).
        if (index >= count)
            continue;
        Timer* timer = timerList[static_cast<std::size_t>(index)].Get();
        timer->Update(now);
        if (index < count && timerList[static_cast<std::size_t>(index)].Get() == timer && timer->dead) {
            stage::Ref<Timer> keep = timerList[static_cast<std::size_t>(index)];
            timerList.erase(timerList.begin() + index);
            timer->callback = nullptr;
            timer->intervalCallback = nullptr;
            timer->container = nullptr;
            --count;
        }
    }
}

void TimerContainer::Clear()
{
    // Stop first, then drop: a stopped timer's callbacks may hold the last reference to others.
    std::vector<stage::Ref<Timer>> old;
    old.swap(timerList);
    for (auto& timer : old) {
        timer->Stop();
        timer->container = nullptr;
    }
    count = 0;
    timerList.reserve(100);
}

} // namespace game
