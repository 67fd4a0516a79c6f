// The binding table of "Stage.Transform".
#include "script_host/bindings/runtime_enums.h"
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

// Binds placement, direction and hierarchy of scene objects to scripts. Most entries name a
// Transform member directly; lambdas step in where a default argument is wanted, where a space
// name has to become a flag, or where child counts and indexes cross between the script's signed
// 32-bit numbers and the host's unsigned size type. This helper does the crossing for incoming
// indexes, and both GetChild and SetSiblingIndex rely on it.
std::size_t Index(std::int32_t i)
{
    // The sign has to be tested before the cast: -1 as std::size_t would turn into the largest
    // value of that type. Index 0, the first child, passes; only negative numbers are refused
    // here.
    if (i < 0)
        throw HostError("ArgumentOutOfRangeException: index " + std::to_string(i));
    // Any value that gets here is zero or more, so the conversion keeps the number as it is.
    return static_cast<std::size_t>(i);
}

} // namespace

// Builds the table on the first call and shares it afterwards. Translate, Rotate, LookAt and
// SetParent have short forms written as lambdas, because a pointer to a member function loses its
// default arguments. The space forms compare with Space::World and pass the result on as the flag.
// For an object turned 90 degrees about y, translating by (1, 0, 0) from the origin ends at (1, 0,
// 0) with Space.World, but at (0, 0, -1) with Space.Self or with no space given.
const ClassDef& TransformWrap::Def()
{
    // Overloads in one entry are order-sensitive, and their Args lines follow the same order: for
    // Translate the first names the plain form, the second the space form and the third the flag
    // form. A new overload needs its Args line at the matching place. Assigning the parent
    // property and calling SetParent with one argument run the same host call, so they treat the
    // placement alike; a script that wants to choose has to pass worldPositionStays.
    static const ClassDef def =
        ClassBinding<Transform>("Stage", "Transform")
            .Base("Component")
            .Property<&Transform::localPosition, &Transform::SetLocalPosition>("localPosition")
                .Doc("Position relative to the parent.")
            .Property<&Transform::localRotation, &Transform::SetLocalRotation>("localRotation")
            .Property<&Transform::localScale, &Transform::SetLocalScale>("localScale")
            .Property<&Transform::localEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles")
            .Property<&Transform::position, &Transform::SetPosition>("position")
                .Doc("Position in world space.")
            .Property<&Transform::rotation, &Transform::SetRotation>("rotation")
            .Property<&Transform::eulerAngles, &Transform::SetEulerAngles>("eulerAngles")
            .Getter<&Transform::lossyScale>("lossyScale")
                .Doc("The world scale, as the product of the local scales (exact without rotated skew).")
            .Getter<&Transform::right>("right")
                .Doc("World directions of the local axes.")
            .Getter<&Transform::up>("up")
            .Getter<&Transform::forward>("forward")
            .Property<&Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); }>("parent")
                .Doc("The parent transform, or none for a root (setting keeps the local placement).")
                .Nullable()
            .Getter<&Transform::root>("root")
                .Doc("The topmost ancestor (this one for a root).")
            .Getter<[](const Transform& t) { return static_cast<std::int32_t>(t.childCount()); }>("childCount")
            .Method<&Transform::TransformPoint>("TransformPoint")
                .Args("point")
                .Doc("Local point to world point, and back.")
            .Method<&Transform::InverseTransformPoint>("InverseTransformPoint")
                .Args("point")
            .Method<&Transform::TransformDirection>("TransformDirection")
                .Args("direction")
                .Doc("Directions: rotation only.")
            .Method<&Transform::InverseTransformDirection>("InverseTransformDirection")
                .Args("direction")
            .Method<&Transform::TransformVector>("TransformVector")
                .Args("vector")
            .Method<&Transform::InverseTransformVector>("InverseTransformVector")
                .Args("vector")
            // The `Space` forms come before the flag forms: a number also fits a flag.
            .Method<[](Transform& t, Vector3 offset) { t.Translate(offset); },
                    [](Transform& t, Vector3 offset, Space relativeTo) { t.Translate(offset, relativeTo == Space::World); },
                    &Transform::Translate>("Translate")
                .Args("offset")
                .Args("offset", "relativeTo")
                .Args("offset", "worldSpace")
                .Doc("Moves by `offset`, in world axes (`worldSpace`, `Space.World`) or in this object's own axes.")
            .Method<[](Transform& t, Vector3 euler) { t.Rotate(euler); },
                    [](Transform& t, Vector3 euler, Space relativeTo) { t.Rotate(euler, relativeTo == Space::World); },
                    &Transform::Rotate>("Rotate")
                .Args("euler")
                .Args("eulerDegrees", "relativeTo")
                .Args("eulerDegrees", "worldSpace")
                .Doc("Rotates by Euler degrees, about the object's own axes or the world axes (`worldSpace`, `Space.World`).")
            .Method<[](Transform& t, Vector3 target) { t.LookAt(target); }, &Transform::LookAt>("LookAt")
                .Args("target")
                .Args("target", "worldUp")
                .Doc("Turns so that forward points at `target` (world point).")
            .Method<[](Transform& t, Transform* p) { return t.SetParent(p); }, &Transform::SetParent>("SetParent")
                .Args("p")
                .Args("parent", "worldPositionStays")
                .Doc("Moves this object under `parent` (nullptr: a scene root), appended as the last child.")
            .Method<[](const Transform& t, std::int32_t i) { return t.GetChild(Index(i)); }>("GetChild")
                .Args("i")
            .Method<[](const Transform& t) { return static_cast<std::int32_t>(t.GetSiblingIndex()); }>("GetSiblingIndex")
            .Method<[](Transform& t, std::int32_t i) { t.SetSiblingIndex(Index(i)); }>("SetSiblingIndex")
                .Args("i")
            .Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling")
            .Method<&Transform::SetAsLastSibling>("SetAsLastSibling")
            .Method<[](const Transform& t, std::string_view path) { return t.Find(path); }>("Find")
                .Args("path")
            .Method<[](const Transform& t, Transform* ancestor) { return t.IsChildOf(ancestor); }>("IsChildOf")
                .Args("ancestor")
            .Method<&Transform::DetachChildren>("DetachChildren")
            .Build();
    // Hands out the one shared table, which stays valid until the program ends.
    return def;
}

} // namespace game
