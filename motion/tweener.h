#pragma once
// Tweens: components that drive one property of a scene object from a start value to an end value.
//
// `UITweener` keeps the clock, the progress factor (`mFactor`, 0 ... 1), the play style and the
// easing; each concrete tween maps the eased factor onto its property in `OnUpdate`.
//
// Each update (at start and each frame while enabled), on scaled time or, without `timeScaled`,
// unscaled time:
//   1. the first update after a (re)start fixes the start time at now + `delay`;
//   2. before it, nothing moves;
//   3. the factor moves by `amountPerDelta()` × dt; `Loop` wraps it above 1 (played in reverse
//      it falls below 0 without wrapping), `PingPong` reflects it at both ends and turns round;
//   4. a `Once` tween past either end (or of duration 0) disables itself, samples the clamped
//      factor as finished and, when it is still disabled after that sample, notifies: `current`
//      names it, `onFinished` is cleared and then called, and `callWhenFinished` is sent by name
//      to `eventReceiver` with the tween as argument; `current` is restored afterwards. A tween
//      whose notification is running is not notified again from inside it.
// Disabling a tween keeps its factor and clears `mStarted`, so re-enabling waits `delay` again.
// A tween whose driven object (or target) was destroyed stops quietly (disables itself).
// Main thread only.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "stage/anim/animation_curve.h"
#include "stage/behaviour.h"
#include "stage/material.h"
#include "stage/render/renderer.h"
#include "stage/ui/canvas.h"
#include "stage/ui/controls.h"
#include "stage/ui/graphic.h"
#include "stage/ui/image.h"
#include "stage/scenode.h"
#include "stage/transform.h"
#include "util/math.h"


namespace motion {

// Directions of play (scripts see them as AnimationOrTween.Direction).
namespace AnimationOrTween {
enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };
enum class Trigger {
    OnClick = 0, OnHover = 1, OnPress = 2, OnHoverTrue = 3, OnHoverFalse = 4, OnPressTrue = 5,
    OnPressFalse = 6, OnActivate = 7, OnActivateTrue = 8, OnActivateFalse = 9, OnDoubleClick = 10,
    OnSelect = 11, OnSelectTrue = 12, OnSelectFalse = 13
};
enum class EnableCondition { DoNothing = 0, EnableThenPlay = 1, IgnoreDisabledState = 2 };
enum class DisableCondition { DisableAfterReverse = -1, DoNotDisable = 0, DisableAfterForward = 1 };
} // namespace AnimationOrTween

class UITweener : public stage::GameBehaviour {
    STAGE_OBJECT(UITweener, stage::GameBehaviour)
public:
    enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };

    // The tween whose finish notification is running (nullptr outside one).
    static UITweener* current;

    // Read only when a tween finishes; ahead of the per-update fields below, so that those end
    // next to the concrete tween's own fields (from, to, ...): with thousands of tweens running,
    // each update then touches as few cache lines of its tween as it can.
    std::function<void()> onFinished;
    stage::Ref<stage::Scenode> eventReceiver;
    std::string callWhenFinished;
    // Read on every update.
    Method method = Method::Linear;
    Style style = Style::Once;
    bool mStarted = false;
    bool timeScaled = true;
    float delay = 0;
    float duration = 1;
    float mStartTime = 0;
    float mDuration = 0;
    float mAmountPerDelta = 1000;
    float mFactor = 0;
    stage::Ref<stage::AnimationCurve> animationCurve;

private:
    // The owner's transform for the tweens that move it, kept from the first use (fetched again
    // once it is destroyed, as when the object becomes a UI object); saves the walk through the
    // owner on every write. Not copied by CopyFrom: a copy finds its own.
    mutable stage::Ref<stage::Transform> cachedTransform;

public:

    // Signed factor change per second, recomputed when `duration` changed.
    float amountPerDelta()
    {
        if (mDuration != duration)
            RecomputeAmountPerDelta();
        return mAmountPerDelta;
    }
    float tweenFactor() const { return mFactor; }
    void SetTweenFactor(float factor) { mFactor = stage::Clamp01(factor); }
    AnimationOrTween::Direction direction() { return amountPerDelta() < 0 ? AnimationOrTween::Direction::Reverse : AnimationOrTween::Direction::Forward; }

    // The eased value of `factor` by `method` (single precision), before the curve.
    [[gnu::always_inline]] static float Ease(Method method, float factor)
    {
        // Inline: called once per tween and frame, and Linear (the most common) is a plain return.
        switch (method) {
        case Method::EaseIn:
            return 1.0f - std::sin((1.0f - factor) * HALF_PI);
        case Method::EaseOut:
            return std::sin(factor * HALF_PI);
        case Method::EaseInOut:
            return factor - std::sin(factor * TWO_PI) / TWO_PI;
        case Method::BounceIn:
            return Bounce(factor);
        case Method::BounceOut:
            return 1.0f - Bounce(1.0f - factor);
        case Method::Linear:
        default:
            return factor;
        }
    }
    static float Bounce(float v);

    void Sample(float factor, bool isFinished);
    void Play(bool forward);
    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void ResetToBeginning();
    void Toggle();
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // The base of every concrete `Begin`: the T on `go` (added when absent) reset to play
    // forward once over `duration`; nullptr (with the error "Unable to add T to name") when it
    // cannot be added.
    template <typename T>
    static stage::Ref<T> Begin(stage::Scenode* go, float duration);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void CopyFrom(const stage::Component& source) override;

protected:
    UITweener() = default;
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    // Single-precision constants of the easing curves.
    static constexpr float HALF_PI = 1.5707964f;
    static constexpr float TWO_PI = 6.2831855f;
    // Used by the concrete `Begin`s: a duration ≤ 0 finishes at once.
    void FinishIfInstant(float seconds);
    // The owner's transform (nullptr when detached), cached.
    stage::Transform* Target() const
    {
        if (!IsDestroyed() && !stage::IsNone(cachedTransform.Get()))
            return cachedTransform.Get();
        return FetchTarget();
    }
    // The eased value of `factor` (clamped to 0 ... 1), remapped by `animationCurve` when set.
    [[gnu::always_inline]] float Eased(float factor) const
    {
        const float v = Ease(method, stage::Clamp01(factor));
        return animationCurve ? animationCurve->Evaluate(v) : v;
    }
    // One update (see the top of this file), with `onUpdate(eased factor)` for the sample of a
    // running tween. Each concrete tween's Update passes its own OnUpdate, so that the whole
    // step compiles into one function per tween class without a virtual call per sample.
    // Defined (and only used) in tweener.cpp.
    template <typename F>
    void Step(F&& onUpdate);
    // Stops without notifying (the driven object or a target is gone).
    void StopQuietly() { SetEnabled(false); }
    static void LogUnableToAdd(const char* className, stage::Scenode* go);

private:
    stage::Transform* FetchTarget() const;
    void RecomputeAmountPerDelta();
    void Finish();
};

template <typename T>
stage::Ref<T> UITweener::Begin(stage::Scenode* go, float duration)
{
    if (!go || go->IsDestroyed()) {
        LogUnableToAdd(T::StaticType().Name(), go);
        return {};
    }
    stage::Ref<T> comp = go->GetComponent<T>();
    if (!comp)
        comp = go->AddComponent<T>();
    if (!comp) {
        LogUnableToAdd(T::StaticType().Name(), go);
        return {};
    }
    comp->mStarted = false;
    comp->duration = duration;
    comp->mFactor = 0;
    comp->mAmountPerDelta = std::abs(comp->amountPerDelta());
    comp->style = Style::Once;
    comp->eventReceiver = nullptr;
    comp->callWhenFinished.clear();
    comp->SetEnabled(true);
    return comp;
}

class TweenAlpha final : public UITweener {
    STAGE_COMPONENT(TweenAlpha, UITweener)
public:
    TweenAlpha() = default;
    float from = 1, to = 1;
    float value();
    void SetValue(float alpha);
    static stage::Ref<TweenAlpha> Begin(stage::Scenode* go, float duration, float alpha);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void Cache();
    bool cached = false;
    stage::Ref<stage::CanvasGroup> group;
    stage::Ref<stage::Graphic> graphic;
    stage::Ref<stage::SpriteRenderer> sprite;
    stage::Ref<stage::Material> skinMaterial;
};

class TweenColor final : public UITweener {
    STAGE_COMPONENT(TweenColor, UITweener)
public:
    TweenColor() = default;
    stage::Color from = stage::Color::white(), to = stage::Color::white();
    stage::Color value();
    void SetValue(stage::Color color);
    static stage::Ref<TweenColor> Begin(stage::Scenode* go, float duration, stage::Color color);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void Cache();
    bool cached = false;
    stage::Ref<stage::Graphic> graphic;
    stage::Ref<stage::SpriteRenderer> sprite;
    stage::Ref<stage::Material> material;
};

class TweenPosition final : public UITweener {
    STAGE_COMPONENT(TweenPosition, UITweener)
public:
    TweenPosition() = default;
    stage::Vector3 from, to;
    bool worldSpace = false;
    stage::Vector3 value() const;
    void SetValue(stage::Vector3 v);
    static stage::Ref<TweenPosition> Begin(stage::Scenode* go, float duration, stage::Vector3 pos);
    static stage::Ref<TweenPosition> Begin(stage::Scenode* go, float duration, stage::Vector3 pos, bool worldSpace);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // Writes the value (world or local position); shared by SetValue and the per-frame sample.
    void Write(stage::Vector3 v)
    {
        stage::Transform* t = Target();
        if (!t)
            return;
        if (worldSpace)
            t->SetPosition(v);
        else
            t->SetLocalPosition(v);
    }
};

class TweenRotation final : public UITweener {
    STAGE_COMPONENT(TweenRotation, UITweener)
public:
    TweenRotation() = default;
    stage::Vector3 from, to;  // Euler angles, degrees
    bool quaternionLerp = false;
    stage::Quaternion value() const;
    void SetValue(stage::Quaternion q);
    static stage::Ref<TweenRotation> Begin(stage::Scenode* go, float duration, stage::Quaternion rot);
    static stage::Ref<TweenRotation> Begin(stage::Scenode* go, float duration, stage::Vector3 eulerAngles);
    void SetStartToCurrentValue() override { from = value().eulerAngles(); }
    void SetEndToCurrentValue() override { to = value().eulerAngles(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenScale final : public UITweener {
    STAGE_COMPONENT(TweenScale, UITweener)
public:
    TweenScale() = default;
    stage::Vector3 from = stage::Vector3::one(), to = stage::Vector3::one();
    stage::Vector3 value() const;
    void SetValue(stage::Vector3 v);
    static stage::Ref<TweenScale> Begin(stage::Scenode* go, float duration, stage::Vector3 scale);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // Writes the local scale; shared by SetValue and the per-frame sample.
    void Write(stage::Vector3 v)
    {
        if (stage::Transform* t = Target())
            t->SetLocalScale(v);
    }
};

class TweenTarget final : public UITweener {
    STAGE_COMPONENT(TweenTarget, UITweener)
public:
    TweenTarget() = default;
    stage::Vector3 from;
    stage::Ref<stage::Scenode> targetTrans;
    bool worldSpace = false;
    stage::Vector3 value() const;
    void SetValue(stage::Vector3 v);
    static stage::Ref<TweenTarget> Begin(stage::Scenode* go, float duration, stage::Scenode* targetTrans);
    static stage::Ref<TweenTarget> Begin(stage::Scenode* go, float duration, stage::Scenode* targetTrans, bool worldSpace);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override {}
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() {}
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenSkinAlpha final : public UITweener {
    STAGE_COMPONENT(TweenSkinAlpha, UITweener)
public:
    TweenSkinAlpha() = default;
    float from = 1, to = 1;
    bool mCached = false;
    std::vector<stage::Ref<stage::Material>> mMats;
    float value();
    void SetValue(float alpha);
    static stage::Ref<TweenSkinAlpha> Begin(stage::Scenode* go, float duration, float alpha);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    void Cache();
};

// Drives the value of the slider on its object (looked up on first use and kept); the value
// is set as a user's drag sets it, so the slider's onValueChanged listeners hear each change.
// Stops quietly when the slider it drove is destroyed.
class TweenSlider final : public UITweener {
    STAGE_COMPONENT(TweenSlider, UITweener)
public:
    TweenSlider() = default;
    float from = 0, to = 0;
    // The slider's value; 0 when the object has none.
    float value();
    void SetValue(float v);
    // `from` = fromValue, `to` = endValue; a time <= 0 finishes at once on endValue.
    static stage::Ref<TweenSlider> Begin(stage::Scenode* go, float time, float fromValue, float endValue);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    // The slider, once looked up (`looked`); nullptr when the object had none.
    stage::Slider* Find();
    bool looked = false;
    stage::Ref<stage::Slider> slider;
};

class TweenImageFillAmount final : public UITweener {
    STAGE_COMPONENT(TweenImageFillAmount, UITweener)
public:
    TweenImageFillAmount() = default;
    float from = 1, to = 1;
    stage::Ref<stage::Image> image;
    float value();
    void SetValue(float amount);
    static stage::Ref<TweenImageFillAmount> Begin(stage::Scenode* go, float time, float value);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void SetCurrentValueToStart() { SetValue(from); }
    void SetCurrentValueToEnd() { SetValue(to); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    bool looked = false;
};

// Walks its object along a path of world points: one segment per run of the tween, each lasting
// its length × `speed` seconds (z counted half when `doubleYScale`, the map's vertical axis being
// stretched by 2), with an optional hop over each segment and an optional child turned to face
// the direction of travel at 720 degrees a second. Runs on unscaled time.
class TweenPath final : public UITweener {
    STAGE_COMPONENT(TweenPath, UITweener)
public:
    TweenPath() = default;
    // The vertical map axis is stretched by 2; also switches off snapping to the navigation mesh.
    static bool doubleYScale;

    std::vector<stage::Vector3> path;
    int index = 0;
    stage::Vector3 from, to;
    float jumpHeight = 0;
    float speed = 1;
    stage::Ref<stage::Scenode> rotateObj;
    stage::Ref<stage::Transform> mTrans;
    float approachDistanceInWorld = 0;
    float destXInPixel = 0, destYInPixel = 0;
    std::function<void(float)> onApproach;

    const std::vector<stage::Vector3>& wholePath() const { return path; }
    int pathIndex() const { return index; }
    stage::Vector3 To() const { return to; }
    float Speed() const { return speed; }
    void SetSpeed(float value);
    stage::Vector3 value() const;
    void SetValue(stage::Vector3 v);

    // Starts the walk. Returns nullptr with `error` set (nothing changed) for an empty path;
    // nullptr without an error when the component cannot be added (logged).
    static stage::Ref<TweenPath> Begin(stage::Scenode* moveObj, stage::Scenode* rotateObj, float speed,
                                       std::vector<stage::Vector3> path, float jumpHeight, float delay,
                                       float approachDistanceInWorld, std::string* error = nullptr);
    void UpdateDirection(stage::Vector3 from, stage::Vector3 to);
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }
    void CopyFrom(const stage::Component& source) override;

    // The per-frame step with this class's own sample (UITweener::Step).
    void Update() override;

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

} // namespace motion
