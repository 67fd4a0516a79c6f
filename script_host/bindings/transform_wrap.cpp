// The binding table of "Stage.Transform".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/transform.h"
#include "stage/ui_rect.h"

namespace game {

using stage::Quaternion;
using stage::Transform;
using stage::UIRect;
using stage::Vector2;
using stage::Vector3;

namespace {

std::size_t Index(std::int32_t i)
{
    if (i < 0)
        throw HostError("ArgumentOutOfRangeException: index " + std::to_string(i));
    return static_cast<std::size_t>(i);
}

} // namespace

const ClassDef& TransformWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Transform>("Stage", "Transform")
            .Base("Component")
            .Property<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition")
            .Property<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation")
            .Property<&Transform::localScale, &Transform::SetLocalScale>("localScale")
            .Property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles")
            .Property<&Transform::position, &Transform::SetPosition>("position")
            .Property<&Transform::rotation, &Transform::SetRotation>("rotation")
            .Property<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles")
            .Getter<&Transform::lossyScale>("lossyScale")
            .Getter<&Transform::right>("right")
            .Getter<&Transform::up>("up")
            .Getter<&Transform::forward>("forward")
            .Property<&Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); }>("parent")
            .Getter<&Transform::root>("root")
            .Getter<[](const Transform& t) { return static_cast<std::int32_t>(t.childCount()); }>("childCount")
            .Method<&Transform::TransformPoint>("TransformPoint")
            .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
            .Method<&Transform::TransformDirection>("TransformDirection")
            .Method<&Transform::InverseTransformDirection>("InverseTransformDirection")
            .Method<&Transform::TransformVector>("TransformVector")
            .Method<&Transform::InverseTransformVector>("InverseTransformVector")
            .Method<[](Transform& t, Vector3 offset) { t.Translate(offset); }, &Transform::Translate>("Translate")
            .Method<[](Transform& t, Vector3 euler) { t.Rotate(euler); }, &Transform::Rotate>("Rotate")
            .Method<[](Transform& t, Vector3 target) { t.LookAt(target); }, &Transform::LookAt>("LookAt")
            .Method<[](Transform& t, Transform* p) { return t.SetParent(p); }, &Transform::SetParent>("SetParent")
            .Method<[](const Transform& t, std::int32_t i) { return t.GetChild(Index(i)); }>("GetChild")
            .Method<[](const Transform& t) { return static_cast<std::int32_t>(t.GetSiblingIndex()); }>("GetSiblingIndex")
            .Method<[](Transform& t, std::int32_t i) { t.SetSiblingIndex(Index(i)); }>("SetSiblingIndex")
            .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
            .Method<&Transform::SetAsLastSibling>("SetAsLastSibling")
            .Method<[](const Transform& t, std::string_view path) { return t.Find(path); }>("Find")
            .Method<[](const Transform& t, Transform* ancestor) { return t.IsChildOf(ancestor); }>("IsChildOf")
            .Method<&Transform::DetachChildren>("DetachChildren")
            .Build();
    return def;
}

} // namespace game
