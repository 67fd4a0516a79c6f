#include "launcher/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "launcher/root.h"
#include "stage/player.h"
#include "stage/time.h"

namespace game {
namespace {

using stage::MakeRef;
using stage::Ref;

// Runs the timer list on a virtual clock, one container pass per Step.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::Player::Reset();
        clock = &stage::Player::UseVirtualClock();
        root::timerContainer.Clear();
    }
    void TearDown() override
    {
        root::timerContainer.Clear();
        stage::Player::Reset();
    }

    void Step(double ms)
    {
        clock->Advance(ms / 1000.0);
        root::timerContainer.Update();
    }

    stage::VirtualClock* clock = nullptr;
};

TEST_F(TimerTest, OverrunFiresOnceWithEveryElapsedPeriodCounted)
{
    int calls = 0;
    auto t = MakeRef<Timer>("t", 30, 0, [&](Timer* timer) {
        ++calls;
        EXPECT_EQ(timer->CallCountDelta(), 3);
    });
    Step(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->CallCount(), 3);
    EXPECT_EQ(t->LeftTime(), 20); // 30 + (-70 rem 30)
    EXPECT_FALSE(t->Dead());
}

TEST_F(TimerTest, NonPositivePeriodFiresEveryPassKeepingItsPeriod)
{
    for (int period : {0, -5}) {
        int calls = 0;
        auto t = MakeRef<Timer>("zero", period, 0, [&](Timer* timer) {
            ++calls;
            EXPECT_EQ(timer->CallCountDelta(), 1);
        });
        Step(16);
        Step(16);
        EXPECT_EQ(calls, 2) << period;
        EXPECT_EQ(t->LeftTime(), period);
        t->Stop();
        Step(1);
    }
}

TEST_F(TimerTest, CountedTimerDiesOnItsLastFiringAndLeavesTheList)
{
    bool sawDead = false;
    int calls = 0;
    auto t = MakeRef<Timer>("once", 10, 1, [&](Timer* timer) {
        ++calls;
        sawDead = timer->Dead();
    });
    EXPECT_EQ(root::timerContainer.Count(), 1);
    Step(15);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sawDead);
    EXPECT_EQ(t->LeftTime(), 0);
    EXPECT_EQ(root::timerContainer.Count(), 0);
    EXPECT_EQ(t->Container(), nullptr);
    EXPECT_FALSE(t->HasCallback());
    Step(15);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, IntervalCallRunsAtMostOncePerPassAndKeepsItsPhase)
{
    int intervals = 0;
    auto t = MakeRef<Timer>("i", 1000, 0, nullptr);
    t->SetIntervalCall(30, [&](Timer*) { ++intervals; });
    Step(100); // -70: one call, then 30 + (-70 rem 30) = 20
    EXPECT_EQ(intervals, 1);
    Step(19);
    EXPECT_EQ(intervals, 1);
    Step(1);
    EXPECT_EQ(intervals, 2);

    for (int off : {0, -3}) {
        t->SetIntervalCall(off, [&](Timer*) { ++intervals; });
        EXPECT_FALSE(t->HasIntervalCallback());
        EXPECT_EQ(t->TargetInterval(), 0);
    }
}

TEST_F(TimerTest, StopInsideCallbackRemovesTheTimerInTheSamePass)
{
    int calls = 0;
    auto t = MakeRef<Timer>("s", 10, 0, [&](Timer* timer) {
        ++calls;
        timer->Stop();
    });
    Step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(root::timerContainer.Count(), 0);
}

TEST_F(TimerTest, ResetOnLastFiringKeepsTheTimerListed)
{
    int calls = 0;
    Ref<Timer> t = MakeRef<Timer>("r", 10, 1, nullptr);
    Timer::Callback again = [&](Timer* timer) {
        ++calls;
        if (calls == 1)
            timer->ResetTimer(10, 1, again);
    };
    t->ResetTimer(10, 1, again);
    Step(10);
    EXPECT_EQ(root::timerContainer.Count(), 1);
    EXPECT_FALSE(t->Dead());
    Step(10);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(root::timerContainer.Count(), 0);

    // After it left the list, ResetTimer puts it back and runs it again.
    t->ResetTimer(5, 1, [&](Timer*) { ++calls; });
    EXPECT_EQ(root::timerContainer.Count(), 1);
    Step(5);
    EXPECT_EQ(calls, 3);
}

TEST_F(TimerTest, TimerCreatedInCallbackStartsInTheNextPassFromItsConstruction)
{
    std::vector<Ref<Timer>> made;
    int innerCalls = 0;
    auto outer = MakeRef<Timer>("outer", 10, 1, [&](Timer*) {
        made.push_back(MakeRef<Timer>("inner", 5, 1, [&](Timer*) { ++innerCalls; }));
    });
    Step(50); // outer fires, inner is created but not updated in this pass
    EXPECT_EQ(innerCalls, 0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->LeftTime(), 5);
    Step(5);
    EXPECT_EQ(innerCalls, 1);
}

TEST_F(TimerTest, RealTimeIgnoresTimeScale)
{
    int calls = 0;
    auto t = MakeRef<Timer>("real", 20, 0, [&](Timer*) { ++calls; });
    stage::Time::SetTimeScale(0);
    Step(25);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, ClockRoundsHalfToEven)
{
    // 0.0025 s and 0.0035 s are not exact in binary; 1/1024 s steps are.
    clock->Advance(0.5 / 1000.0 * 1.0); // 0.5 ms
    const int a = Timer::NowInMs();
    EXPECT_EQ(a, 0);
    clock->Advance(1.0 / 1000.0); // 1.5 ms
    EXPECT_EQ(Timer::NowInMs(), 2);
}

TEST_F(TimerTest, ClearStopsEveryTimer)
{
    auto a = MakeRef<Timer>("a", 10, 0, [](Timer*) {});
    auto b = MakeRef<Timer>("b", 10, 0, [](Timer*) {});
    root::timerContainer.Clear();
    EXPECT_EQ(root::timerContainer.Count(), 0);
    EXPECT_TRUE(a->Dead());
    EXPECT_FALSE(b->HasCallback());
    EXPECT_EQ(a->Container(), nullptr);
}

// Periods and countdowns at the ends of the 32-bit range: the arithmetic must not overflow (the
// sanitizer build aborts on signed overflow), and the results follow the countdown rules.
TEST_F(TimerTest, ExtremePeriodsAndCountdownsKeepTheRulesWithoutOverflow)
{
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::int32_t period;
        std::int32_t leftTime; // written before the pass
        int calls;             // firings in one 16 ms pass
        std::int32_t delta, callCount, leftAfter;
    } const cases[] = {
        // A non-positive period fires at every update and keeps its period as LeftTime.
        {"period -2^31", MIN, MIN, 1, 1, 1, MIN},
        {"period -2^31 + 1", MIN + 1, MIN + 1, 1, 1, 1, MIN + 1},
        // An overrun of more than 2^31 periods counts as many as a 32-bit count holds.
        {"period 1, countdown near -2^31", 1, MIN + 5, 1, MAX, MAX, 1},
        {"period 2^31 - 1, overrun by 16", MAX, 0, 1, 1, 1, MAX - 16},
        {"period 2^31 - 1, not due", MAX, MAX, 0, 0, 0, MAX - 16},
    };
    for (const Case& c : cases) {
        int calls = 0;
        auto t = MakeRef<Timer>(c.what, c.period, 0, [&](Timer*) { ++calls; });
        t->SetLeftTime(c.leftTime);
        Step(16);
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(t->CallCountDelta(), c.delta) << c.what;
        EXPECT_EQ(t->CallCount(), c.callCount) << c.what;
        EXPECT_EQ(t->LeftTime(), c.leftAfter) << c.what;
        if (c.calls == 1 && c.callCount == MAX) {
            Step(16); // a count already at its limit stays there
            EXPECT_EQ(t->CallCount(), MAX) << c.what;
        }
        t->Stop();
        Step(1);
    }
}

TEST_F(TimerTest, IntervalAtTheEndsOfTheRangeDoesNotOverflow)
{
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    int intervals = 0;
    auto t = MakeRef<Timer>("interval", 1000000, 0, [](Timer*) {});
    t->SetIntervalCall(5, [&](Timer*) { ++intervals; });
    t->SetTargetInterval(MIN); // host code may write any interval
    Step(16);                  // 5 - 16 = -11; -2^31 + (-11 rem -2^31) is clamped
    EXPECT_EQ(intervals, 1);
    t->SetTargetInterval(-1);
    Step(16); // a remainder by -1, which overflows in 32 bits
    EXPECT_EQ(intervals, 2);
    t->Stop();
    Step(1);
}

TEST_F(TimerTest, ClockPastTwoToThe31MillisecondsWrapsAndElapsedTimeStaysRight)
{
    // 3,000,000 s = 3e9 ms, exact in single precision; it wraps to 3e9 - 2^32.
    clock->Advance(3000000.0);
    EXPECT_EQ(Timer::NowInMs(), static_cast<std::int32_t>(3000000000LL - 4294967296LL));

    stage::Player::Reset();
    clock = &stage::Player::UseVirtualClock();
    clock->Advance(2147000.0); // 2,147,000,000 ms, just below 2^31
    int calls = 0;
    auto t = MakeRef<Timer>("wrap", 1000, 0, [&](Timer*) { ++calls; });
    const std::int32_t before = Timer::NowInMs();
    Step(1000000.0); // the reading passes 2^31 and wraps negative
    const std::int64_t elapsed =
        static_cast<std::int64_t>(static_cast<std::uint32_t>(Timer::NowInMs()) - static_cast<std::uint32_t>(before));
    EXPECT_LT(Timer::NowInMs(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->CallCountDelta(), (elapsed - 1000) / 1000 + 1);
    EXPECT_GT(t->CallCountDelta(), 990);
    t->Stop();
    Step(1);
}

} // namespace
} // namespace game
