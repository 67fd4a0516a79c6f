#pragma once
// Animation curves: values over time given by keys with in and out tangents.
//
// Between two keys the value is the cubic Hermite spline through both keys' values with the
// first key's out tangent and the second key's in tangent (slopes in value per unit of time); an
// infinite tangent on either side holds the first key's value up to the second key (a step).
// Outside the keys the curve follows its wrap modes: clamp (the end key's value, the default),
// loop, or ping-pong. Keys are kept sorted by time; no two keys share a time.
#include <vector>

#include "stage/object.h"

namespace stage {

enum class WrapMode { Once = 1, Loop = 2, PingPong = 4, Default = 0, ClampForever = 8, Clamp = 1 };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    Keyframe() = default;
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve : public Object {
    STAGE_OBJECT(AnimationCurve, Object)
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1): tangents equal to its slope.
    static Ref<AnimationCurve> Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: an S-shaped ease in and out.
    static Ref<AnimationCurve> EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static Ref<AnimationCurve> Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    // Inserts the key and returns its index, or -1 when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key `index` (moving it in time order); returns its new index, or -1 when the
    // index is out of range or another key has the new time.
    int MoveKey(int index, const Keyframe& key);
    // False when the index is out of range.
    bool RemoveKey(int index);

    const std::vector<Keyframe>& keys() const { return keyList; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keyList.size()); }

    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

private:
    float EvaluateInside(float time) const;

    std::vector<Keyframe> keyList;
};

} // namespace stage
