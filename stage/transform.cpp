/*
 * Keeps placement in local form and derives world values by walking up the parent chain on each
 * read, so a moved ancestor needs no update below it. World setters do the reverse, turning the
 * value into the parent's space before storing it. The tree is held from both ends: a parent
 * pointer in the child, and an owning entry in the parent's `children` or, for a root, in the
 * world's `roots`. `SetParent` changes both together, and `DetachChildren` goes through it.
 */
#include "stage/transform.h"

#include "stage/engine_log.h"
#include "stage/scenode.h"
#include "stage/world.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "util/host_error.h"

namespace stage {

namespace {

// A zero divisor returns `a` unchanged, which keeps the local scale finite under a parent
// flattened on one axis.
float SafeDivide(float a, float b)
{
    return b != 0.0f ? a / b : a;
}

} // namespace

Vector3 Transform::position() const
{
    return parentTransform ? parentTransform->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 p)
{
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const
{
    // Normalized at each level so that rounding errors do not build up along a deep chain.
    return parentTransform ? (parentTransform->rotation() * localRot).normalized() : localRot;
}

void Transform::SetRotation(Quaternion q)
{
    q = q.normalized();
    // World rotation is parent times local, so the local one is the parent's inverse times `q`, in
    // that order.
    localRot = parentTransform ? (Quaternion::Inverse(parentTransform->rotation()) * q).normalized()
                               : q;
}

Vector3 Transform::lossyScale() const
{
    return parentTransform ? Vector3::Scale(parentTransform->lossyScale(), localScl) : localScl;
}

Matrix4x4 Transform::localToWorldMatrix() const
{
    const Matrix4x4 local = localMatrix();
    // The local matrix stands on the right and so applies first. Each call multiplies through all
    // the ancestors, so its cost grows with depth.
    return parentTransform ? parentTransform->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(Vector3 p) const
{
    return localToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const
{
    return worldToLocalMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::TransformVector(Vector3 v) const
{
    return localToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const
{
    return worldToLocalMatrix().MultiplyVector(v);
}

void Transform::Translate(Vector3 offset, bool worldSpace)
{
    // `TransformDirection` rotates without scaling, so an own-axes offset of length 2 moves 2
    // world units whatever the object's scale.
    SetPosition(position() + (worldSpace ? offset : TransformDirection(offset)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace)
{
    Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        localRot = (localRot * q).normalized();
}

void Transform::LookAt(Vector3 target, Vector3 worldUp)
{
    Vector3 dir = target - position();
    // With the target at this very position there is no direction to face, and the rotation stays
    // as it was.
    if (dir.sqrMagnitude() > 0.0f)
        SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const noexcept
{
    const Transform* t = this;
    while (t->parentTransform)
        t = t->parentTransform;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const
{
    // Starts at this transform, so an object counts as its own child; a null `ancestor` gives
    // false.
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == ancestor)
            return true;
    return false;
}

int Transform::Depth() const
{
    int depth = 0;
    for (const Transform* t = this; t; t = t->parentTransform)
        ++depth;
    return depth;
}

int Transform::Height() const
{
    int height = 0;
    // Uses its own stack of nodes and levels instead of recursion, so a deep subtree cannot
    // exhaust the call stack.
    std::vector<std::pair<const Transform*, int>> open{{this, 1}};
    while (!open.empty()) {
        auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const auto& c : t->children)
            open.emplace_back(c.Get(), level + 1);
    }
    return height;
}

void Transform::CheckDepth(const Transform* parent, int height, const std::string& what)
{
    // A null parent has depth 0. A subtree of height 3 fits under a parent at depth 997 (1000
    // levels), while one at 998 raises.
    const int depth = parent ? parent->Depth() : 0;
    if (depth + height > MAX_HIERARCHY_DEPTH)
        throw game::HostError(what + ": the hierarchy would be " + std::to_string(depth + height) +
                              " levels deep, more than the limit of " + std::to_string(MAX_HIERARCHY_DEPTH));
}

// All refusals come before the first change, so a false return or the `HostError` from
// `CheckDepth` leaves the tree untouched.
bool Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    Scenode* owner = scenode();
    if (IsDestroyed() || !owner || owner->IsDestroyed()) {
        EngineLog::LogError("SetParent on a destroyed object");
        return false;
    }
    if (newParent && (IsNone(newParent) || !newParent->scenode() ||
                      newParent->scenode()->isDestroying())) {
        EngineLog::LogError("SetParent: the new parent of '" + owner->name() + "' is destroyed");
        return false;
    }
    // Also catches `newParent == this`. A cycle would make the loops that follow parent pointers
    // endless.
    if (newParent && newParent->IsChildOf(this)) {
        EngineLog::LogError("SetParent: '" + owner->name() +
                            "' cannot be placed under itself or its own descendant");
        return false;
    }
    // Leaves early, so setting the same parent again does not move the object to the end of its
    // siblings.
    if (newParent == parentTransform)
        return true;
    if (newParent)
        CheckDepth(newParent, Height(), "SetParent of '" + owner->name() + "'");

    // Read before the link changes, because these values are computed through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    // Holds a reference while the old parent's owning entry is erased; without it this object
    // could die in the middle of the move.
    Ref<Transform> self(this);
    World& w = World::Get();
    if (parentTransform) {
        auto& siblings = parentTransform->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    } else {
        std::erase_if(w.roots, [owner](const Ref<Scenode>& r) { return r.Get() == owner; });
    }
    parentTransform = newParent;
    if (newParent) {
        newParent->children.push_back(self);
        owner->keepOnLoad = false; // it now follows its new root
    }
    else
        w.roots.emplace_back(owner);

    // The setters now work through the new parent. World scale 6 under a parent of scale 2 gives
    // local scale 3.
    if (worldPositionStays) {
        SetRotation(worldRot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        localScl = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                    SafeDivide(worldScale.z, ps.z)};
        SetPosition(worldPos);
    }
    // A root has no parent to inherit from, so it is treated as under an active one.
    owner->UpdateHierarchyActive(newParent ? newParent->scenode()->activeInHierarchy() : true);
    return true;
}

std::size_t Transform::GetSiblingIndex() const
{
    if (parentTransform) {
        auto& s = parentTransform->children;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i].Get() == this)
                return i;
        return 0;
    }
    auto& roots = World::Get().roots;
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (roots[i].Get() == scenode())
            return i;
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index)
{
    // Generic because the two lists differ: `children` holds transforms, `roots` holds scene
    // objects.
    auto move = [index](auto& list, auto* item) {
        auto it = std::find_if(list.begin(), list.end(),
                               [item](const auto& r) { return r.Get() == item; });
        if (it == list.end())
            return;
        // This copy keeps the item alive between the erase and the insert.
        auto keep = *it;
        list.erase(it);
        // The index counts positions after the removal: in A, B, C, moving A to 1 gives B, A, C.
        // An index of 5 is clamped to 2, the last place.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())),
                    keep);
    };
    if (parentTransform)
        move(parentTransform->children, this);
    else if (scenode())
        move(World::Get().roots, scenode());
}

void Transform::SetAsLastSibling()
{
    // -1 converts to the largest `size_t`, which the clamp turns into the last place.
    SetSiblingIndex(static_cast<std::size_t>(-1));
}

Transform* Transform::Find(std::string_view path) const
{
    Ref<Scenode> found;
    if (Scenode* owner = scenode()) {
        std::string_view relative = path;
        while (!relative.empty() && relative.front() == '/')
            relative.remove_prefix(1); // always relative to this transform
        found = owner->Find(relative);
    }
    return found ? found->transform() : nullptr;
}

void Transform::DetachChildren()
{
    // Iterates over a copy, since each `SetParent` erases from `children` and would invalidate the
    // loop's iterators.
    std::vector<Ref<Transform>> children_ = children;
    for (auto& c : children_)
        c->SetParent(nullptr, true);
}

// Copies local placement only; parent and children stay those of this object. The position goes
// through the virtual setter, so a subclass that overrides it is respected. A source that is not a
// `Transform` gets just the base copy.
void Transform::CopyFrom(const Component& source)
{
    Component::CopyFrom(source);
    if (auto* t = Cast<Transform>(&source)) {
        SetLocalPosition(t->localPosition());
        localRot = t->localRot;
        localScl = t->localScl;
    }
}

} // namespace stage
