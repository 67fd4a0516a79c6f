// The binding table of "Stage.UIRect".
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

const ClassDef& UIRectWrap::Def()
{
    static const ClassDef def =
        ClassBinding<UIRect>("Stage", "UIRect")
            .Base("Transform")
            .Ctor<CtorArgs<>>()
            .Property<&UIRect::anchorMin, &UIRect::SetAnchorMin>("anchorMin")
            .Property<&UIRect::anchorMax, &UIRect::SetAnchorMax>("anchorMax")
            .Property<&UIRect::pivot, &UIRect::SetPivot>("pivot")
            .Property<&UIRect::sizeDelta, &UIRect::SetSizeDelta>("sizeDelta")
            .Property<&UIRect::anchoredPosition, &UIRect::SetAnchoredPosition>("anchoredPosition")
            .Property<&UIRect::anchoredPosition3D, &UIRect::SetAnchoredPosition3D>("anchoredPosition3D")
            .Property<&UIRect::offsetMin, &UIRect::SetOffsetMin>("offsetMin")
            .Property<&UIRect::offsetMax, &UIRect::SetOffsetMax>("offsetMax")
            .Getter<&UIRect::rect>("rect")
                .Doc("This rectangle in its own local space (the pivot at the origin).")
            .Method<[](UIRect& r, std::int32_t axis, float size) {
                if (axis != 0 && axis != 1)
                    throw HostError("ArgumentOutOfRangeException: axis " + std::to_string(axis));
                r.SetSizeWithCurrentAnchors(axis, size);
            }>("SetSizeWithCurrentAnchors")
                    .Args("axis", "size")
            .Method<[](const UIRect& r) {
                Vector3 c[4];
                r.GetWorldCorners(c);
                return std::vector<Vector3>(c, c + 4);
            }>("GetWorldCorners")
            .Method<[](const UIRect& r) {
                Vector3 c[4];
                r.GetLocalCorners(c);
                return std::vector<Vector3>(c, c + 4);
            }>("GetLocalCorners")
            .Build();
    return def;
}

} // namespace game
