#pragma once
// The placement of a scene object and its place in the scene tree.
//
// Every `Scenode` has exactly one `Transform` (its first component). Local placement
// (`localPosition`, `localRotation`, `localScale`) is relative to the parent; world placement is
// computed through the parents on each read, so it is always current. Rotations are
// quaternions; Euler angles are degrees applied Z, then X, then Y. +Z is forward, +Y up, +X right.
//
// The transform owns its children: a child lives as long as it is attached to a living parent.
#include <string>

#include "stage/component.h"
#include "util/math.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace stage {

class Transform : public Component {
    STAGE_COMPONENT(Transform, Component)
public:
    Transform() = default;

    // -- local placement
    virtual Vector3 localPosition() const { return localPos; }
    virtual void SetLocalPosition(Vector3 position) { localPos = position; }
    Quaternion localRotation() const { return localRot; }
    void SetLocalRotation(Quaternion rotation) { localRot = rotation.normalized(); }
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(Vector3 scale) { localScl = scale; }
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRot = Quaternion::Euler(degrees); }

    // -- world placement
    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The world scale, as the product of the local scales (exact without rotated skew).
    Vector3 lossyScale() const;
    // World directions of the local axes.
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Matrix4x4 localToWorldMatrix() const;
    // Placement relative to the parent: localToWorldMatrix() is the parent's times this, so a
    // walk down the hierarchy that carries the parent's matrix gets the same result without
    // recomputing every ancestor.
    Matrix4x4 localMatrix() const { return Matrix4x4::TRS(localPosition(), localRot, localScl); }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    // Local point to world point, and back.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    // Directions: rotation only. Vectors: rotation and scale.
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const
    {
        return Quaternion::Inverse(rotation()) * direction;
    }
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    // Moves by `offset`, in world axes (`worldSpace`) or in this object's own axes.
    void Translate(Vector3 offset, bool worldSpace = false);
    // Rotates by Euler degrees, about the object's own axes or the world axes.
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    // Turns so that forward points at `target` (world point).
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());

    // -- hierarchy
    Transform* parent() const noexcept { return parentTransform; }
    // The topmost ancestor (this one for a root).
    Transform* root() const noexcept;
    // Moves this object under `parent` (nullptr: a scene root), appended as the last child.
    // With `worldPositionStays` the world position, rotation and scale are kept (the local
    // values change); otherwise the local values are kept. Refuses (returns false, with an
    // error log) to move an object under itself or its own descendant, or a destroyed one.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const noexcept { return children.size(); }
    // The child at `index`; nullptr when out of range.
    Transform* GetChild(std::size_t index) const
    {
        return index < children.size() ? children[index].Get() : nullptr;
    }
    // Position among the parent's children (or the scene roots).
    std::size_t GetSiblingIndex() const;
    // Moves to `index` among the siblings (clamped to the last place).
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The descendant at a "/"-separated path of child names, inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    // Hierarchies are at most this many levels deep (a root is level 1): the engine walks them
    // recursively (activation, destruction, copies), so a deeper chain built by a script is
    // refused with HostError where it would be made (SetParent, Create, Instantiate).
    static constexpr int MAX_HIERARCHY_DEPTH = 1000;
    // Levels from the root down to this transform (a root: 1).
    int Depth() const;
    // Levels of the subtree below and including this transform (a leaf: 1); iterative.
    int Height() const;
    // Raises HostError unless a subtree of `height` levels fits under `parent` (may be null).
    static void CheckDepth(const Transform* parent, int height, const std::string& what);
    void DetachChildren();

    void CopyFrom(const Component& source) override;

protected:
    Vector3 localPos;
    Quaternion localRot;
    Vector3 localScl = Vector3::one();

private:
    friend class Scenode;
    friend struct World;

    Transform* parentTransform = nullptr;
    std::vector<Ref<Transform>> children; // owned; each keeps its object alive
};

} // namespace stage
