// The binding tables of "Stage.AnimationCurve" and its key "Stage.Keyframe" (a struct).
#include "script_host/bindings/stage_system_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::AnimationCurve;
using stage::Keyframe;
using stage::WrapMode;

// Builds the script tables of a curve and of its keys, one static table for each Def. Curve
// entries forward to AnimationCurve, with lambdas where an overload must be picked or a failure
// turned into a script error. Keys travel by value between the two types, so a script changes a
// curve by handing keys back to it.
const ClassDef& AnimationCurveWrap::Def()
{
    // Where an entry has several overloads, the Args lines follow in the same order, so a new
    // overload needs its Args in the matching place. The keys getter returns by value: editing the
    // list it gives leaves the curve alone until the list is assigned back.
    static const ClassDef def =
        ClassBinding<AnimationCurve>("Stage", "AnimationCurve")
            .Base("BaseObject")
            .Ctor<CtorFn<[] { return stage::MakeRef<AnimationCurve>(); }>,
                  CtorFn<[](std::vector<Keyframe> keys) { return stage::MakeRef<AnimationCurve>(std::move(keys)); }>>()
                .Args()
                .Args("keys")
            .Property<[](const AnimationCurve& c) { return c.keys(); },
                      [](AnimationCurve& c, std::vector<Keyframe> keys) { c.SetKeys(std::move(keys)); }>("keys")
                .Doc("A copy of the keys in time order; setting replaces them (later duplicates of a time dropped).")
            .Getter<&AnimationCurve::length>("length")
            .Field<&AnimationCurve::preWrapMode>("preWrapMode")
            .Field<&AnimationCurve::postWrapMode>("postWrapMode")
            .Method<&AnimationCurve::Evaluate>("Evaluate")
                .Args("time")
            .Method<[](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); },
                    [](AnimationCurve& c, Keyframe key) { return c.AddKey(key); }>("AddKey")
                .Args("time", "value")
                .Args("key")
                .Doc("The new key's index, or -1 when a key already has that time.")
            .Method<&AnimationCurve::MoveKey>("MoveKey")
                .Args("index", "key")
            .Method<[](AnimationCurve& c, std::int32_t index) {
                // RemoveKey reports a bad index by returning false, which becomes an error here so
                // that a script cannot miss it. Index 5 on a curve of 3 keys gives "key index 5 of
                // a curve with 3 keys".
                if (!c.RemoveKey(index))
                    throw HostError("ArgumentOutOfRangeException: key index " + std::to_string(index) +
                                    " of a curve with " + std::to_string(c.length()) + " keys");
            }>("RemoveKey")
                .Args("index")
            .Static<[](float t0, float v0, float t1, float v1) { return AnimationCurve::Linear(t0, v0, t1, v1); }>(
                "Linear")
                .Args("timeStart", "valueStart", "timeEnd", "valueEnd")
            .Static<[](float t0, float v0, float t1, float v1) { return AnimationCurve::EaseInOut(t0, v0, t1, v1); }>(
                "EaseInOut")
                .Args("timeStart", "valueStart", "timeEnd", "valueEnd")
            .Static<[](float t0, float t1, float v) { return AnimationCurve::Constant(t0, t1, v); }>("Constant")
                .Args("timeStart", "timeEnd", "value")
            .Build();
    return def;
}

// Keyframe names no base class, and its four members are plain fields that scripts read and write
// directly.
const ClassDef& KeyframeWrap::Def()
{
    // A key can be made from nothing, from time and value, or from those plus both tangents; no
    // form takes a single tangent.
    static const ClassDef def =
        ClassBinding<Keyframe>("Stage", "Keyframe")
            .Ctor<CtorArgs<>, CtorArgs<float, float>, CtorArgs<float, float, float, float>>()
                .Args()
                .Args("time", "value")
                .Args("time", "value", "inTangent", "outTangent")
            .Field<&Keyframe::time>("time")
            .Field<&Keyframe::value>("value")
            .Field<&Keyframe::inTangent>("inTangent")
            .Field<&Keyframe::outTangent>("outTangent")
            .Build();
    return def;
}

} // namespace game
