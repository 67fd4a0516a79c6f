/*
 * Checks when delayed calls attached to a scene node run and in what order, and does the same for
 * a real-time interval check, without real waiting. A test schedules callbacks through Invoker's
 * static functions, moves a virtual clock with Step or Advance, and compares `ran`, where
 * callbacks leave their names in the order they ran. Pending calls run only inside a frame, so
 * each result is read after the step that should produce it.
 */
#include "diagnostics/interval_checker.h"
#include "diagnostics/invoker.h"

#include "stage/engine_log.h"
#include "stage/player.h"
#include "stage/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using stage::Player;
using stage::Ref;
using stage::Scenode;

class InvokerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stage::EngineLog::SetPrintToStderr(false);
        Player::Reset();
        clock = &Player::UseVirtualClock();
        node = Scenode::Create("panel");
    }
    void TearDown() override
    {
        Player::Reset();
        stage::EngineLog::SetPrintToStderr(true);
    }
    // One frame of `seconds` real time.
    static void Step(float seconds = 0.125f) { Player::Frame(seconds); }

    stage::VirtualClock* clock = nullptr;
    Ref<Scenode> node;
    std::vector<std::string> ran;
};

TEST_F(InvokerTest, SameKeyReplacesThePendingCall)
{
    Invoker::BeginInvoke(node.Get(), "refresh", 0.25f, [&] { ran.push_back("first"); });
    // Steps of 0.125 are exact in binary, so the sums 0.25 and 0.375 carry no rounding that could
    // tip the boundary checks below.
    Step();
    Invoker::BeginInvoke(node.Get(), "refresh", 0.25f, [&] { ran.push_back("second"); });
    EXPECT_EQ(node->GetComponent<Invoker>()->elements().size(), 1u);
    Step(); // 0.25: the first would have been due after 0.25
    Step(); // 0.375: the second is due after 0.375
    EXPECT_TRUE(ran.empty());
    // At exactly 0.375 the call was still pending, since the clock must be past the due time; 0.5
    // is the first frame that is.
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(Invoker::IsInvoking(node.Get(), "refresh"));
}

TEST_F(InvokerTest, CallsWithoutKeyAreNeverReplacedAndCancelOnlyTogether)
{
    Invoker::BeginInvoke(node.Get(), std::nullopt, 0, [&] { ran.push_back("a"); });
    Invoker::BeginInvoke(node.Get(), std::nullopt, 0, [&] { ran.push_back("b"); });
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("k"); });
    EXPECT_TRUE(Invoker::IsInvoking(node.Get(), std::nullopt));
    EXPECT_TRUE(Invoker::IsInvoking(node.Get(), "k"));
    EXPECT_FALSE(Invoker::IsInvoking(node.Get(), "other"));
    Invoker::EndInvoke(node.Get(), "k");
    EXPECT_EQ(node->GetComponent<Invoker>()->elements().size(), 2u);
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "a"})); // last added first

    Invoker::BeginInvoke(node.Get(), std::nullopt, 0, [&] { ran.push_back("c"); });
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("k"); });
    // Cancelling without a key takes keyed calls too: neither "c" nor "k" runs, so `ran` stays at
    // the two from above.
    Invoker::EndInvoke(node.Get(), std::nullopt);
    EXPECT_FALSE(Invoker::IsInvoking(node.Get(), std::nullopt));
    Step();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(InvokerTest, ZeroDelayRunsOnTheNextFrameWithLaterRealTime)
{
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("k"); });
    Step(0); // no real time passed: not yet
    EXPECT_TRUE(ran.empty());
    Step(0.001f);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(InvokerTest, CallbackSchedulingOnTheSameObjectRunsLater)
{
    Invoker::BeginInvoke(node.Get(), "a", 0, [&] {
        ran.push_back("a");
        // Scheduled with no delay while the frame is still running "a", yet it must wait for the
        // next frame; otherwise a callback that reschedules itself could hold one frame forever.
        Invoker::BeginInvoke(node.Get(), "b", 0, [&] { ran.push_back("b"); });
    });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(InvokerTest, CallbackCancellingOthersNeitherSkipsNorRepeats)
{
    // Walk order is c, b, a; c cancels a (not yet visited), b stays.
    Invoker::BeginInvoke(node.Get(), "a", 0, [&] { ran.push_back("a"); });
    Invoker::BeginInvoke(node.Get(), "b", 0, [&] { ran.push_back("b"); });
    Invoker::BeginInvoke(node.Get(), "c", 0, [&] {
        ran.push_back("c");
        // Removes an entry during the walk, where a shifted position could make "b" run twice or
        // not at all.
        Invoker::EndInvoke(node.Get(), "a");
    });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"c", "b"}));
    Step();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(InvokerTest, StoppedTimeScaleDoesNotDelayCalls)
{
    // Scaled time stands still from here, so the call can come due only by real time: 0.25 passes
    // against a delay of 0.2.
    stage::Time::SetTimeScale(0);
    Invoker::BeginInvoke(node.Get(), "k", 0.2f, [&] { ran.push_back("k"); });
    Step(0.25f);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(InvokerTest, IdleInvokerDisablesItselfAndWakesOnNewCalls)
{
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("k"); });
    auto invoker = node->GetComponent<Invoker>();
    Step();
    Step();
    EXPECT_FALSE(invoker->enabled());
    // The component has switched itself off by now, so BeginInvoke has to enable it again or the
    // new call would stay pending.
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("k"); });
    EXPECT_TRUE(invoker->enabled());
    Step();
    Step();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(InvokerTest, DestructionRunsDestroyCallbacksInOrderButNoPendingCalls)
{
    Invoker::AddDestroyInvoke(node.Get(), [&] { ran.push_back("d1"); });
    Invoker::AddDestroyInvoke(node.Get(), [&] { ran.push_back("d2"); });
    // Would be due on the next frame, but the node is gone by then: destruction drops the call and
    // doesn't run it early.
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("pending"); });
    stage::DestroyImmediate(node.Get());
    EXPECT_EQ(ran, (std::vector<std::string>{"d1", "d2"}));
    Step();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(InvokerTest, DestroyCallbacksRunForAnObjectThatWasNeverActive)
{
    auto hidden = Scenode::Create("hidden");
    // Deactivated before the Invoker is added, so the component never sits on an active node.
    hidden->SetActive(false);
    Invoker::AddDestroyInvoke(hidden.Get(), [&] { ran.push_back("d"); });
    stage::DestroyImmediate(hidden.Get());
    EXPECT_EQ(ran, (std::vector<std::string>{"d"}));
}

TEST_F(InvokerTest, QueriesOnObjectsWithoutInvokerOrDestroyedAreHarmless)
{
    EXPECT_FALSE(Invoker::IsInvoking(node.Get(), std::nullopt));
    Invoker::EndInvoke(node.Get(), "k");
    EXPECT_FALSE(node->GetComponent<Invoker>()); // queries add nothing
    stage::DestroyImmediate(node.Get());
    // Neither a destroyed node nor a null one may take a callback; both calls are dropped without
    // running.
    Invoker::BeginInvoke(node.Get(), "k", 0, [&] { ran.push_back("k"); });
    Invoker::AddDestroyInvoke(nullptr, [&] { ran.push_back("d"); });
    EXPECT_FALSE(Invoker::IsInvoking(node.Get(), std::nullopt));
    Step();
    EXPECT_TRUE(ran.empty());
}

TEST_F(InvokerTest, IntervalCheckerPassesFirstThenOncePerInterval)
{
    IntervalChecker checker(1.0f);
    clock->Advance(0.25);
    EXPECT_TRUE(checker.check()); // first call, even before one interval
    EXPECT_FALSE(checker.check());
    clock->Advance(0.5);
    // Now at 0.75, only 0.5 after the pass at 0.25. A refused check doesn't restart the wait, or
    // the check at 1.25 would fail too.
    EXPECT_FALSE(checker.check());
    clock->Advance(0.5);
    EXPECT_TRUE(checker.check()); // 1.0 after the last true answer
    // An elapsed time equal to the interval is enough: 1.25 - 0.25 is exactly 1.0.
    EXPECT_FLOAT_EQ(checker.lastTime, 1.25f);
    EXPECT_FALSE(checker.check());
    stage::Time::SetTimeScale(0); // real time: unaffected
    clock->Advance(1.0);
    EXPECT_TRUE(checker.check());
}

} // namespace
} // namespace game
