/*
 * Derives a UI rectangle's size and position on demand from its anchors, pivot, size delta and the
 * parent's rectangle. Nothing derived is stored, so rect() and localPosition() consult the chain
 * of UIRect parents at each call and follow a parent's change at once. The setters work backwards,
 * turning a wanted corner, size or position into the stored values.
 */
#include "stage/ui_rect.h"

namespace stage {

Rect UIRect::ParentRect() const
{
    if (auto* p = Cast<UIRect>(parent()))
        return p->rect();
    return {};
}

Vector2 UIRect::AnchorReference() const
{
    Rect pr = ParentRect();
    Vector2 anchor = anchorMinValue + Vector2::Scale(anchorMaxValue - anchorMinValue, pivotValue);
    return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Rect UIRect::rect() const
{
    Rect pr = ParentRect();
    Vector2 size = Vector2::Scale(pr.size(), anchorMaxValue - anchorMinValue) + sizeDeltaValue;
    return {-pivotValue.x * size.x, -pivotValue.y * size.y, size.x, size.y};
}

Vector3 UIRect::localPosition() const
{
    Vector2 ref = AnchorReference();
    return {ref.x + anchoredPos.x, ref.y + anchoredPos.y, localPos.z};
}

void UIRect::SetLocalPosition(Vector3 position)
{
    anchoredPos = position.xy() - AnchorReference();
    localPos.z = position.z;
}

void UIRect::SetOffsetMin(Vector2 v)
{
    // The opposite corner stays put: with pivot 0.5, moving the lower-left corner by 10 shrinks
    // the size by 10 and shifts the pivot point by 5.
    Vector2 delta = v - offsetMin();
    sizeDeltaValue -= delta;
    anchoredPos += Vector2::Scale(delta, Vector2::one() - pivotValue);
}

void UIRect::SetOffsetMax(Vector2 v)
{
    Vector2 delta = v - offsetMax();
    sizeDeltaValue += delta;
    anchoredPos += Vector2::Scale(delta, pivotValue);
}

void UIRect::SetSizeWithCurrentAnchors(int axis, float size)
{
    if (axis != 0 && axis != 1)
        return;
    Rect pr = ParentRect();
    float parentSize = axis == 0 ? pr.width : pr.height;
    // Takes off what the anchors already give: a parent 200 wide with anchors 0 and 1 and a wanted
    // 150 stores -50.
    sizeDeltaValue[axis] = size - parentSize * (anchorMaxValue[axis] - anchorMinValue[axis]);
}

void UIRect::GetLocalCorners(Vector3 corners[4]) const
{
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void UIRect::GetWorldCorners(Vector3 corners[4]) const
{
    GetLocalCorners(corners);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void UIRect::CopyFrom(const Component& source)
{
    if (auto* r = Cast<UIRect>(&source)) {
        anchorMinValue = r->anchorMinValue;
        anchorMaxValue = r->anchorMaxValue;
        pivotValue = r->pivotValue;
        sizeDeltaValue = r->sizeDeltaValue;
        anchoredPos = r->anchoredPos;
        // Only z is copied, because x and y follow from the anchored position.
        localPos.z = r->localPos.z;
        localRot = r->localRot;
        localScl = r->localScl;
        return;
    }
    Transform::CopyFrom(source);
}

} // namespace stage
