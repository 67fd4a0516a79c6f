/*
 * Checks calls that a behaviour registers by name and schedules with Invoke or InvokeRepeating.
 * Caller defines Ping and Pong in its constructor and records when they run, while the tests
 * advance game time frame by frame. Most steps and delays are binary fractions such as 0.125,
 * which floats add exactly, so call times can be compared for equality. Scheduled calls follow
 * game time, run inside Player::Frame and end with their behaviour.
 */
#include "engine_fixture.h"

#include "stage/time.h"

namespace stage::testing {
namespace {

class InvokeTest : public EngineTest {};

struct Caller : GameBehaviour {
    STAGE_COMPONENT(Caller, GameBehaviour)
public:
    std::vector<float> pings; // game time of each call
    int pongs = 0;
    bool chain = false;
    // Holds the frame number when Ping chains to Pong; Pong then replaces it with the number of
    // frames that passed in between.
    int framesAtChain = -1;
    Caller()
    {
        DefineCall("Ping", [this] {
            pings.push_back(Time::time());
            if (chain) {
                // Cleared first so that Ping chains once only.
                chain = false;
                framesAtChain = Time::frameCount();
                Invoke("Pong", 0);
            }
        });
        DefineCall("Pong", &Caller::Pong);
    }
    void Pong()
    {
        ++pongs;
        framesAtChain = Time::frameCount() - framesAtChain;
    }
};

TEST_F(InvokeTest, CallsOnceAfterTheDelayInGameTime)
{
    auto c = Scenode::Create("n")->AddComponent<Caller>();
    ASSERT_TRUE(c->Invoke("Ping", 0.5f));
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // Three frames reach 0.375, short of the delay; the fourth lands exactly on 0.5 and makes the
    // call.
    Frames(3, 0.125f);
    EXPECT_TRUE(c->pings.empty());
    Player::Frame(0.125f);
    EXPECT_EQ(c->pings, (std::vector<float>{0.5f}));
    Frames(4, 0.125f);
    EXPECT_EQ(c->pings.size(), 1u);
    EXPECT_FALSE(c->IsInvoking("Ping"));
}

TEST_F(InvokeTest, RepeatsAtTheRateUntilCancelled)
{
    auto c = Scenode::Create("n")->AddComponent<Caller>();
    // The first call comes after 0.5 and the next ones every 0.25, giving 0.5, 0.75 and 1.0 within
    // eight frames.
    ASSERT_TRUE(c->InvokeRepeating("Ping", 0.5f, 0.25f));
    Frames(8, 0.125f); // up to 1.0
    EXPECT_EQ(c->pings, (std::vector<float>{0.5f, 0.75f, 1.0f}));
    c->CancelInvoke("Ping");
    EXPECT_FALSE(c->IsInvoking());
    Frames(8, 0.125f);
    EXPECT_EQ(c->pings.size(), 3u);
}

TEST_F(InvokeTest, CancelByNameLeavesOtherNames)
{
    auto c = Scenode::Create("n")->AddComponent<Caller>();
    c->Invoke("Ping", 0.25f);
    // Both pending Ping calls must go with the single cancel below.
    c->Invoke("Ping", 0.5f);
    c->Invoke("Pong", 0.25f);
    c->CancelInvoke("Ping");
    EXPECT_TRUE(c->IsInvoking("Pong"));
    EXPECT_FALSE(c->IsInvoking("Ping"));
    Frames(4, 0.125f);
    EXPECT_TRUE(c->pings.empty());
    EXPECT_EQ(c->pongs, 1);
    c->Invoke("Ping", 1);
    c->CancelInvoke();
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(InvokeTest, StoppedGameTimeHoldsCalls)
{
    auto c = Scenode::Create("n")->AddComponent<Caller>();
    c->Invoke("Ping", 0.125f);
    Time::SetTimeScale(0.0f);
    // At time scale 0 these ten frames add no game time, so one normal frame of 0.125 is still
    // needed to reach the delay.
    Frames(10, 0.125f);
    EXPECT_TRUE(c->pings.empty());
    Time::SetTimeScale(1.0f);
    Player::Frame(0.125f);
    EXPECT_EQ(c->pings.size(), 1u);
}

TEST_F(InvokeTest, CallScheduledFromACallRunsInALaterFrame)
{
    auto c = Scenode::Create("n")->AddComponent<Caller>();
    c->chain = true;
    c->Invoke("Ping", 0);
    Player::Frame(0.125f);
    EXPECT_EQ(c->pings.size(), 1u);
    // Even with a delay of 0, a call scheduled from inside another call waits for the next frame,
    // which keeps a self-scheduling call from looping within one.
    EXPECT_EQ(c->pongs, 0);
    Player::Frame(0.125f);
    EXPECT_EQ(c->pongs, 1);
    // Ping ran in frame 1 and Pong in frame 2, so the difference is 1.
    EXPECT_EQ(c->framesAtChain, 1);
}

TEST_F(InvokeTest, DestroyingTheBehaviourCancelsItsCalls)
{
    auto node = Scenode::Create("n");
    auto c = node->AddComponent<Caller>();
    c->InvokeRepeating("Ping", 0.125f, 0.125f);
    Player::Frame(0.125f);
    EXPECT_EQ(c->pings.size(), 1u);
    Destroy(c.Get());
    // Scheduled calls run before deferred destruction takes effect at the end of the frame.
    Player::Frame(0.125f); // still alive during this frame: one more call
    EXPECT_EQ(c->pings.size(), 2u);
    EXPECT_FALSE(c->IsInvoking());
    Frames(4, 0.125f);
    EXPECT_EQ(c->pings.size(), 2u);
}

TEST_F(InvokeTest, CallsGoOnWhileDisabledOrInactive)
{
    auto node = Scenode::Create("n");
    auto c = node->AddComponent<Caller>();
    c->InvokeRepeating("Ping", 0.125f, 0.125f);
    // Disabling the component, and later deactivating its node, stops frame hooks but not
    // scheduled calls: one Ping comes in each of the two frames.
    c->SetEnabled(false);
    Player::Frame(0.125f);
    node->SetActive(false);
    Player::Frame(0.125f);
    EXPECT_EQ(c->pings.size(), 2u);
}

TEST_F(InvokeTest, RefusesUnknownNamesAndNonPositiveRates)
{
    LogCapture log;
    auto c = Scenode::Create("n")->AddComponent<Caller>();
    EXPECT_FALSE(c->Invoke("Nope", 0));
    EXPECT_FALSE(c->InvokeRepeating("Ping", 0, 0));
    EXPECT_FALSE(c->InvokeRepeating("Ping", 0, -1));
    EXPECT_FALSE(c->IsInvoking());
    // Each refused request logs one error and leaves nothing pending.
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

} // namespace
} // namespace stage::testing
