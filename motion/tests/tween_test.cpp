// Tweens: easing values, play styles, delays, the finish notification and path walking.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/tests/map_test_util.h"
#include "motion/tweener.h"
#include "stage/player.h"
#include "stage/tests/engine_fixture.h"
#include "stage/anim/nav_mesh.h"
#include "stage/time.h"
#include "stage/transform.h"
#include "stage/ui/controls.h"
#include "stage/ui_rect.h"

namespace motion {
namespace {

using stage::Ref;
using stage::Scenode;
using stage::Vector3;
using Method = UITweener::Method;
using Style = UITweener::Style;

class TweenTest : public stage::testing::EngineTest {
protected:
    void TearDown() override
    {
        TweenPath::doubleYScale = true;
        EngineTest::TearDown();
    }
};

// Expected eased values at v = 0, 0.1, 0.3, 0.5, 0.75, 0.95, 1, computed in single precision
// with the curves' constants (bounce's first arc uses 7.5685).
TEST(TweenEasing, EachMethodMatchesItsTableInSinglePrecision)
{
    const float vs[7] = {0, 0.1f, 0.3f, 0.5f, 0.75f, 0.95f, 1};
    const struct {
        Method method;
        float want[7];
    } table[] = {
        {Method::Linear, {0, 0.1f, 0.3f, 0.5f, 0.75f, 0.95f, 1}},
        {Method::EaseIn, {0, 0.01231165f, 0.1089935f, 0.2928932f, 0.6173166f, 0.9215409f, 1}},
        {Method::EaseOut, {0, 0.1564345f, 0.4539905f, 0.7071068f, 0.9238795f, 0.9969173f, 1}},
        {Method::EaseInOut, {0, 0.006451072f, 0.1486347f, 0.5f, 0.9091549f, 0.9991816f, 1}},
        {Method::BounceIn, {0, 0.075685f, 0.6811651f, 0.7656246f, 0.9726554f, 0.9845312f, 1}},
        {Method::BounceOut, {0, 0.01187396f, 0.06937381f, 0.2343754f, 0.5269687f, 0.9810787f, 1}},
    };
    for (const auto& row : table)
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(UITweener::Ease(row.method, vs[i]), row.want[i], 2e-6f)
                << "method " << static_cast<int>(row.method) << " at " << vs[i];
    // The first arc of the bounce keeps its own constant: 7.5685 × 0.3² (not 7.5625 × 0.3²).
    EXPECT_FLOAT_EQ(UITweener::Bounce(0.3f), 0.681165f);
}

TEST_F(TweenTest, OnceForwardReachesTheEndNotifiesOnceAndDisables)
{
    Ref<Scenode> go = Scenode::Create("mover");
    int finished = 0;
    Ref<TweenPosition> tw = TweenPosition::Begin(go.Get(), 0.5f, {10, 0, 0});
    ASSERT_TRUE(tw);
    tw->onFinished = [&] { ++finished; };
    // The first frame runs the update at start and again as the frame's update.
    Frames(1, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 4.0f, 1e-4f);
    Frames(2, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 8.0f, 1e-4f);
    EXPECT_EQ(finished, 0);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->enabled());
    EXPECT_FLOAT_EQ(tw->tweenFactor(), 1.0f);
    EXPECT_FALSE(tw->onFinished);
}

// The transform tweens keep the owner's transform between frames; when the object becomes a UI
// object its transform is replaced, and the tween must move the new one.
TEST_F(TweenTest, TransformTweenFollowsTheReplacedTransform)
{
    Ref<Scenode> go = Scenode::Create("upgraded");
    Ref<TweenPosition> tw = TweenPosition::Begin(go.Get(), 1.0f, {10, 0, 0});
    ASSERT_TRUE(tw);
    Frames(1, 0.1f);  // start + update: 0.2
    stage::Transform* before = go->transform();
    ASSERT_TRUE(go->AddComponent<stage::UIRect>());
    ASSERT_NE(go->transform(), before);
    Frames(1, 0.1f);  // 0.3
    EXPECT_NEAR(go->transform()->localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(tw->value().x, 3.0f, 1e-4f);
}

TEST_F(TweenTest, PlayStylesWrapReflectAndReverse)
{
    Ref<Scenode> go = Scenode::Create("styles");
    Ref<TweenScale> tw = TweenScale::Begin(go.Get(), 1.0f, {2, 2, 2});
    tw->from = {0, 0, 0};
    tw->style = Style::Loop;
    Frames(1, 0.3f);  // start + update: 0.6
    Frames(2, 0.3f);  // 1.2 → wraps to 0.2
    EXPECT_NEAR(tw->tweenFactor(), 0.2f, 1e-4f);
    EXPECT_TRUE(tw->enabled());

    // Loop played in reverse falls below 0 and never wraps; the value holds at the start.
    tw->Play(false);
    Frames(5, 0.3f);
    EXPECT_LT(tw->tweenFactor(), -1.0f);
    EXPECT_TRUE(tw->enabled());
    EXPECT_EQ(tw->direction(), AnimationOrTween::Direction::Reverse);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.0f);

    // PingPong reflects at 1 and turns round; at 0 it reflects again and goes forward.
    tw->style = Style::PingPong;
    tw->SetTweenFactor(0.8f);
    tw->Play(true);   // runs one update now with the last frame's 0.3: 1.1 → 0.9, reverse
    EXPECT_NEAR(tw->tweenFactor(), 0.9f, 1e-4f);
    EXPECT_EQ(tw->direction(), AnimationOrTween::Direction::Reverse);
    Frames(1, 0.25f);  // 0.65
    EXPECT_NEAR(tw->tweenFactor(), 0.65f, 1e-4f);
    Frames(3, 0.25f);  // 0.65 - 0.75 = -0.1 → 0.1, forward
    EXPECT_NEAR(tw->tweenFactor(), 0.1f, 1e-4f);
    EXPECT_EQ(tw->direction(), AnimationOrTween::Direction::Forward);
}

TEST_F(TweenTest, DelayCountsFromTheFirstUpdateAndRestartsAfterDisable)
{
    Ref<Scenode> go = Scenode::Create("late");
    Ref<TweenPosition> tw = TweenPosition::Begin(go.Get(), 1.0f, {1, 0, 0});
    tw->delay = 0.5f;
    Frames(5, 0.1f);  // first update at t = 0.1 fixes the start at 0.6
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
    Frames(2, 0.1f);  // t = 0.6 and 0.7: two steps of 0.1
    EXPECT_NEAR(go->transform()->localPosition().x, 0.2f, 1e-4f);
    tw->SetEnabled(false);
    EXPECT_FALSE(tw->mStarted);
    const float kept = tw->tweenFactor();
    tw->SetEnabled(true);
    Frames(4, 0.1f);  // waits the delay again
    EXPECT_FLOAT_EQ(tw->tweenFactor(), kept);
}

TEST_F(TweenTest, ScaledAndUnscaledTime)
{
    Ref<Scenode> a = Scenode::Create("scaled");
    Ref<Scenode> b = Scenode::Create("unscaled");
    Ref<TweenPosition> ta = TweenPosition::Begin(a.Get(), 1.0f, {1, 0, 0});
    Ref<TweenPosition> tb = TweenPosition::Begin(b.Get(), 1.0f, {1, 0, 0});
    tb->timeScaled = false;
    stage::Time::SetTimeScale(0);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(ta->tweenFactor(), 0.0f);
    EXPECT_NEAR(tb->tweenFactor(), 0.4f, 1e-4f);
    stage::Time::SetTimeScale(1);
}

TEST_F(TweenTest, ZeroDurationFinishesAtOnceAndNegativeBeginFinishesImmediately)
{
    Ref<Scenode> go = Scenode::Create("instant");
    Ref<TweenAlpha> tw = TweenAlpha::Begin(go.Get(), 0, 0.25f);
    ASSERT_TRUE(tw);
    EXPECT_FALSE(tw->enabled());
    EXPECT_FLOAT_EQ(tw->tweenFactor(), 0.0f);

    Ref<TweenPosition> p = TweenPosition::Begin(go.Get(), 1.0f, {3, 0, 0});
    p->duration = 0;
    int done = 0;
    p->onFinished = [&] { ++done; };
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 3.0f);
}

// A receiver of the by-name finish message with the tween as argument.
class FinishReceiver : public stage::GameBehaviour {
    STAGE_COMPONENT(FinishReceiver, stage::GameBehaviour)
public:
    FinishReceiver()
    {
        DefineCall("OnTweenDone", std::function<void(stage::Object*)>([this](stage::Object* o) {
                       got.push_back(o);
                       sawCurrent = UITweener::current == o;
                   }));
    }
    std::vector<stage::Object*> got;
    bool sawCurrent = false;
};

TEST_F(TweenTest, FinishClearsThenCallsAndAllowsChainingAndRearming)
{
    Ref<Scenode> go = Scenode::Create("chain");
    Ref<Scenode> recv = Scenode::Create("receiver");
    Ref<FinishReceiver> fr = recv->AddComponent<FinishReceiver>();
    std::vector<std::string> order;

    Ref<TweenPosition> first = TweenPosition::Begin(go.Get(), 0.2f, {1, 0, 0});
    first->onFinished = [&] {
        order.push_back("first");
        EXPECT_EQ(UITweener::current, first.Get());
        // Starting the next tween from the callback (re-entrancy): the scale tween runs next.
        Ref<TweenScale> next = TweenScale::Begin(go.Get(), 0.2f, {3, 3, 3});
        next->onFinished = [&] { order.push_back("second"); };
        // Re-arming the finished tween itself plays it again and notifies again.
        first->onFinished = [&] { order.push_back("first again"); };
    };
    Frames(3, 0.1f);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(UITweener::current, nullptr);

    // `Begin` clears the receiver, so set it after.
    Ref<TweenScale> sc = go->GetComponent<TweenScale>();
    sc->eventReceiver = recv;
    sc->callWhenFinished = "OnTweenDone";
    Frames(3, 0.1f);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[1], "second");
    ASSERT_EQ(fr->got.size(), 1u);
    EXPECT_EQ(fr->got[0], sc.Get());
    EXPECT_TRUE(fr->sawCurrent);
    EXPECT_FLOAT_EQ(go->transform()->localScale().y, 3.0f);

    first->ResetToBeginning();
    first->PlayForward();
    Frames(4, 0.1f);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[2], "first again");
}

TEST_F(TweenTest, ToggleAndResetToBeginning)
{
    Ref<Scenode> go = Scenode::Create("toggle");
    Ref<TweenPosition> tw = TweenPosition::Begin(go.Get(), 1.0f, {10, 0, 0});
    Frames(1, 0.2f);
    EXPECT_NEAR(tw->tweenFactor(), 0.4f, 1e-4f);
    tw->Toggle();
    EXPECT_EQ(tw->direction(), AnimationOrTween::Direction::Reverse);
    tw->ResetToBeginning();
    EXPECT_FLOAT_EQ(tw->tweenFactor(), 1.0f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10.0f);
    tw->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5.0f);
}

TEST_F(TweenTest, TargetTweenEndsOnAMovingTargetAndStopsQuietlyWhenItIsGone)
{
    Ref<Scenode> go = Scenode::Create("chaser");
    Ref<Scenode> target = Scenode::Create("target");
    target->transform()->SetPosition({10, 0, 0});
    Ref<TweenTarget> tw = TweenTarget::Begin(go.Get(), 0.5f, target.Get(), true);
    Frames(2, 0.1f);
    target->transform()->SetPosition({20, 5, 0});
    Frames(4, 0.1f);
    EXPECT_EQ(go->transform()->position(), Vector3(20, 5, 0));

    stage::testing::LogCapture log;
    Ref<TweenTarget> again = TweenTarget::Begin(go.Get(), 1.0f, target.Get(), true);
    target->DestroyNow();
    Frames(2, 0.1f);
    EXPECT_FALSE(again->enabled());
    EXPECT_EQ(log.Count(stage::LogType::Error), 0);
}

TEST_F(TweenTest, BeginOnADestroyedObjectLogsUnableToAdd)
{
    stage::testing::LogCapture log;
    Ref<Scenode> go = Scenode::Create("gone");
    go->DestroyNow();
    EXPECT_FALSE(TweenAlpha::Begin(go.Get(), 1.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Unable to add TweenAlpha to gone"));
}

// A slider on a UI object, range 0 ... 10, counting the values its listeners hear.
struct SliderRig {
    Ref<Scenode> node = Scenode::Create("slider");
    Ref<stage::Slider> slider;
    std::vector<float> heard;
    SliderRig()
    {
        node->AddComponent<stage::UIRect>();
        slider = node->AddComponent<stage::Slider>();
        slider->SetMaxValue(10);
        slider->onValueChanged->AddListener([this](float v) { heard.push_back(v); });
    }
};

// The slider's value at chosen times, played from `from` 2 to `to` 8 over 1 s in each style and
// direction. Frames are 0.1 s; the first frame runs the update at start and again as the frame's
// update, so after frame k the factor has moved by 0.1 × (k + 1).
TEST_F(TweenTest, SliderValueFollowsTheFactorInEachStyleAndDirection)
{
    const struct {
        const char* name;
        Style style;
        bool forward;
        Method method;
        float startFactor;
        // Slider values after frames 1, 4, 7, 12.
        float want[4];
        bool enabledAtEnd;
    } table[] = {
        // Once: 0.2, 0.5, 0.8, then finished at 1 (disabled, stays at the end).
        {"once", Style::Once, true, Method::Linear, 0, {3.2f, 5.0f, 6.8f, 8.0f}, false},
        // Loop wraps past 1: 1.3 → 0.3.
        {"loop", Style::Loop, true, Method::Linear, 0, {3.2f, 5.0f, 6.8f, 3.8f}, true},
        // PingPong reflects at 1: 1.3 → 0.7 on the way back.
        {"pingpong", Style::PingPong, true, Method::Linear, 0, {3.2f, 5.0f, 6.8f, 6.2f}, true},
        // Reverse from the end: 0.8, 0.5, 0.2, then finished at 0.
        {"once reverse", Style::Once, false, Method::Linear, 1, {6.8f, 5.0f, 3.2f, 2.0f}, false},
        // Reverse Loop never wraps: the factor falls below 0 and the value holds at `from`.
        {"loop reverse", Style::Loop, false, Method::Linear, 1, {6.8f, 5.0f, 3.2f, 2.0f}, true},
        // PingPong reverse reflects at 0: -0.3 → 0.3 going forward again.
        {"pingpong reverse", Style::PingPong, false, Method::Linear, 1, {6.8f, 5.0f, 3.2f, 3.8f}, true},
        // Eased: EaseIn at 0.2, 0.5 and 0.8 (single precision), then the end.
        {"once easein", Style::Once, true, Method::EaseIn, 0, {2 + 6 * 0.0489435f, 2 + 6 * 0.2928932f, 2 + 6 * 0.6909830f, 8.0f}, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        SliderRig rig;
        Ref<TweenSlider> tw = TweenSlider::Begin(rig.node.Get(), 1.0f, 2, 8);
        ASSERT_TRUE(tw);
        tw->style = row.style;
        tw->method = row.method;
        tw->SetTweenFactor(row.startFactor);
        if (!row.forward)
            tw->mAmountPerDelta = -std::abs(tw->amountPerDelta());
        const int at[4] = {1, 4, 7, 12};
        int done = 0;
        for (int i = 0; i < 4; ++i) {
            Frames(at[i] - done, 0.1f);
            done = at[i];
            EXPECT_NEAR(rig.slider->value(), row.want[i], 2e-4f) << "after frame " << at[i];
        }
        EXPECT_EQ(tw->enabled(), row.enabledAtEnd);
        // Every change reached the slider's listeners.
        ASSERT_FALSE(rig.heard.empty());
        EXPECT_FLOAT_EQ(rig.heard.back(), rig.slider->value());
        rig.node->DestroyNow();
    }
}

TEST_F(TweenTest, SliderBeginSetsTheEndsAndAnInstantTimeLandsOnTheEnd)
{
    SliderRig rig;
    rig.slider->SetValue(5);
    Ref<TweenSlider> tw = TweenSlider::Begin(rig.node.Get(), 0, 1, 9);
    ASSERT_TRUE(tw);
    EXPECT_FALSE(tw->enabled());
    EXPECT_FLOAT_EQ(tw->from, 1.0f);
    EXPECT_FLOAT_EQ(tw->to, 9.0f);
    EXPECT_FLOAT_EQ(rig.slider->value(), 9.0f);

    // The start and end copy the slider's value; the slider's own range clamps what is written.
    rig.slider->SetValue(4);
    tw->SetStartToCurrentValue();
    tw->to = 30;
    tw->Sample(1, false);
    EXPECT_FLOAT_EQ(tw->from, 4.0f);
    EXPECT_FLOAT_EQ(rig.slider->value(), 10.0f);
    tw->SetEndToCurrentValue();
    EXPECT_FLOAT_EQ(tw->to, 10.0f);
    // The factor is clamped: values never run past the ends.
    tw->from = 2;
    tw->to = 6;
    tw->animationCurve = stage::AnimationCurve::Linear(0, 0, 1, 2);
    tw->Sample(1, false);
    EXPECT_FLOAT_EQ(rig.slider->value(), 6.0f);
}

TEST_F(TweenTest, SliderTweenWithoutASliderDoesNothingAndStopsQuietlyWhenItsSliderIsDestroyed)
{
    stage::testing::LogCapture log;
    Ref<Scenode> bare = Scenode::Create("bare");
    Ref<TweenSlider> none = TweenSlider::Begin(bare.Get(), 1.0f, 0, 1);
    ASSERT_TRUE(none);
    EXPECT_FLOAT_EQ(none->value(), 0.0f);
    Frames(3, 0.1f);
    EXPECT_NEAR(none->tweenFactor(), 0.4f, 1e-4f);

    SliderRig rig;
    Ref<TweenSlider> tw = TweenSlider::Begin(rig.node.Get(), 1.0f, 0, 10);
    Frames(2, 0.1f);
    EXPECT_NEAR(rig.slider->value(), 3.0f, 1e-4f);
    rig.slider->DestroyNow();
    Frames(2, 0.1f);
    EXPECT_FALSE(tw->enabled());
    EXPECT_EQ(log.Count(stage::LogType::Error), 0);
}

TEST_F(TweenTest, PathBeginRefusesAnEmptyPath)
{
    Ref<Scenode> go = Scenode::Create("walker");
    std::string error;
    EXPECT_FALSE(TweenPath::Begin(go.Get(), nullptr, 1.0f, {}, 0, 0, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(go->GetComponent<TweenPath>());
}

// A walk along a path found on a tile map: segment durations follow length × speed with z
// counted half, the hop peaks mid-segment, the facing child turns at 720°/s, `onApproach` fires
// once and the finish is notified once, after the last point.
TEST_F(TweenTest, PathWalksAPathFromTheTileMap)
{
    auto map = game::testing::GridFromText({
        "..........",
        "..........",
        "#######...",
        "..........",
        "..........",
    });
    auto pixels = map->GetPathInPixel(10, 10, 10, 90);
    ASSERT_TRUE(pixels);
    ASSERT_GE(pixels->size(), 2u);
    std::vector<Vector3> path;
    for (auto& p : *pixels)
        path.push_back({p.x, 0, p.y});

    Ref<Scenode> unit = Scenode::Create("unit");
    unit->transform()->SetPosition({10, 0, 10});
    Ref<Scenode> body = Scenode::Create("body", unit->transform());
    int finished = 0;
    std::vector<float> approach;
    Ref<TweenPath> tw = TweenPath::Begin(unit.Get(), body.Get(), 0.01f, path, 2.0f, 0, 15.0f);
    ASSERT_TRUE(tw);
    tw->onFinished = [&] { ++finished; };
    tw->onApproach = [&](float e) { approach.push_back(e); };
    EXPECT_FALSE(tw->timeScaled);
    EXPECT_EQ(tw->destXInPixel, path.back().x);
    EXPECT_EQ(tw->destYInPixel, path.back().z);
    // First segment: z halved.
    Vector3 d = path[0] - Vector3{10, 0, 10};
    d.z *= 0.5f;
    EXPECT_NEAR(tw->duration, d.magnitude() * 0.01f, 1e-5f);

    // The facing turn runs at 720 degrees a second.
    Ref<TweenRotation> turn = body->GetComponent<TweenRotation>();
    ASSERT_TRUE(turn);
    EXPECT_TRUE(turn->quaternionLerp);
    const Vector3 v{path[0].x - 10, 0, path[0].z - 10};
    EXPECT_NEAR(turn->duration, Vector3::Angle(Vector3::forward(), v) / 720.0f, 1e-5f);

    // Mid-segment the hop lifts the child (not the unit) to the jump height.
    tw->Sample(0.5f, false);
    EXPECT_NEAR(body->transform()->localPosition().y, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(unit->transform()->position().y, 0.0f);
    tw->Sample(0.25f, false);
    EXPECT_NEAR(body->transform()->localPosition().y, 1.5f, 1e-5f);
    tw->Sample(0.0f, false);

    for (int i = 0; i < 400 && finished == 0; ++i)
        Frames(1, 0.02f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tw->pathIndex(), static_cast<int>(path.size()));
    EXPECT_EQ(unit->transform()->position(), path.back());
    EXPECT_FLOAT_EQ(body->transform()->localPosition().y, 0.0f);
    ASSERT_EQ(approach.size(), 1u);
    EXPECT_LE(approach[0], 15.0f);
    EXPECT_GT(approach[0], 0.0f);  // never on the final sample
}

TEST_F(TweenTest, PathHopWithoutAChildLiftsTheWalkerAndSpeedChangeRetimesTheSegment)
{
    Ref<Scenode> unit = Scenode::Create("hopper");
    Ref<TweenPath> tw = TweenPath::Begin(unit.Get(), nullptr, 0.5f, {{4, 0, 0}, {4, 0, 8}, {0, 0, 8}}, 2.0f, 0, 0);
    ASSERT_TRUE(tw);
    EXPECT_FLOAT_EQ(tw->duration, 2.0f);
    tw->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(unit->transform()->position().y, 2.0f);
    tw->SetSpeed(1.0f);
    EXPECT_FLOAT_EQ(tw->duration, 4.0f);
    tw->SetSpeed(0.5f);
    int finished = 0;
    tw->onFinished = [&] { ++finished; };
    // Segments last 2 s (4 units), 2 s (8 units of z, counted half) and 2 s.
    for (int i = 0; i < 700 && finished == 0; ++i)
        Frames(1, 0.01f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(unit->transform()->position(), Vector3(0, 0, 8));
}

TEST_F(TweenTest, PathSnapsToTheNavigationMeshOnlyWithoutDoubledZ)
{
    TweenPath::doubleYScale = false;
    stage::NavMesh::SetWalkableTriangles({{-10, 1, -10}, {10, 1, -10}, {0, 1, 10}});
    Ref<Scenode> unit = Scenode::Create("snapper");
    Ref<TweenPath> tw = TweenPath::Begin(unit.Get(), nullptr, 1.0f, {{2, 0, 0}}, 0, 0, 0);
    tw->Sample(0.5f, false);
    EXPECT_NEAR(unit->transform()->position().y, 1.0f, 1e-5f);
    stage::NavMesh::Clear();
    tw->Sample(0.5f, false);
    EXPECT_NEAR(unit->transform()->position().y, 0.0f, 1e-5f);
}

} // namespace
} // namespace motion
