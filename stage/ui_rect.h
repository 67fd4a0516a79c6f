#pragma once
// The UI form of a transform: a rectangle placed relative to its parent's rectangle.
//
// Anchors (`anchorMin`, `anchorMax`, 0 … 1 of the parent's rectangle) fix the reference area;
// `sizeDelta` is the size beyond the anchor area; `pivot` (0 … 1 of this rectangle) is the
// point that `anchoredPosition` places, measured from the anchor point the pivot interpolates
// between the anchors. `offsetMin` / `offsetMax` are the lower-left and upper-right corners
// relative to their anchors. Without a UIRect parent the parent rectangle is empty at the
// parent's origin (a top-level UI object is sized by its sizeDelta alone).
//
// `localPosition` of a UIRect follows from these and the parent's rectangle, so a parent resize
// moves anchored children as engine users expect.
#include "stage/transform.h"

namespace stage {

// The axes and parent edges rectangle sizing speaks of (plain values: `SetSizeWithCurrentAnchors`
// takes the axis as 0 horizontal, 1 vertical).
enum class UIRectAxis { Horizontal = 0, Vertical = 1 };
enum class UIRectEdge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class UIRect final : public Transform {
    STAGE_COMPONENT(UIRect, Transform)
public:
    UIRect() = default;

    Vector2 anchorMin() const { return anchorMinValue; }
    void SetAnchorMin(Vector2 v) { anchorMinValue = v; }
    Vector2 anchorMax() const { return anchorMaxValue; }
    void SetAnchorMax(Vector2 v) { anchorMaxValue = v; }
    Vector2 pivot() const { return pivotValue; }
    void SetPivot(Vector2 v) { pivotValue = v; }
    Vector2 sizeDelta() const { return sizeDeltaValue; }
    void SetSizeDelta(Vector2 v) { sizeDeltaValue = v; }
    Vector2 anchoredPosition() const { return anchoredPos; }
    void SetAnchoredPosition(Vector2 v) { anchoredPos = v; }
    Vector3 anchoredPosition3D() const { return {anchoredPos.x, anchoredPos.y, localPos.z}; }
    void SetAnchoredPosition3D(Vector3 v)
    {
        anchoredPos = v.xy();
        localPos.z = v.z;
    }
    Vector2 offsetMin() const { return anchoredPos - Vector2::Scale(sizeDeltaValue, pivotValue); }
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const
    {
        return anchoredPos + Vector2::Scale(sizeDeltaValue, Vector2::one() - pivotValue);
    }
    void SetOffsetMax(Vector2 v);

    // This rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    // Sets the size along one axis (0: x, 1: y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;

    Vector3 localPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    void CopyFrom(const Component& source) override;

private:
    // The parent's rectangle in the parent's local space.
    Rect ParentRect() const;
    // The point in the parent's space that anchoredPosition is measured from.
    Vector2 AnchorReference() const;

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100.0f, 100.0f};
    Vector2 anchoredPos;
};

} // namespace stage
