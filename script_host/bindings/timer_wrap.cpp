// "Game.Timer": a countdown on the timer list; callbacks are script functions.
#include "launcher/timer.h"
#include "script_host/bindings/wraps.h"

namespace game {

// Lets scripts create and control countdowns whose callbacks receive the timer itself.
// Construction already starts the countdown, so no start call is bound; ResetTimer begins again
// with new settings and Stop ends it. Progress is counted in periods, not in callback runs, and
// the read-only values report it.
const ClassDef& TimerWrap::Def()
{
    // One firing can cover several periods. With a time of 1000 and a loop of 3, a firing that
    // comes 2500 ms after the start has passed two periods, so CallCountDelta is 2, CallCount is 2
    // and one period remains before the timer dies. A script callback should thus advance by
    // CallCountDelta instead of by one. The loop count is unsigned, with 0 as the endless case, so
    // there is no negative form for it. The constructor's type list has to keep the order given in
    // Args.
    static const ClassDef def = ClassBinding<Timer>("Game", "Timer")
                                        .Doc("A millisecond countdown on real time, with an optional repeat count and interval call; it runs from construction.")
                                    .Ctor<CtorArgs<std::string, std::int32_t, std::uint32_t, Timer::Callback>>()
                                        .Args("name", "time", "loop", "callback(timer)")
                                    .Getter<&Timer::Name>("Name")
                                        .Doc("Label of the profiler section around the callback.")
                                    .Getter<&Timer::Dead>("Dead")
                                        .Doc("The timer has finished or was stopped.")
                                    .Getter<&Timer::MaxTime>("MaxTime")
                                        .Doc("The period in milliseconds.")
                                    .Getter<&Timer::LeftTime>("LeftTime")
                                        .Doc("Milliseconds until the next firing.")
                                    .Getter<&Timer::CallCount>("CallCount")
                                        .Doc("Periods elapsed since the (re)start.")
                                    .Getter<&Timer::CallCountDelta>("CallCountDelta")
                                        .Doc("Periods elapsed in the last firing (at least 1).")
                                    .Getter<&Timer::Loop>("Loop")
                                        .Doc("Periods after which the timer dies; 0 means never.")
                                    .Getter<&Timer::TargetInterval>("TargetInterval")
                                        .Doc("The interval period in milliseconds.")
                                    .Method<&Timer::SetIntervalCall>("SetIntervalCall")
                                        .Args("interval", "intervalCallback(timer)")
                                        .Doc("Adds a call every `interval` milliseconds between firings (0 or less removes it).")
                                    .Method<&Timer::ResetTimer>("ResetTimer")
                                        .Args("time", "loop", "callback(timer)")
                                        .Doc("Restarts the countdown with a new period, repeat count and callback.")
                                    .Method<&Timer::Stop>("Stop")
                                        .Doc("Marks the timer dead and drops its callbacks.")
                                    .Build();
    return def;
}

} // namespace game
