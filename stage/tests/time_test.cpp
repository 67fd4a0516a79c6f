/*
 * Drives the player's frame loop with chosen frame lengths and compares the game, unscaled, real
 * and fixed-step clocks afterwards. Values that hold only inside a hook are recorded by small
 * components and checked once the frame has returned. The time settings are global state shared
 * with the loop, so a test sets them before the frames they should affect. Many deltas are binary
 * fractions such as 0.125, which add up without rounding and let step counts be exact.
 */
#include "engine_fixture.h"

#include "stage/time.h"

#include <atomic>
#include <thread>
#include <vector>

namespace stage::testing {
namespace {

class TimeTest : public EngineTest {};

// Keeps the values of the latest fixed step, because the time functions answer differently inside
// a step than after the frame.
struct FixedCounter : GameBehaviour {
    STAGE_COMPONENT(FixedCounter, GameBehaviour)
public:
    int steps = 0;
    float deltaSeen = 0;
    float timeSeen = 0;
    bool inFixedSeen = false;
    void FixedUpdate() override
    {
        ++steps;
        deltaSeen = Time::deltaTime();
        timeSeen = Time::time();
        inFixedSeen = Time::inFixedTimeStep();
    }
};

TEST_F(TimeTest, TimeScaleSlowsGameTimeButNotRealOrUnscaledTime)
{
    // Eight frames of 0.125 make 1.0 unscaled seconds, and at half speed 0.5 of game time.
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 8; ++i)
        Player::Frame(0.125f);
    EXPECT_FLOAT_EQ(Time::time(), 0.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0625f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.0f);
    EXPECT_EQ(Time::frameCount(), 8);

    Time::SetTimeScale(-3.0f); // negative means stopped
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Player::Frame(0.125f);
    EXPECT_FLOAT_EQ(Time::time(), 0.5f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.125f);
}

TEST_F(TimeTest, RealTimeFollowsTheClockBetweenFrames)
{
    // Moving the clock changes real time at once, while game time waits for the next frame.
    clock->Advance(2.5);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 2.5f);
    EXPECT_EQ(Time::time(), 0.0f);
    Player::RunFrame(); // delta measured on the clock
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.5f);
    // Game time is bounded per frame.
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6);
}

TEST_F(TimeTest, FixedStepsCatchUpWithinTheBoundedFrameAdvance)
{
    auto node = Scenode::Create("n");
    auto f = node->AddComponent<FixedCounter>();
    Time::SetFixedDeltaTime(0.0625f);
    Time::SetMaximumDeltaTime(0.25f);

    Player::Frame(0.125f); // exactly two steps
    EXPECT_EQ(f->steps, 2);
    EXPECT_FLOAT_EQ(Time::fixedTime(), 0.125f);
    EXPECT_FLOAT_EQ(f->deltaSeen, 0.0625f);
    // The last of the two steps sees the time it advances to, 2 * 0.0625 = 0.125, and the step
    // length as its delta. After the frame, deltaTime is the frame's own 0.125 again.
    EXPECT_FLOAT_EQ(f->timeSeen, 0.125f);
    EXPECT_TRUE(f->inFixedSeen);
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);

    // The remainder is carried over: two halves of 0.03125 together make the third step.
    Player::Frame(0.03125f); // half a step: none yet
    EXPECT_EQ(f->steps, 2);
    Player::Frame(0.03125f);
    EXPECT_EQ(f->steps, 3);

    // A long stall advances game time by the bound only: 0.25 / 0.0625 = 4 steps, not 160.
    Player::Frame(10.0f);
    EXPECT_EQ(f->steps, 7);
    // Game time is 0.125 + 0.0625 + the bounded 0.25 = 0.4375, while unscaled time takes the full
    // 10 seconds.
    EXPECT_FLOAT_EQ(Time::time(), 0.4375f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 10.1875f);
}

TEST_F(TimeTest, NoFixedStepsWhileTimeIsStopped)
{
    auto node = Scenode::Create("n");
    auto f = node->AddComponent<FixedCounter>();
    Time::SetTimeScale(0.0f);
    Frames(10, 0.1f);
    EXPECT_EQ(f->steps, 0);
    Time::SetTimeScale(1.0f);
    Player::Frame(0.1f);
    // Only a positive count is asked for, since 0.1 is not a binary fraction and the exact number
    // of steps could depend on rounding.
    EXPECT_GT(f->steps, 0);
}

TEST_F(TimeTest, ResetStartsTimeAfresh)
{
    Frames(3, 0.5f);
    Time::SetTimeScale(2.0f);
    Player::Reset();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    // The three frames had brought real time to 1.5 seconds, so a value below 1 shows that it was
    // restarted.
    EXPECT_LT(Time::realtimeSinceStartup(), 1.0f);
}

TEST_F(TimeTest, RealTimeCanBeReadFromAnotherThreadWhileFramesRun)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> wentBack{false};
    // The lambda refers to locals of the test, so the thread must be joined before they go out of
    // scope. The result is read after the join, and equal readings are allowed: only a smaller one
    // counts as going back.
    std::thread reader([&] {
        float last = 0;
        while (!stop.load(std::memory_order_acquire)) {
            float now = Time::realtimeSinceStartup();
            if (now < last)
                wentBack = true;
            last = now;
        }
    });
    Frames(500, 0.01f);
    stop.store(true, std::memory_order_release);
    reader.join();
    EXPECT_FALSE(wentBack.load());
    // Summing 500 frames of 0.01 rounds a little, hence the tolerance.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0f, 1e-3f);
}

// Records the combined read beside the single values in each hook.
struct ReadRecorder : GameBehaviour {
    STAGE_COMPONENT(ReadRecorder, GameBehaviour)
public:
    struct Seen {
        Time::Now scaled, unscaled;
        float time, deltaTime, unscaledTime, unscaledDeltaTime;
    };
    std::vector<Seen> fixed, update;
    // Takes the combined and the single values in one go, so that they describe the same moment.
    // Being static, it also serves between frames and after a reset, with no component involved.
    static Seen Take()
    {
        return {Time::Read(true), Time::Read(false), Time::time(), Time::deltaTime(), Time::unscaledTime(),
                Time::unscaledDeltaTime()};
    }
    void FixedUpdate() override { fixed.push_back(Take()); }
    void Update() override { update.push_back(Take()); }
};

// Compares exactly, without a float tolerance, because both ways of reading must give the same
// value and not merely a close one.
void ExpectReadAgrees(const ReadRecorder::Seen& s)
{
    EXPECT_EQ(s.scaled.time, s.time);
    EXPECT_EQ(s.scaled.deltaTime, s.deltaTime);
    EXPECT_EQ(s.unscaled.time, s.unscaledTime);
    EXPECT_EQ(s.unscaled.deltaTime, s.unscaledDeltaTime);
}

// `Read` serves values the frame loop publishes: they must agree with the single reads in
// fixed steps, in updates, between frames, under a time scale and after a reset.
TEST_F(TimeTest, ReadAgreesWithTheSingleValuesInEveryPhase)
{
    auto node = Scenode::Create("n");
    auto r = node->AddComponent<ReadRecorder>();
    Time::SetFixedDeltaTime(0.05f);
    Time::SetTimeScale(0.5f);
    // The zero-length frame still runs Update, which is why four records are expected.
    for (float delta : {0.1f, 0.3f, 0.0f, 0.25f})
        Player::Frame(delta);
    ASSERT_FALSE(r->fixed.empty());
    ASSERT_EQ(r->update.size(), 4u);
    for (const auto& s : r->fixed) {
        ExpectReadAgrees(s);
        // A fixed step keeps its 0.05 length under the time scale; the scale changes how many
        // steps run, not their size.
        EXPECT_FLOAT_EQ(s.scaled.deltaTime, 0.05f);
    }
    for (const auto& s : r->update)
        ExpectReadAgrees(s);
    // The second frame was 0.3 long: 0.15 at half speed, and 0.3 unscaled.
    EXPECT_FLOAT_EQ(r->update[1].scaled.deltaTime, 0.15f);
    EXPECT_FLOAT_EQ(r->update[1].unscaled.deltaTime, 0.3f);
    ExpectReadAgrees(ReadRecorder::Take());

    Player::Reset();
    const ReadRecorder::Seen fresh = ReadRecorder::Take();
    ExpectReadAgrees(fresh);
    EXPECT_EQ(fresh.scaled.time, 0.0f);
    EXPECT_EQ(fresh.unscaled.deltaTime, 0.0f);
}

} // namespace
} // namespace stage::testing
