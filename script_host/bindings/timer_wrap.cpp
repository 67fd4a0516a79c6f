// "Game.Timer": a countdown on the timer list; callbacks are script functions.
#include "launcher/timer.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& TimerWrap::Def()
{
    static const ClassDef def = ClassBinding<Timer>("Game", "Timer")
                                    .Ctor<CtorArgs<std::string, std::int32_t, std::uint32_t, Timer::Callback>>().Args("name", "time", "loop", "callback(timer)")
                                    .Getter<&Timer::Name>("Name")
                                    .Getter<&Timer::Dead>("Dead")
                                    .Getter<&Timer::MaxTime>("MaxTime")
                                    .Getter<&Timer::LeftTime>("LeftTime")
                                    .Getter<&Timer::CallCount>("CallCount")
                                    .Getter<&Timer::CallCountDelta>("CallCountDelta")
                                    .Getter<&Timer::Loop>("Loop")
                                    .Getter<&Timer::TargetInterval>("TargetInterval")
                                    .Method<&Timer::SetIntervalCall>("SetIntervalCall").Args("interval", "intervalCallback(timer)")
                                    .Method<&Timer::ResetTimer>("ResetTimer").Args("time", "loop", "callback(timer)")
                                    .Method<&Timer::Stop>("Stop")
                                    .Build();
    return def;
}

} // namespace game
