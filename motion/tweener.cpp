/*
 * Moves a factor between 0 and 1 each frame, eases it, and hands the result to a concrete tween
 * that blends its two ends and writes the value to a transform, colour, material, slider, image or
 * path walker. A static Begin adds or prepares the tween, reads the starting value from the object
 * where needed, and may finish at once for a time of zero or less. After that the per-frame Update
 * runs Step, which handles delay, direction and play style, and a Once tween that runs out goes
 * through Finish. Finish disables before the last sample, so that OnUpdate can switch the tween on
 * again and hold back the notification; the path walker uses this to chain its segments. The
 * targets are looked up once and kept, and their liveness is tested again before use.
 */
#include "motion/tweener.h"

#include <cmath>

#include "stage/anim/nav_mesh.h"
#include "stage/anim/skinned_mesh_renderer.h"
#include "stage/engine_log.h"
#include "stage/render/renderer.h"
#include "stage/time.h"
#include "stage/transform.h"
#include "stage/ui/canvas.h"
#include "stage/ui/controls.h"
#include "stage/ui/graphic.h"
#include "stage/ui/image.h"

namespace motion {

using stage::Clamp01;
using stage::Color;
using stage::Quaternion;
using stage::Ref;
using stage::Scenode;
using stage::Vector3;

// Set only while a finished tween's callback and message run, and put back afterwards, so a
// receiver can ask which tween called it.
UITweener* UITweener::current = nullptr;
// Shared by all path walkers. While true, z distance counts half in segment times and positions
// are not snapped to the navigation mesh.
bool TweenPath::doubleYScale = true;

namespace {
// A Ref can still point at an object that has been destroyed, so a null test alone is not enough
// before using a kept target.
bool Alive(const stage::Object* o) { return o && !o->IsDestroyed(); }
} // namespace

// ---------------------------------------------------------------- UITweener

void UITweener::RecomputeAmountPerDelta()
{
    // Records the duration this rate was worked out from; the two belong together and are also
    // copied together.
    mDuration = duration;
    // The sign of the rate is the play direction, so it has to survive a change of duration: 0.5 s
    // in reverse gives -2 per second. A duration of zero or less gives 1000, which avoids the
    // division and crosses the whole range in a millisecond.
    const float sign = mAmountPerDelta < 0 ? -1.0f : 1.0f;
    mAmountPerDelta = sign * (duration > 0 ? 1.0f / duration : 1000.0f);
}

// Four parabola arcs, each shifted so that its lowest point lies in the middle of its span, with
// the low points rising from 0.75 to 0.9375 to 0.984375. For v = 0.5 the second arc has u =
// -0.045454 and gives about 0.7656; v = 1 ends at 1.
float UITweener::Bounce(float v)
{
    // This arc's factor differs from the other three and the expected values depend on it, so do
    // not merge the constants. Just below the joint it returns slightly more than 1, about 1.0008.
    if (v < 0.363636f)
        return 7.5685f * v * v;
    if (v < 0.727272f) {
        const float u = v - 0.545454f;
        return 7.5625f * u * u + 0.75f;
    }
    if (v < 0.90909f) {
        const float u = v - 0.818181f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = v - 0.9545454f;
    return 7.5625f * u * u + 0.984375f;
}

// Applies a factor without storing it in mFactor, so callers that want the tween to continue from
// there must set mFactor themselves. Of the concrete tweens only TweenPath reads isFinished.
void UITweener::Sample(float factor, bool isFinished) { OnUpdate(Eased(factor), isFinished); }

// Advances the tween straight away, and the same frame's Update advances it again. With 0.1 s
// frames and a duration of 1 s the factor is therefore 0.2 after the first frame.
void UITweener::Start() { Update(); }

// The callable decides how OnUpdate is reached, which lets the concrete tweens call their own
// version without virtual dispatch while sharing this timing code.
template <typename F>
void UITweener::Step(F&& onUpdate)
{
    if (IsDestroyed())
        return;
    const stage::Time::Now now = stage::Time::Read(timeScaled);
    const float dt = now.deltaTime;
    const float t = now.time;
    // The delay counts from the first update after a start, not from Begin: a first update at 0.1
    // with a delay of 0.5 gives a start time of 0.6. Until then the factor does not move and
    // nothing is written.
    if (!mStarted) {
        mStarted = true;
        mStartTime = t + delay;
    }
    if (t < mStartTime)
        return;

    mFactor += amountPerDelta() * dt;
    if (style == Style::Loop) {
        // Dropping the whole part keeps the overshoot, so 1.2 goes on from 0.2 and the loop's
        // timing does not drift. There is no branch for values below 0, so in reverse the factor
        // keeps falling.
        if (mFactor > 1)
            mFactor -= std::floor(mFactor);
    } else if (style == Style::PingPong) {
        // Reflects the overshoot and turns the direction round: 1.3 becomes 0.7 going back.
        if (mFactor > 1) {
            mFactor = 1 - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        } else if (mFactor < 0) {
            // The mirror case at the lower end: -0.1 becomes 0.1 going forward. Taking off the
            // whole part keeps the factor in range after a long frame, so -1.3 becomes 0.3.
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
    }

    // The comparisons are strict, so a factor of exactly 1 is written as a normal update and the
    // finish follows on the next step. A zero duration finishes whatever the factor is. Loop and
    // PingPong do not finish here.
    if (style == Style::Once && (duration == 0 || mFactor > 1 || mFactor < 0))
        Finish();
    else
        onUpdate(Eased(mFactor));
}

void UITweener::Update()
{
    Step([this](float v) { OnUpdate(v, false); });
}

// The concrete tweens' updates: the base step with their own OnUpdate called directly.
#define MOTION_TWEEN_UPDATE(Class) \
    void Class::Update() { Step([this](float v) { Class::OnUpdate(v, false); }); }
// Each class listed gets an Update that names its own OnUpdate explicitly. A class derived from
// one of these that overrides only OnUpdate would not be reached through it and needs its own
// Update.
MOTION_TWEEN_UPDATE(TweenAlpha)
MOTION_TWEEN_UPDATE(TweenColor)
MOTION_TWEEN_UPDATE(TweenPosition)
MOTION_TWEEN_UPDATE(TweenRotation)
MOTION_TWEEN_UPDATE(TweenScale)
MOTION_TWEEN_UPDATE(TweenTarget)
MOTION_TWEEN_UPDATE(TweenSkinAlpha)
MOTION_TWEEN_UPDATE(TweenSlider)
MOTION_TWEEN_UPDATE(TweenImageFillAmount)
MOTION_TWEEN_UPDATE(TweenPath)
#undef MOTION_TWEEN_UPDATE

// Out of line: runs once per play, and keeps the per-frame path of `Update` short.
void UITweener::Finish()
{
    {
        // OnUpdate, the callback or the receiver may destroy this tween or drop the last outside
        // reference, and the members are still used after those calls.
        Ref<UITweener> keep(this);
        // Disabling comes before the last sample because OnUpdate may enable the tween again. The
        // test of enabled() below then reads as "still finished" and skips the notification
        // otherwise.
        SetEnabled(false);
        mFactor = Clamp01(mFactor);
        Sample(mFactor, true);
        // The test against current stops a callback that finishes this same tween again from being
        // notified inside its own notification.
        if (!enabled() && !IsDestroyed() && current != this) {
            UITweener* before = current;
            current = this;
            // Cleared before the call, so the callback may arm it again for the next finish.
            std::function<void()> finished = std::move(onFinished);
            onFinished = nullptr;
            if (finished) {
                // A std::exception from the callback is logged here, so the message to the
                // receiver is still sent and current is still restored.
                try {
                    finished();
                } catch (const std::exception& e) {
                    stage::EngineLog::LogException(e);
                }
            }
            // Tested after the callback, so a receiver set or destroyed by onFinished counts.
            if (Alive(eventReceiver.Get()) && !callWhenFinished.empty())
                eventReceiver->SendMessage(callWhenFinished, static_cast<stage::Object*>(this));
            // Restores the previous value rather than null, because this finish may be running
            // inside another tween's callback.
            current = before;
        }
    }
}

stage::Transform* UITweener::FetchTarget() const
{
    if (IsDestroyed()) {
        // A removed tween holds on to nothing of its former owner.
        cachedTransform = nullptr;
        return transform();
    }
    // Turning a node into a UI object replaces its transform. The kept one then counts as
    // destroyed and is fetched again, otherwise the tween would go on moving the old one. The
    // result can be null, so callers check it.
    if (!Alive(cachedTransform.Get()))
        cachedTransform = Ref<stage::Transform>(transform());
    return cachedTransform.Get();
}

// Makes the next update take a new start time and wait the delay again. mFactor is left alone, so
// a tween that is enabled again goes on from where it stood.
void UITweener::OnDisable() { mStarted = false; }

void UITweener::Play(bool forward)
{
    // Taking the absolute value first makes the call repeatable: Play(false) twice still plays in
    // reverse.
    mAmountPerDelta = std::abs(amountPerDelta());
    if (!forward)
        mAmountPerDelta = -mAmountPerDelta;
    SetEnabled(true);
    // Steps at once with the last frame's delta time. A PingPong tween at 0.8 with a 0.3 s frame
    // and a duration of 1 s goes to 1.1 and is already back at 0.9 in reverse when this returns.
    Update();
}

void UITweener::ResetToBeginning()
{
    mStarted = false;
    // The beginning depends on the direction: a tween playing in reverse starts at 1, which is its
    // `to` end. The value is written at once, but the tween is not enabled here.
    mFactor = amountPerDelta() < 0 ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void UITweener::Toggle()
{
    // Anywhere above the start the direction flips; at 0 or below it can only go forward. Unlike
    // Play, no step runs here.
    if (mFactor > 0)
        mAmountPerDelta = -amountPerDelta();
    else
        mAmountPerDelta = std::abs(amountPerDelta());
    SetEnabled(true);
}

void UITweener::FinishIfInstant(float seconds)
{
    // Writes the end value and switches the tween off without going through Finish, so onFinished
    // and the receiver hear nothing and mFactor keeps its old value. Begin must have set both ends
    // before calling this.
    if (seconds <= 0) {
        Sample(1, true);
        SetEnabled(false);
    }
}

void UITweener::LogUnableToAdd(const char* className, Scenode* go)
{
    // Accepts a null node, which is logged as "(none)".
    stage::EngineLog::LogError(std::string("Unable to add ") + className + " to " +
                               (go ? go->name() : std::string("(none)")));
}

void UITweener::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    // The cast is unchecked, so the source must be of the same class; the overrides below rely on
    // this too.
    auto& s = static_cast<const UITweener&>(source);
    method = s.method;
    style = s.style;
    delay = s.delay;
    duration = s.duration;
    onFinished = s.onFinished;
    eventReceiver = s.eventReceiver;
    callWhenFinished = s.callWhenFinished;
    // Copying the rate and the factor gives the copy the source's direction and position. mStarted
    // and mStartTime are not copied.
    mAmountPerDelta = s.mAmountPerDelta;
    mDuration = s.mDuration;
    mFactor = s.mFactor;
    timeScaled = s.timeScaled;
    animationCurve = s.animationCurve;
}

// ---------------------------------------------------------------- TweenAlpha

void TweenAlpha::Cache()
{
    // Set before the search, so a node without a suitable component is searched only once. A
    // component added later is not noticed.
    cached = true;
    if (!scenode())
        return;
    // Only the first match is kept, in this order: canvas group, graphic, sprite, then the
    // material of a skinned mesh on the node or below it. A canvas group thus wins over a graphic
    // on the same node.
    group = GetComponent<stage::CanvasGroup>();
    if (!group) {
        graphic = GetComponent<stage::Graphic>();
        if (!graphic) {
            sprite = GetComponent<stage::SpriteRenderer>();
            if (!sprite) {
                Ref<stage::SkinnedMeshRenderer> skin = GetComponentInChildren<stage::SkinnedMeshRenderer>(true);
                if (skin)
                    skinMaterial = skin->material();
            }
        }
    }
}

float TweenAlpha::value()
{
    if (!cached)
        Cache();
    if (Alive(group.Get()))
        return group->alpha;
    if (Alive(graphic.Get()))
        return graphic->color().a;
    if (Alive(sprite.Get()))
        return sprite->color.a;
    if (skinMaterial)
        return skinMaterial->color().a;
    // With nothing to drive, or once the kept component is destroyed, the tween reads as fully
    // opaque.
    return 1;
}

void TweenAlpha::SetValue(float alpha)
{
    if (!cached)
        Cache();
    if (Alive(group.Get())) {
        group->alpha = alpha;
    } else if (Alive(graphic.Get())) {
        // Reads the colour and writes it back so that only alpha changes; red, green and blue stay
        // as they are now, even if something else changed them during the fade.
        Color c = graphic->color();
        c.a = alpha;
        graphic->SetColor(c);
    } else if (Alive(sprite.Get())) {
        sprite->color.a = alpha;
    } else if (skinMaterial) {
        Color c = skinMaterial->color();
        c.a = alpha;
        skinMaterial->SetColorValue(c);
    }
}

void TweenAlpha::OnUpdate(float f, bool) { SetValue(stage::Lerp(from, to, f)); }

Ref<TweenAlpha> TweenAlpha::Begin(Scenode* go, float duration, float alpha)
{
    Ref<TweenAlpha> c = UITweener::Begin<TweenAlpha>(go, duration);
    if (!c)
        return c;
    // Must be read before FinishIfInstant, which may overwrite the current value. The other tweens
    // that start from the current value follow the same order.
    c->from = c->value();
    c->to = alpha;
    c->FinishIfInstant(duration);
    return c;
}

void TweenAlpha::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenAlpha&>(source);
    // The looked-up components are not copied, so the copy does not take over the source's
    // targets.
    from = s.from;
    to = s.to;
}

// ---------------------------------------------------------------- TweenColor

void TweenColor::Cache()
{
    cached = true;
    if (!scenode())
        return;
    // The order is graphic, sprite, then the material of a renderer on this same node. Unlike
    // TweenAlpha, neither a canvas group nor the children are considered.
    graphic = GetComponent<stage::Graphic>();
    if (!graphic) {
        sprite = GetComponent<stage::SpriteRenderer>();
        if (!sprite) {
            Ref<stage::Renderer> r = GetComponent<stage::Renderer>();
            if (r)
                material = r->material();
        }
    }
}

Color TweenColor::value()
{
    if (!cached)
        Cache();
    if (Alive(graphic.Get()))
        return graphic->color();
    if (Alive(sprite.Get()))
        return sprite->color;
    if (material)
        return material->color();
    return Color::black();
}

// Writes the whole colour, alpha included, so it competes with a TweenAlpha that drives the same
// graphic or sprite.
void TweenColor::SetValue(Color c)
{
    if (!cached)
        Cache();
    if (Alive(graphic.Get()))
        graphic->SetColor(c);
    else if (Alive(sprite.Get()))
        sprite->color = c;
    else if (material)
        material->SetColorValue(c);
}

void TweenColor::OnUpdate(float f, bool) { SetValue(Color::Lerp(from, to, f)); }

Ref<TweenColor> TweenColor::Begin(Scenode* go, float duration, Color color)
{
    Ref<TweenColor> c = UITweener::Begin<TweenColor>(go, duration);
    if (!c)
        return c;
    c->from = c->value();
    c->to = color;
    c->FinishIfInstant(duration);
    return c;
}

void TweenColor::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenColor&>(source);
    from = s.from;
    to = s.to;
}

// ---------------------------------------------------------------- TweenPosition

Vector3 TweenPosition::value() const
{
    stage::Transform* t = Target();
    if (!t)
        return {};
    return worldSpace ? t->position() : t->localPosition();
}

void TweenPosition::SetValue(Vector3 v) { Write(v); }

// Inline: compiled into the per-frame step (Update) as well as its own copy.
inline void TweenPosition::OnUpdate(float f, bool) { Write(from * (1.0f - f) + to * f); }

Ref<TweenPosition> TweenPosition::Begin(Scenode* go, float duration, Vector3 pos)
{
    // A null result means the tween could not be added, for example because the node is destroyed.
    // This overload leaves worldSpace as it finds it.
    Ref<TweenPosition> c = UITweener::Begin<TweenPosition>(go, duration);
    if (!c)
        return c;
    c->from = c->value();
    c->to = pos;
    c->FinishIfInstant(duration);
    return c;
}

Ref<TweenPosition> TweenPosition::Begin(Scenode* go, float duration, Vector3 pos, bool worldSpace)
{
    Ref<TweenPosition> c = UITweener::Begin<TweenPosition>(go, duration);
    if (!c)
        return c;
    // Must come before value(), which reads either the world or the local position depending on
    // this flag.
    c->worldSpace = worldSpace;
    c->from = c->value();
    c->to = pos;
    c->FinishIfInstant(duration);
    return c;
}

void TweenPosition::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenPosition&>(source);
    from = s.from;
    to = s.to;
    worldSpace = s.worldSpace;
}

// ---------------------------------------------------------------- TweenRotation

Quaternion TweenRotation::value() const
{
    stage::Transform* t = Target();
    return t ? t->localRotation() : Quaternion::identity();
}

void TweenRotation::SetValue(Quaternion q)
{
    if (stage::Transform* t = Target())
        t->SetLocalRotation(q);
}

void TweenRotation::OnUpdate(float f, bool)
{
    // The two ways can take different paths. From y = 350 to y = 10, the halfway point is 0 with
    // Slerp, which takes the short 20 degree arc, but 180 when each angle is blended by itself.
    if (quaternionLerp)
        SetValue(Quaternion::Slerp(Quaternion::Euler(from), Quaternion::Euler(to), f));
    else
        SetValue(Quaternion::Euler(stage::Lerp(from.x, to.x, f), stage::Lerp(from.y, to.y, f),
                                   stage::Lerp(from.z, to.z, f)));
}

Ref<TweenRotation> TweenRotation::Begin(Scenode* go, float duration, Quaternion rot)
{
    // The target is kept as Euler angles, so without quaternionLerp the turn follows those angles
    // and not the shortest arc.
    return Begin(go, duration, rot.eulerAngles());
}

Ref<TweenRotation> TweenRotation::Begin(Scenode* go, float duration, Vector3 eulerAngles)
{
    Ref<TweenRotation> c = UITweener::Begin<TweenRotation>(go, duration);
    if (!c)
        return c;
    c->from = c->value().eulerAngles();
    c->to = eulerAngles;
    c->FinishIfInstant(duration);
    return c;
}

void TweenRotation::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenRotation&>(source);
    from = s.from;
    to = s.to;
    quaternionLerp = s.quaternionLerp;
}

// ---------------------------------------------------------------- TweenScale

Vector3 TweenScale::value() const
{
    stage::Transform* t = Target();
    // The fallback is one rather than zero, the neutral value for a scale.
    return t ? t->localScale() : Vector3::one();
}

void TweenScale::SetValue(Vector3 v) { Write(v); }

// Inline: compiled into the per-frame step (Update) as well as its own copy.
inline void TweenScale::OnUpdate(float f, bool) { Write(from * (1.0f - f) + to * f); }

Ref<TweenScale> TweenScale::Begin(Scenode* go, float duration, Vector3 scale)
{
    Ref<TweenScale> c = UITweener::Begin<TweenScale>(go, duration);
    if (!c)
        return c;
    c->from = c->value();
    c->to = scale;
    c->FinishIfInstant(duration);
    return c;
}

void TweenScale::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenScale&>(source);
    from = s.from;
    to = s.to;
}

// ---------------------------------------------------------------- TweenTarget

Vector3 TweenTarget::value() const
{
    stage::Transform* t = Target();
    if (!t)
        return {};
    return worldSpace ? t->position() : t->localPosition();
}

void TweenTarget::SetValue(Vector3 v)
{
    stage::Transform* t = Target();
    if (!t)
        return;
    if (worldSpace)
        t->SetPosition(v);
    else
        t->SetLocalPosition(v);
}

void TweenTarget::OnUpdate(float f, bool)
{
    if (!Alive(targetTrans.Get())) {
        // The target is gone: stop where we are.
        StopQuietly();
        return;
    }
    stage::Transform* tt = targetTrans->transform();
    // The target is read again at each update while `from` stays fixed, so the tween ends on the
    // target's latest position. In local space the two positions are only comparable when both
    // nodes share a parent space.
    const Vector3 target = worldSpace ? tt->position() : tt->localPosition();
    SetValue(from * (1.0f - f) + target * f);
}

Ref<TweenTarget> TweenTarget::Begin(Scenode* go, float duration, Scenode* target)
{
    Ref<TweenTarget> c = UITweener::Begin<TweenTarget>(go, duration);
    if (!c)
        return c;
    c->from = c->value();
    c->targetTrans = Ref<Scenode>(target);
    c->FinishIfInstant(duration);
    return c;
}

Ref<TweenTarget> TweenTarget::Begin(Scenode* go, float duration, Scenode* target, bool worldSpace)
{
    Ref<TweenTarget> c = UITweener::Begin<TweenTarget>(go, duration);
    if (!c)
        return c;
    c->worldSpace = worldSpace;
    c->from = c->value();
    // A null target is accepted here; the tween then stops at its first update.
    c->targetTrans = Ref<Scenode>(target);
    c->FinishIfInstant(duration);
    return c;
}

void TweenTarget::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenTarget&>(source);
    from = s.from;
    targetTrans = s.targetTrans;
    worldSpace = s.worldSpace;
}

// ---------------------------------------------------------------- TweenSkinAlpha

void TweenSkinAlpha::Cache()
{
    mCached = true;
    mMats.clear();
    if (!scenode())
        return;
    // Collects the material of each skinned mesh on the node and below it, whereas TweenAlpha
    // keeps a single one.
    for (auto& r : scenode()->GetComponentsInChildren<stage::SkinnedMeshRenderer>(true))
        if (Ref<stage::Material> m = r->material())
            mMats.push_back(m);
}

float TweenSkinAlpha::value()
{
    if (!mCached)
        Cache();
    // Only the first material is read, so meshes that started with different values all take the
    // same one at the first write. This drives the shader's "_Alpha" value, not the alpha of the
    // material's colour.
    return mMats.empty() ? 1.0f : mMats[0]->GetFloat("_Alpha");
}

void TweenSkinAlpha::SetValue(float alpha)
{
    if (!mCached)
        Cache();
    for (auto& m : mMats)
        m->SetFloat("_Alpha", alpha);
}

void TweenSkinAlpha::OnUpdate(float f, bool) { SetValue(stage::Lerp(from, to, f)); }

Ref<TweenSkinAlpha> TweenSkinAlpha::Begin(Scenode* go, float duration, float alpha)
{
    Ref<TweenSkinAlpha> c = UITweener::Begin<TweenSkinAlpha>(go, duration);
    if (!c)
        return c;
    c->from = c->value();
    c->to = alpha;
    c->FinishIfInstant(duration);
    return c;
}

void TweenSkinAlpha::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenSkinAlpha&>(source);
    from = s.from;
    to = s.to;
}

// ---------------------------------------------------------------- TweenSlider

stage::Slider* TweenSlider::Find()
{
    // The search runs once. The reference is kept after the slider is destroyed, and OnUpdate uses
    // that to tell a lost slider from one that was never there.
    if (!looked) {
        looked = true;
        if (scenode())
            slider = GetComponent<stage::Slider>();
    }
    return Alive(slider.Get()) ? slider.Get() : nullptr;
}

float TweenSlider::value()
{
    stage::Slider* s = Find();
    return s ? s->value() : 0.0f;
}

void TweenSlider::SetValue(float v)
{
    if (stage::Slider* s = Find())
        s->SetValue(v);
}

void TweenSlider::OnUpdate(float f, bool)
{
    // With no slider from the start the factor still advances and nothing is written; only a
    // slider that was found and then destroyed stops the tween.
    if (!Find()) {
        // The slider it drove is gone: stop where we are.
        if (slider.Get() != nullptr)
            StopQuietly();
        return;
    }
    SetValue(stage::Lerp(from, to, f));
}

Ref<TweenSlider> TweenSlider::Begin(Scenode* go, float time, float fromValue, float endValue)
{
    Ref<TweenSlider> c = UITweener::Begin<TweenSlider>(go, time);
    if (!c)
        return c;
    // Both ends come from the caller, so the slider's current value plays no part. With a positive
    // time it jumps to the start range at the first update, not here.
    c->from = fromValue;
    c->to = endValue;
    c->FinishIfInstant(time);
    return c;
}

void TweenSlider::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenSlider&>(source);
    from = s.from;
    to = s.to;
}

// ---------------------------------------------------------------- TweenImageFillAmount

float TweenImageFillAmount::value()
{
    if (!looked) {
        looked = true;
        // An image that is already set, for example by CopyFrom, is kept instead of looking on the
        // node.
        if (!image)
            image = GetComponent<stage::Image>();
    }
    return Alive(image.Get()) ? image->fillAmount() : 0.0f;
}

void TweenImageFillAmount::SetValue(float amount)
{
    // Called only for its lookup, which fills in image before the first write; the returned value
    // is not needed.
    value();
    if (Alive(image.Get()))
        image->SetFillAmount(amount);
}

void TweenImageFillAmount::OnUpdate(float f, bool) { SetValue(stage::Lerp(from, to, f)); }

Ref<TweenImageFillAmount> TweenImageFillAmount::Begin(Scenode* go, float time, float v)
{
    Ref<TweenImageFillAmount> c = UITweener::Begin<TweenImageFillAmount>(go, time);
    if (!c)
        return c;
    c->from = c->value();
    c->to = v;
    c->FinishIfInstant(time);
    return c;
}

void TweenImageFillAmount::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenImageFillAmount&>(source);
    from = s.from;
    to = s.to;
    image = s.image;
}

// ---------------------------------------------------------------- TweenPath

Vector3 TweenPath::value() const
{
    stage::Transform* t = Alive(mTrans.Get()) ? mTrans.Get() : transform();
    return t ? t->position() : Vector3{};
}

void TweenPath::SetValue(Vector3 v)
{
    stage::Transform* t = Alive(mTrans.Get()) ? mTrans.Get() : transform();
    if (t)
        t->SetPosition(v);
}

// The speed is time per unit of distance, so a larger value walks more slowly: 4 units at 0.5 take
// 2 s and at 1.0 take 4 s. The factor is untouched, so the walker keeps its place in the segment.
void TweenPath::SetSpeed(float v)
{
    if (v != speed) {
        speed = v;
        UpdateDirection(from, to);
    }
}

void TweenPath::UpdateDirection(Vector3 a, Vector3 b)
{
    Vector3 d = b - a;
    // Only the timing uses the halved z; the positions are unaffected. At a speed of 0.5, a
    // segment of 8 units along z counts as 4 and takes 2 s.
    if (doubleYScale)
        d.z *= 0.5f;
    duration = d.magnitude() * speed;
    const Vector3 p = value();
    // The facing runs from the walker's present position with y dropped, so it turns without
    // tilting, and it uses the full z. A zero vector has no direction and is skipped.
    const Vector3 v{b.x - p.x, 0, b.z - p.z};
    if (Alive(rotateObj.Get()) && v.sqrMagnitude() > 0) {
        const Vector3 fwd = rotateObj->transform()->forward();
        const float angle = Vector3::Angle(fwd, v);
        Ref<TweenRotation> turn =
            TweenRotation::Begin(rotateObj.Get(), angle / 720.0f, Quaternion::LookRotation(v));
        if (turn)
            turn->quaternionLerp = true;
    }
}

Ref<TweenPath> TweenPath::Begin(Scenode* moveObj, Scenode* rotate, float speed, std::vector<Vector3> path,
                                float jumpHeight, float delay, float approachDistanceInWorld, std::string* error)
{
    // Checked before the component is added, so a refused call leaves the node unchanged; the code
    // below also needs a first and a last point. The error string is optional.
    if (path.empty()) {
        if (error)
            *error = "TweenPath.Begin: the path is empty";
        return {};
    }
    // The speed only stands in for the duration here; UpdateDirection below sets the real time of
    // the first segment.
    Ref<TweenPath> c = UITweener::Begin<TweenPath>(moveObj, speed);
    if (!c)
        return c;
    c->index = 0;
    c->mTrans = Ref<stage::Transform>(moveObj->transform());
    c->from = moveObj->transform()->position();
    c->path = std::move(path);
    c->rotateObj = Ref<Scenode>(rotate);
    c->speed = speed;
    c->jumpHeight = jumpHeight;
    c->delay = delay;
    c->timeScaled = false;
    c->approachDistanceInWorld = approachDistanceInWorld;
    // Read from the member, because the parameter has been moved from. These hold the last point's
    // x and z and are what the approach distance is measured to.
    c->destXInPixel = c->path.back().x;
    c->destYInPixel = c->path.back().z;
    c->to = c->path[0];
    c->UpdateDirection(c->from, c->to);
    if (speed <= 0) {
        c->Sample(1, true);
        c->SetEnabled(false);
    }
    return c;
}

void TweenPath::OnUpdate(float f, bool isFinished)
{
    if (!Alive(mTrans.Get())) {
        StopQuietly();
        return;
    }
    Vector3 p = from * (1.0f - f) + to * f;
    if (jumpHeight != 0) {
        // A parabola that is zero at both ends and reaches jumpHeight in the middle: with a height
        // of 2, f = 0.25 gives 1.5 and f = 0.5 gives 2. The finished sample forces 0, so the hop
        // ends on the ground.
        const float h = isFinished ? 0.0f : (1.0f - f) * (jumpHeight * 4.0f * f);
        // With a facing child the hop moves only the child and also sets its local x and z to 0.
        // Without one it replaces the walker's own y.
        if (Alive(rotateObj.Get()))
            rotateObj->transform()->SetLocalPosition({0, h, 0});
        else
            p.y = h;
    }
    // The end of a segment, reached from Finish with the tween already disabled. Enabling it again
    // makes Finish skip the notification, so onFinished is heard only after the last point. The
    // overshoot is dropped, since the next segment starts at 0, and any delay is waited again
    // before it moves.
    if (isFinished) {
        ++index;
        if (index < static_cast<int>(path.size())) {
            from = to;
            to = path[static_cast<std::size_t>(index)];
            UpdateDirection(from, to);
            SetTweenFactor(0);
            SetEnabled(true);
        } else {
            p = path.back();
        }
    }
    if (!doubleYScale) {
        // The search goes up to 5 units from the point and a miss leaves p unchanged. A hit
        // replaces y as well, including a hop written to the walker itself.
        stage::NavMeshHit hit;
        if (stage::NavMesh::SamplePosition(p, hit, 5.0f, stage::NavMesh::AllAreas))
            p = hit.position;
    }
    mTrans->SetPosition(p);
    if (!isFinished && onApproach && approachDistanceInWorld > 0) {
        // A straight line on the ground to the last point, with z at full size, not the length of
        // path left. The finished samples are skipped, so the call happens while the walker is
        // still between points.
        const float dx = p.x - destXInPixel, dz = p.z - destYInPixel;
        const float e = std::sqrt(dx * dx + dz * dz);
        if (e <= approachDistanceInWorld) {
            // Taken out before the call so that it fires once per arming; a callback may set a new
            // one.
            std::function<void(float)> call = std::move(onApproach);
            onApproach = nullptr;
            call(e);
        }
    }
}

void TweenPath::CopyFrom(const stage::Component& source)
{
    UITweener::CopyFrom(source);
    auto& s = static_cast<const TweenPath&>(source);
    path = s.path;
    // The index and both segment ends go together with the path, so the copy refers to the same
    // segment as the source.
    index = s.index;
    from = s.from;
    to = s.to;
    jumpHeight = s.jumpHeight;
    speed = s.speed;
    rotateObj = s.rotateObj;
    approachDistanceInWorld = s.approachDistanceInWorld;
    destXInPixel = s.destXInPixel;
    destYInPixel = s.destYInPixel;
    onApproach = s.onApproach;
}

} // namespace motion
