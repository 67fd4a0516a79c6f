// "Stage.Collider" and "Stage.BoxCollider": shapes on scene objects that physics rays hit.
// Created attached to a scene object.
#include "script_host/bind_types.h"
#include "script_host/bindings/wraps.h"
#include "stage/physics/collider.h"

namespace game {

using stage::BoxCollider;
using stage::Collider;

// Describes two physics shapes to scripts. BoxCollider's table names Collider as its base, so
// enabled is registered once, on the base, and the box adds just its own geometry.
const ClassDef& ColliderWrap::Def()
{
    static const ClassDef def = ClassBinding<Collider>("Stage", "Collider")
                                    .Base("Component")
                                    .Property<&Collider::enabled, &Collider::SetEnabled>("enabled")
                                    .Build();
    return def;
}

const ClassDef& BoxColliderWrap::Def()
{
    // Writes to center and size go through SetCenter and SetSize, so assigning either one calls
    // the collider instead of storing to a member.
    static const ClassDef def = ClassBinding<BoxCollider>("Stage", "BoxCollider")
                                    .Base("Collider")
                                    .Property<&BoxCollider::center, &BoxCollider::SetCenter>("center")
                                    .Property<&BoxCollider::size, &BoxCollider::SetSize>("size")
                                    .Build();
    return def;
}

} // namespace game
