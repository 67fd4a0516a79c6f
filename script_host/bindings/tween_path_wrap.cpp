// "Tween.TweenPath": walks a unit along a path with speed, facing, hop and an approach callback.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TweenPath;
using stage::Vector3;

namespace {

stage::Ref<TweenPath> BeginPath(stage::Scenode* moveObj, stage::Scenode* rotateObj, float speed,
                                std::optional<std::vector<Vector3>> path, float jumpHeight, float delay,
                                float approachDistanceInWorld)
{
    if (!path || path->empty())
        throw HostError("ArgumentException: TweenPath.Begin needs a path of at least one point");
    return TweenPath::Begin(moveObj, rotateObj, speed, std::move(*path), jumpHeight, delay, approachDistanceInWorld);
}

} // namespace

const ClassDef& TweenPathWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TweenPath>("Tween", "TweenPath")
            .Base("UITweener")
            .Getter<[]() { return TweenPath::doubleYScale; }>("doubleYScale")
            .Field<&TweenPath::jumpHeight>("jumpHeight")
            .Field<&TweenPath::rotateObj>("rotateObj")
            .Field<&TweenPath::approachDistanceInWorld>("approachDistanceInWorld")
            .Field<&TweenPath::destXInPixel>("destXInPixel")
            .Field<&TweenPath::destYInPixel>("destYInPixel")
            .Field<&TweenPath::onApproach>("onApproach")
            .Getter<[](const TweenPath& t) { return t.wholePath(); }>("wholePath")
            .Getter<[](const TweenPath& t) { return static_cast<std::int32_t>(t.pathIndex()); }>("pathIndex")
            .Getter<&TweenPath::To>("To")
            .Property<&TweenPath::Speed, &TweenPath::SetSpeed>("Speed")
            .Property<&TweenPath::value, &TweenPath::SetValue>("position")
            .Property<&TweenPath::value, &TweenPath::SetValue>("value")
            .Static<&BeginPath>("Begin")
            .Build();
    return def;
}

} // namespace game
