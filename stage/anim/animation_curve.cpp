/*
 * Stores keys in strictly rising, finite time order and reads values between them with cubic
 * Hermite interpolation. The constructor and the editing methods keep that order, which the binary
 * searches and the division by segment length rely on. Evaluate first folds a time outside the
 * keys back into range if the wrap mode repeats, then EvaluateInside finds the segment and blends
 * its two keys.
 */
#include "stage/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace stage {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

Ref<AnimationCurve> AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    // Equal times would divide by zero below, so a single key with the first value is returned.
    if (t0 == t1)
        return MakeRef<AnimationCurve>(std::vector<Keyframe>{Keyframe(t0, v0)});
    float slope = (v1 - v0) / (t1 - t0);
    return MakeRef<AnimationCurve>(
        std::vector<Keyframe>{Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

Ref<AnimationCurve> AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    if (t0 == t1)
        return MakeRef<AnimationCurve>(std::vector<Keyframe>{Keyframe(t0, v0)});
    return MakeRef<AnimationCurve>(std::vector<Keyframe>{Keyframe(t0, v0), Keyframe(t1, v1)});
}

Ref<AnimationCurve> AnimationCurve::Constant(float t0, float t1, float value)
{
    return Linear(t0, value, t1, value);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys)
{
    // Non-finite times cannot be ordered: such keys are dropped, as are later duplicates.
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
    // The sort is stable, so among equal times the key given first survives: times 2, 1, 2 become
    // 1 and the first 2.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    keyList = std::move(keys);
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    if (!std::isfinite(key.time))
        return -1;
    auto at = std::lower_bound(keyList.begin(), keyList.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keyList.end() && at->time == key.time)
        return -1;
    // Taken before the insert, which may invalidate the iterator. Adding time 2 to keys at 0, 1
    // and 3 returns 2.
    auto index = at - keyList.begin();
    keyList.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= length() || !std::isfinite(key.time))
        return -1;
    // Clashes are looked for before the erase, so a refused move leaves the curve unchanged. The
    // returned index can differ from the one passed: with keys at 0, 1 and 2, moving key 0 to 1.5
    // returns 1.
    for (int i = 0; i < length(); ++i)
        if (i != index && keyList[static_cast<std::size_t>(i)].time == key.time)
            return -1;
    keyList.erase(keyList.begin() + index);
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index)
{
    if (index < 0 || index >= length())
        return false;
    keyList.erase(keyList.begin() + index);
    return true;
}

float AnimationCurve::EvaluateInside(float time) const
{
    // The segment holding `time`: the last key at or before it.
    auto next = std::upper_bound(keyList.begin(), keyList.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keyList.begin())
        return keyList.front().value;
    if (next == keyList.end())
        return keyList.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    // An infinite tangent makes a step, holding the earlier value until the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return a.value;
    float s = (time - a.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor dt.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace {

bool Repeats(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }

} // namespace

float AnimationCurve::Evaluate(float time) const
{
    if (keyList.empty())
        return 0;
    if (keyList.size() == 1 || std::isnan(time))
        return keyList.front().value;
    float start = keyList.front().time;
    float end = keyList.back().time;
    float span = end - start;
    WrapMode mode = time < start ? preWrapMode : time > end ? postWrapMode : WrapMode::ClampForever;
    // Infinite times skip the folding, since fmod would give NaN, and end up at the nearest end
    // key.
    if (Repeats(mode) && std::isfinite(time)) {
        float offset = std::fmod(time - start, span);
        if (offset < 0)
            offset += span;
        if (mode == WrapMode::PingPong) {
            // Even passes run forward, odd passes backward.
            float pass = std::floor((time - start) / span);
            // With keys from 0 to 2, time 2.5 has offset 0.5 in pass 1, so it reads at 1.5. Time
            // -0.5 has offset 1.5 in pass -1 and reads at 0.5.
            if (std::fmod(std::fabs(pass), 2.0f) == 1.0f)
                offset = span - offset;
        }
        time = start + offset;
    }
    return EvaluateInside(time);
}

} // namespace stage
