#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stage/anim/animation_curve.h"

using namespace stage;

namespace {

TEST(AnimationCurve, HermiteBetweenKeysClampedOutside)
{
    // Slopes 0 at both ends: the smoothstep 3s² − 2s³ scaled to the keys.
    AnimationCurve c({Keyframe(0, 0), Keyframe(2, 10)});
    struct Case { float t, v; };
    const Case cases[] = {{-1, 0}, {0, 0}, {0.5f, 1.5625f}, {1, 5}, {1.5f, 8.4375f}, {2, 10}, {3, 10}};
    for (const Case& k : cases)
        EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
}

TEST(AnimationCurve, TangentsAreSlopesPerUnitTime)
{
    auto line = AnimationCurve::Linear(1, 2, 3, 6);  // slope 2
    for (float t : {1.0f, 1.25f, 2.0f, 2.9f})
        EXPECT_NEAR(line->Evaluate(t), 2 + 2 * (t - 1), 1e-5f) << t;
    // A key with an outgoing slope overshoots before coming back to the next key.
    AnimationCurve c({Keyframe(0, 0, 0, 4), Keyframe(1, 0, 0, 0)});
    EXPECT_GT(c.Evaluate(0.25f), 0.0f);
    EXPECT_NEAR(c.Evaluate(1), 0, 1e-6f);
}

TEST(AnimationCurve, InfiniteTangentSteps)
{
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
    EXPECT_FLOAT_EQ(c.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 5);
}

TEST(AnimationCurve, WrapModesRepeatOutsideTheKeys)
{
    auto c = AnimationCurve::Linear(0, 0, 1, 1);
    c->postWrapMode = WrapMode::Loop;
    c->preWrapMode = WrapMode::PingPong;
    EXPECT_NEAR(c->Evaluate(1.25f), 0.25f, 1e-5f);
    EXPECT_NEAR(c->Evaluate(3.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(c->Evaluate(-0.25f), 0.25f, 1e-5f);  // the backward pass just before the start
    EXPECT_NEAR(c->Evaluate(-1.25f), 0.75f, 1e-5f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique)
{
    AnimationCurve c;
    EXPECT_FLOAT_EQ(c.Evaluate(1), 0);  // no keys
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // the same time twice
    EXPECT_EQ(c.AddKey(std::nanf(""), 1), -1);
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 30)), 1);
    ASSERT_EQ(c.length(), 2);
    EXPECT_FLOAT_EQ(c.keys()[0].time, 2);
    EXPECT_FLOAT_EQ(c.keys()[1].time, 3);
    EXPECT_EQ(c.MoveKey(5, Keyframe(4, 0)), -1);
    EXPECT_TRUE(c.RemoveKey(0));
    EXPECT_FALSE(c.RemoveKey(3));
    EXPECT_FLOAT_EQ(c.Evaluate(-100), 30);  // one key: its value everywhere
    EXPECT_FLOAT_EQ(c.Evaluate(std::nanf("")), 30);

    AnimationCurve d({Keyframe(2, 1), Keyframe(1, 0), Keyframe(2, 7)});
    ASSERT_EQ(d.length(), 2);
    EXPECT_FLOAT_EQ(d.keys()[1].value, 1);  // the first of equal times is kept
}

} // namespace
