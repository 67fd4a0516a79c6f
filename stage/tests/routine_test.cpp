/*
 * Drives coroutine routines frame by frame and checks when they resume and when they are
 * destroyed. Runner's routines write notes stamped with the frame count, so a test can compare a
 * whole run with an expected list. A routine runs up to its first wait inside StartRoutine, and
 * later steps happen as the tests advance frames through Frames or Player::Frame. Guard makes the
 * destruction of a routine's locals visible, ManualOp is an operation the test finishes itself,
 * and Chained covers locals that start routines while others are being stopped.
 */
#include "engine_fixture.h"

#include "stage/routine.h"
#include "stage/time.h"

#include <stdexcept>

namespace stage::testing {
namespace {

class RoutineTest : public EngineTest {};

// Sets a flag when destroyed: shows that a stopped routine's locals are gone.
struct Guard {
    // Points into the component, which must therefore outlive the routine's frame.
    bool* destroyed;
    explicit Guard(bool* d) : destroyed(d) {}
    ~Guard() { *destroyed = true; }
};

// A real asynchronous operation finished by hand.
class ManualOp : public AsyncOp {
    STAGE_OBJECT(ManualOp, AsyncOp)
public:
    // A test sets this between frames, so a waiting routine notices it during the next frame.
    bool done = false;
    bool isDone() const override { return done; }
};

struct Runner : GameBehaviour {
    STAGE_COMPONENT(Runner, GameBehaviour)
public:
    std::vector<std::string> steps;
    bool flag = false;
    bool guardGone = false;

    void Note(const std::string& what)
    {
        steps.push_back(what + "@" + std::to_string(Time::frameCount()));
    }

    Routine Waits()
    {
        Note("begin");
        co_await NextFrame();
        Note("next");
        co_await WaitFrames(2);
        Note("frames");
        co_await WaitSeconds(0.25f);
        Note("seconds");
        co_await WaitUntil([this] { return flag; });
        Note("until");
        co_await WaitUntil([] { return true; }); // already true: no wait
        Note("end");
    }

    Routine Guarded()
    {
        // The loop has no exit, so g is destroyed when the routine's frame is, and guardGone tells
        // the test that this happened.
        Guard g(&guardGone);
        for (;;) {
            co_await NextFrame();
            Note("tick");
        }
    }

    Routine Inner(int n)
    {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            Note("inner");
        }
    }
    Routine Outer()
    {
        Note("outer");
        // Outer goes on in the same frame in which Inner ends, hence "after@2" beside "inner@2".
        co_await Inner(2);
        Note("after");
    }

    Routine Fails()
    {
        // Suspend first, so that the exception arises on a later resume and not inside
        // StartRoutine.
        co_await NextFrame();
        throw std::runtime_error("inner failure");
    }
    Routine Catches()
    {
        try {
            // An exception that leaves the awaited routine is rethrown at this co_await, where an
            // ordinary catch can take it.
            co_await Fails();
        } catch (const std::runtime_error& e) {
            Note(std::string("caught ") + e.what());
        }
    }
    Routine Escapes()
    {
        co_await NextFrame();
        throw std::runtime_error("escaped");
    }

    Routine WaitsOn(RoutineHandle other)
    {
        co_await other;
        Note("other done");
    }
    Routine WaitsOnOp(Ref<ManualOp> op)
    {
        co_await op;
        Note("op done");
    }
    Routine RealTime()
    {
        co_await WaitRealSeconds(1.0f);
        Note("real");
    }
    Routine StopsItself()
    {
        Note("a");
        StopAllRoutines();
        // A coroutine must not be destroyed while it executes, so a stop from inside has to wait
        // for this suspension; nothing after it may run.
        co_await NextFrame();
        Note("never");
    }
};

TEST_F(RoutineTest, WaitsForFramesSecondsAndConditions)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Waits());
    EXPECT_TRUE(h.isRunning());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin@0"})); // ran at once
    // 0.0625 is exact in binary, so the sums have no rounding error: three frames are exactly
    // 0.1875 s, where the 0.25 s wait begins.
    Frames(3, 0.0625f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"begin@0", "next@1", "frames@3"}));
    Frames(3, 0.0625f);
    EXPECT_EQ(r->steps.size(), 3u);
    Player::Frame(0.0625f); // time 0.4375 >= 0.1875 + 0.25
    EXPECT_EQ(r->steps.back(), "seconds@7");
    Frames(2, 0.0625f);
    EXPECT_EQ(r->steps.size(), 4u);
    r->flag = true;
    Player::Frame(0.0625f);
    EXPECT_EQ(r->steps.back(), "end@10");
    EXPECT_FALSE(h.isRunning());
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    Frames(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer@0", "inner@1", "inner@2", "after@2"}));
}

TEST_F(RoutineTest, ExceptionsPropagateToTheAwaiterOrAreLogged)
{
    LogCapture log;
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    r->StartRoutine(r->Catches());
    auto escaping = r->StartRoutine(r->Escapes());
    Frames(2);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"caught inner failure@1"}));
    EXPECT_FALSE(escaping.isRunning());
    // One entry, from Escapes; the exception caught in Catches is not logged.
    EXPECT_EQ(log.Count(LogType::Exception), 1);
    EXPECT_TRUE(log.Contains("escaped"));
}

TEST_F(RoutineTest, StoppingDestroysTheRoutineAndItsLocals)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    auto h = r->StartRoutine(r->Guarded());
    Frames(2);
    EXPECT_EQ(r->steps.size(), 2u);
    r->StopRoutine(h);
    // Set without another frame, so StopRoutine destroys the locals before it returns.
    EXPECT_TRUE(r->guardGone);
    EXPECT_FALSE(h.isRunning());
    Frames(2);
    EXPECT_EQ(r->steps.size(), 2u);
}

TEST_F(RoutineTest, RoutineCanStopItself)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    auto h = r->StartRoutine(r->StopsItself());
    EXPECT_FALSE(h.isRunning());
    Frames(2);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"a@0"}));
}

TEST_F(RoutineTest, EndsWithItsObjectButNotWithTheEnabledFlag)
{
    auto node = Scenode::Create("n");
    auto r = node->AddComponent<Runner>();
    auto h = r->StartRoutine(r->Guarded());
    // The enabled flag does not hold routines back, while deactivating the object destroys them at
    // once.
    r->SetEnabled(false);
    Player::Frame(0.02f);
    EXPECT_EQ(r->steps.size(), 1u); // still running
    node->SetActive(false);
    EXPECT_TRUE(r->guardGone);
    EXPECT_FALSE(h.isRunning());

    node->SetActive(true);
    // The first guard already set the flag, so clear it before the second run.
    r->guardGone = false;
    h = r->StartRoutine(r->Guarded());
    DestroyImmediate(r.Get());
    EXPECT_TRUE(r->guardGone);
    EXPECT_FALSE(h.isRunning());
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject)
{
    LogCapture log;
    auto node = Scenode::Create("n");
    auto r = node->AddComponent<Runner>();
    node->SetActive(false);
    auto h = r->StartRoutine(r->Guarded());
    EXPECT_TRUE(h.empty());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_FALSE(h.isRunning());
}

TEST_F(RoutineTest, WaitsForAnotherRoutineAndForAnOperation)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    auto inner = r->StartRoutine(r->Inner(2));
    r->StartRoutine(r->WaitsOn(inner));
    auto op = MakeRef<ManualOp>();
    r->StartRoutine(r->WaitsOnOp(op));
    // Inner ends in frame 2 and its waiter goes on in that frame; the operation is still open, so
    // it adds nothing.
    Frames(3);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"inner@1", "inner@2", "other done@2"}));
    op->done = true;
    Player::Frame(0.02f);
    EXPECT_EQ(r->steps.back(), "op done@4");
    // An empty handle or no operation does not wait at all.
    r->steps.clear();
    r->StartRoutine(r->WaitsOn(RoutineHandle()));
    r->StartRoutine(r->WaitsOnOp(Ref<ManualOp>()));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"other done@4", "op done@4"}));
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScale)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    Time::SetTimeScale(0.0f);
    r->StartRoutine(r->RealTime());
    // Three frames make 0.75 real seconds and the fourth makes 1.0, though scaled time stands
    // still.
    Frames(3, 0.25f);
    EXPECT_TRUE(r->steps.empty());
    Player::Frame(0.25f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"real@4"}));
}

} // namespace
} // namespace stage::testing

namespace stage::testing {
namespace {

// A local whose destructor starts another routine: stopping must cope with the list growing.
struct StartsOnDestroy {
    GameBehaviour* owner;
    // A plain function pointer carries no state, which is why the count lives in the global
    // g_started.
    Routine (*make)();
    ~StartsOnDestroy()
    {
        // An owner that is going away must not get a new routine.
        if (!owner->IsDestroyed() && !owner->isTearingDown())
            owner->StartRoutine(make());
    }
};

int g_started = 0;
Routine Counted()
{
    // Counted before the first suspension, so the number is up to date as soon as StartRoutine
    // returns.
    ++g_started;
    co_await NextFrame();
}

struct Chained : GameBehaviour {
    STAGE_COMPONENT(Chained, GameBehaviour)
public:
    Routine Holder()
    {
        StartsOnDestroy s{this, &Counted};
        for (;;)
            co_await NextFrame();
    }
};

TEST_F(RoutineTest, StoppingRoutinesWhoseLocalsStartRoutinesIsSafe)
{
    g_started = 0;
    auto c = Scenode::Create("n")->AddComponent<Chained>();
    for (int i = 0; i < 20; ++i)
        c->StartRoutine(c->Holder());
    c->StopAllRoutines(); // each destroyed frame starts one more routine
    EXPECT_EQ(g_started, 20);
    Frames(2);
    DestroyImmediate(c.Get()); // the teardown path starts nothing
    EXPECT_EQ(g_started, 20);
}

TEST_F(RoutineTest, ResetEndsPendingRoutines)
{
    auto r = Scenode::Create("n")->AddComponent<Runner>();
    auto h = r->StartRoutine(r->Guarded());
    // Reset destroys the routine's frame while r still holds the component whose flag the guard
    // sets.
    Player::Reset();
    EXPECT_TRUE(r->guardGone);
    EXPECT_FALSE(h.isRunning());
}

} // namespace
} // namespace stage::testing
