/*
 * Implements the slider, the scrollbar and the scroll view, plus the copying of layout hints. The
 * two bars turn a pointer position into a 0 to 1 share of their track and show their value by
 * moving the anchors of their fill or handle. The scroll view measures content and view in the
 * view's local space; dragging, the wheel and LateUpdate move the content through
 * SetContentPosition, and LateUpdate then refreshes the scrollbars and reports the new position.
 * Template fields are parsed from text at the end.
 */
#include "stage/ui/controls.h"

#include <cmath>

#include "stage/record_text.h"
#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/ui/rect_transform_utility.h"

namespace stage {

namespace {

// Places `r` along `axis` at the normalised span [lo, hi] of its parent (anchors).
void SetAxisAnchors(UIRect& r, int axis, float lo, float hi)
{
    // The other axis keeps its anchors, so a horizontal bar does not disturb the vertical stretch
    // of its handle.
    Vector2 mn = r.anchorMin(), mx = r.anchorMax();
    mn[axis] = lo;
    mx[axis] = hi;
    r.SetAnchorMin(mn);
    r.SetAnchorMax(mx);
}

// The pointer's normalised position along `axis` of `area` (the track), or false when the
// pointer cannot be placed on its plane.
bool PointerOnTrack(const UIRect* area, const PointerEventData& data, int axis, float& t)
{
    if (area == nullptr)
        return false;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, data.position, data.pressEventCamera, local))
        return false;
    const Rect r = area->rect();
    const float length = axis == 0 ? r.width : r.height;
    if (!(length > 0))
        return false;
    // A track 200 long starting at -100 with the pointer at 50 gives (50 + 100) / 200 = 0.75.
    // Positions beyond the ends clamp to 0 or 1, so a drag may leave the track.
    t = Clamp01((local[axis] - (axis == 0 ? r.xMin() : r.yMin())) / length);
    return true;
}

UIRect* ParentRect(const Ref<UIRect>& r)
{
    if (!r || r->IsDestroyed())
        return nullptr;
    Transform* p = r->parent();
    return p != nullptr && p->Is<UIRect>() ? static_cast<UIRect*>(p) : nullptr;
}

// Critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    // The fraction `exp` stands in for e^-x. From 100 towards 0 with velocity 0, smoothTime 0.1
    // and dt 0.02, omega is 20, x is 0.4, exp is about 0.67 and temp is 40, so the result is 140 *
    // 0.67, about 94. The caller must hand the same velocity back on the next call.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // A result on the far side of the target is set to the target and the motion stops, so the
    // spring does not swing past it.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

// How far past the view an elastic content may be pulled: less the farther it goes.
float RubberDelta(float overStretching, float viewSize)
{
    if (!(viewSize > 0))
        return 0;
    // The pull approaches viewSize without reaching it: 100 past the edge of a 200 view gives (1 -
    // 1 / 1.275) * 200, about 43.
    return (1 - 1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

} // namespace

// ------------------------------------------------------------------------------ Slider
Slider::Slider() : onValueChanged(MakeRef<FloatEvent>()) {}

void Slider::SetDirection(Direction d)
{
    dir = d;
    UpdateVisuals();
}
void Slider::SetMinValue(float v)
{
    minV = v;
    // The old value is clamped into the new range without a callback, even when that changes it: a
    // minimum of 8 silently turns 5 into 8.
    Set(valueV, false);
}
void Slider::SetMaxValue(float v)
{
    maxV = v;
    Set(valueV, false);
}
void Slider::SetWholeNumbers(bool w)
{
    whole = w;
    Set(valueV, false);
}

float Slider::ClampValue(float v) const
{
    // NaN would slip through the clamp, so non-finite values become the minimum. Ordering the
    // bounds below lets a slider run with minV above maxV.
    if (!std::isfinite(v))
        v = minV;
    float lo = std::min(minV, maxV), hi = std::max(minV, maxV);
    v = Clamp(v, lo, hi);
    return whole ? std::round(v) : v;
}

float Slider::value() const { return whole ? std::round(valueV) : valueV; }

float Slider::normalizedValue() const
{
    // Avoids a division by zero. A reversed range works: min 10, max 0 and value 2 give -8 / -10 =
    // 0.8.
    if (minV == maxV)
        return 0;
    return Clamp01((value() - minV) / (maxV - minV));
}

void Slider::SetNormalizedValue(float v) { SetValue(minV + (maxV - minV) * Clamp01(v)); }

void Slider::Set(float v, bool sendCallback)
{
    const float next = ClampValue(v);
    const bool changed = next != valueV;
    valueV = next;
    // Refreshed even if the value stays, because a new minV or maxV shifts its normalised place.
    // It comes before the callback, so listeners find the slider already moved.
    UpdateVisuals();
    if (changed && sendCallback && onValueChanged)
        onValueChanged->Invoke(valueV);
}

void Slider::UpdateVisuals()
{
    const float nv = normalizedValue();
    const int a = axis();
    if (fillRect && !fillRect->IsDestroyed()) {
        // At 0.25 a reversed slider fills 0.75 to 1 and has its handle at 0.75.
        if (reverse())
            SetAxisAnchors(*fillRect, a, 1 - nv, 1);
        else
            SetAxisAnchors(*fillRect, a, 0, nv);
    }
    if (handleRect && !handleRect->IsDestroyed()) {
        const float at = reverse() ? 1 - nv : nv;
        SetAxisAnchors(*handleRect, a, at, at);
    }
}

void Slider::UpdateDrag(const PointerEventData& data)
{
    // The track is the handle's parent, else the fill's parent.
    UIRect* track = ParentRect(handleRect);
    if (track == nullptr)
        track = ParentRect(fillRect);
    // Written only when PointerOnTrack succeeds; otherwise the value stays as it was.
    float t;
    if (PointerOnTrack(track, data, axis(), t))
        SetNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (data.button == InputButton::Left && IsInteractable() && isActiveAndEnabled())
        UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data)
{
    if (data.button == InputButton::Left && IsInteractable() && isActiveAndEnabled())
        UpdateDrag(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnEnable()
{
    Selectable::OnEnable();
    // CopyFrom writes the fields directly, so clamping and anchors are brought in line here,
    // without a callback.
    Set(valueV, false);
}

void Slider::OnDestroy()
{
    Selectable::OnDestroy();
    fillRect = nullptr;
    handleRect = nullptr;
}

void Slider::CopyFrom(const Component& source)
{
    Selectable::CopyFrom(source);
    const auto& s = static_cast<const Slider&>(source);
    // The references point at the same rectangles as the source's. onValueChanged is not copied,
    // so this slider keeps its own event.
    fillRect = s.fillRect;
    handleRect = s.handleRect;
    dir = s.dir;
    minV = s.minV;
    maxV = s.maxV;
    whole = s.whole;
    valueV = s.valueV;
}

// ------------------------------------------------------------------------------ Scrollbar
Scrollbar::Scrollbar() : onValueChanged(MakeRef<FloatEvent>()) {}

void Scrollbar::SetDirection(Direction d)
{
    dir = d;
    UpdateVisuals();
}

void Scrollbar::SetSize(float s)
{
    sizeV = std::isfinite(s) ? Clamp01(s) : 0;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n)
{
    steps = std::max(0, n);
    Set(valueV, false);
}

float Scrollbar::value() const
{
    // Five steps lie 0.25 apart, so 0.3 gives round(1.2) / 4 = 0.25. valueV itself stays
    // unrounded, and 0 or 1 steps mean no snapping.
    if (steps > 1)
        return std::round(valueV * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    return valueV;
}

void Scrollbar::Set(float v, bool sendCallback)
{
    // Changes are judged on the snapped value: with five steps a move from 0.30 to 0.35 stays at
    // 0.25 and raises no callback.
    const float before = value();
    valueV = std::isfinite(v) ? Clamp01(v) : 0;
    UpdateVisuals();
    if (value() != before && sendCallback && onValueChanged)
        onValueChanged->Invoke(value());
}

void Scrollbar::UpdateVisuals()
{
    if (!handleRect || handleRect->IsDestroyed())
        return;
    // The handle covers sizeV of the track and moves in what is left: value 0.25 with size 0.2
    // spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    const float lo = value() * (1 - sizeV);
    if (reverse())
        SetAxisAnchors(*handleRect, axis(), 1 - lo - sizeV, 1 - lo);
    else
        SetAxisAnchors(*handleRect, axis(), lo, lo + sizeV);
}

void Scrollbar::UpdateDrag(const PointerEventData& data)
{
    float t;
    if (!PointerOnTrack(ParentRect(handleRect), data, axis(), t))
        return;
    // The handle's centre follows the pointer.
    const float room = 1 - sizeV;
    // Undoes UpdateVisuals: half the handle is taken off and the rest divided by the free room, so
    // t = 0.3 with size 0.2 gives 0.2 / 0.8 = 0.25. A handle that fills the track leaves no room
    // and gives 0.
    float v = room > 0 ? (t - sizeV * 0.5f) / room : 0;
    SetValue(reverse() ? 1 - Clamp01(v) : Clamp01(v));
}

void Scrollbar::OnBeginDrag(PointerEventData& data)
{
    if (data.button == InputButton::Left && IsInteractable())
        UpdateDrag(data);
}
void Scrollbar::OnDrag(PointerEventData& data)
{
    if (data.button == InputButton::Left && IsInteractable())
        UpdateDrag(data);
}
void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }
void Scrollbar::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (data.button == InputButton::Left && IsInteractable() && isActiveAndEnabled())
        UpdateDrag(data);
}
void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::OnDestroy()
{
    Selectable::OnDestroy();
    handleRect = nullptr;
}

void Scrollbar::CopyFrom(const Component& source)
{
    Selectable::CopyFrom(source);
    const auto& s = static_cast<const Scrollbar&>(source);
    handleRect = s.handleRect;
    dir = s.dir;
    valueV = s.valueV;
    sizeV = s.sizeV;
    steps = s.steps;
}

// ------------------------------------------------------------------------------ ScrollRect
ScrollRect::ScrollRect() : onValueChanged(MakeRef<Vector2Event>()) {}

UIRect* ScrollRect::ViewRect() const
{
    if (viewport && !viewport->IsDestroyed())
        return viewport.Get();
    Transform* t = transform();
    return t != nullptr && t->Is<UIRect>() ? static_cast<UIRect*>(t) : nullptr;
}

// Gives content and view as boxes in the view's local space; the content's box encloses its four
// transformed corners. All results are zero when either is missing, so callers then see no room to
// scroll.
void ScrollRect::Bounds(Vector2& cMin, Vector2& cMax, Vector2& vMin, Vector2& vMax) const
{
    UIRect* view = ViewRect();
    cMin = cMax = vMin = vMax = {};
    if (view == nullptr || !content || content->IsDestroyed())
        return;
    const Rect vr = view->rect();
    vMin = {vr.xMin(), vr.yMin()};
    vMax = {vr.xMax(), vr.yMax()};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Matrix4x4 toView = view->worldToLocalMatrix();
    cMin = {INFINITY, INFINITY};
    cMax = {-INFINITY, -INFINITY};
    for (const Vector3& c : corners) {
        const Vector3 p = toView.MultiplyPoint3x4(c);
        cMin = Vector2::Min(cMin, p.xy());
        cMax = Vector2::Max(cMax, p.xy());
    }
    // Content smaller than the view keeps its place by its pivot.
    for (int a = 0; a < 2; ++a) {
        // The box is widened to the view's size, shared out by the pivot: content of 120 in a view
        // of 200 with pivot 1 grows by 80 at the low side and 0 at the high side. Otherwise small
        // content would count as out of bounds wherever it lay.
        const float grow = (vMax[a] - vMin[a]) - (cMax[a] - cMin[a]);
        if (grow > 0) {
            const float pivot = content->pivot()[a];
            cMin[a] -= grow * pivot;
            cMax[a] += grow * (1 - pivot);
        }
    }
}

// The shift that brings the content back over the view after a move by `delta`. With a view from 0
// to 200 and content from 30 to 400 it is -30. `delta` counts from the current position, so
// callers pass the wanted position minus anchoredPosition.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    cMin = cMin + delta;
    cMax = cMax + delta;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical))
            continue;
        if (cMin[a] > vMin[a])
            offset[a] = vMin[a] - cMin[a];
        else if (cMax[a] < vMax[a])
            offset[a] = vMax[a] - cMax[a];
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position)
{
    if (!content || content->IsDestroyed())
        return;
    Vector2 current = content->anchoredPosition();
    // An axis that is switched off keeps its place whatever the caller worked out.
    if (!horizontal)
        position.x = current.x;
    if (!vertical)
        position.y = current.y;
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    if (position != current)
        content->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedOn(int a) const
{
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    // The result is 0 when the low edges meet and 1 when the high edges do. View 0 to 200 and
    // content -100 to 400 leave a room of 300 and give 100 / 300, about 0.33.
    const float room = (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]);
    if (!(room > 0))
        return vMin[a] > cMin[a] ? 1.0f : 0.0f;
    return (vMin[a] - cMin[a]) / room;
}

void ScrollRect::SetNormalizedOn(int a, float value)
{
    if (!content || content->IsDestroyed() || !std::isfinite(value))
        return;
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    const float room = (cMax[a] - cMin[a]) - (vMax[a] - vMin[a]);
    // The inverse of NormalizedOn: with a room of 300 and a view starting at 0, a value of 0.5
    // wants the content's low edge at -150. Values outside 0 to 1 are not clamped.
    const float wantedMin = vMin[a] - value * std::max(room, 0.0f);
    Vector2 p = content->anchoredPosition();
    p[a] += wantedMin - cMin[a];
    content->SetAnchoredPosition(p);
    // Leftover speed would carry the content away from the place just set. onValueChanged is not
    // raised here; FollowContent notices the change at the next LateUpdate.
    velocity[a] = 0;
    UpdateScrollbars();
}

void ScrollRect::SetNormalizedPosition(Vector2 p)
{
    SetNormalizedOn(0, p.x);
    SetNormalizedOn(1, p.y);
}

bool ScrollRect::LocalPointer(const PointerEventData& data, Vector2& local) const
{
    UIRect* view = ViewRect();
    return view != nullptr &&
           RectTransformUtility::ScreenPointToLocalPointInRectangle(view, data.position, data.pressEventCamera, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data)
{
    // Pressing stops content that is still gliding, before any drag begins.
    if (data.button == InputButton::Left)
        velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    if (data.button != InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    if (!LocalPointer(data, pointerStart))
        return;
    contentStart = content->anchoredPosition();
    isDragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    if (!isDragging || data.button != InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    Vector2 local;
    if (!LocalPointer(data, local))
        return;
    // Counted from the start of the drag and not added up per event, so being held at an edge
    // causes no drift between content and pointer.
    Vector2 position = contentStart + (local - pointerStart);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position = position + offset;
    // The offset has already put the content back at the edge; here part of the overshoot is
    // returned. Pulled 100 past the edge of a 200 view, offset is -100 and RubberDelta about -43,
    // so the content stops 43 past the edge.
    if (movementType == MovementType::Elastic) {
        Vector2 cMin, cMax, vMin, vMax;
        Bounds(cMin, cMax, vMin, vMax);
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0)
                position[a] -= RubberDelta(offset[a], vMax[a] - vMin[a]);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data)
{
    // velocity is kept, so that LateUpdate can let the content glide on.
    if (data.button == InputButton::Left)
        isDragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data)
{
    if (!isActiveAndEnabled() || !content)
        return;
    Vector2 delta = data.scrollDelta;
    // Wheel up moves the content down to show what is above; one axis only scrolls vertically.
    delta.y *= -1;
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    // Here the vertical wheel stands in for the horizontal one: a delta of (0, 1) was negated to
    // (0, -1) above and becomes (-1, 0).
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->anchoredPosition());
    SetContentPosition(position);
}

void ScrollRect::LateUpdate()
{
    if (!content || content->IsDestroyed())
        return;
    // Unscaled time keeps scrolling alive while the game's time is slowed or stopped. With dt at
    // zero nothing moves, but FollowContent still updates the bars.
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        const Vector2 offset = CalculateOffset({});
        if (!isDragging && (offset != Vector2{} || velocity != Vector2{})) {
            Vector2 position = content->anchoredPosition();
            for (int a = 0; a < 2; ++a) {
                if (movementType == MovementType::Elastic && offset[a] != 0) {
                    float v = velocity[a];
                    position[a] = SmoothDamp(position[a], position[a] + offset[a], v, elasticity, dt);
                    if (std::fabs(v) < 1)
                        v = 0;
                    velocity[a] = v;
                } else if (inertia) {
                    // decelerationRate is the share of speed left after one second, whatever the
                    // frame rate: 1000 at a rate of 0.25 is 500 after half a second. Speeds below
                    // 1 are cut to zero, or the tail would drag on.
                    velocity[a] *= std::pow(decelerationRate, dt);
                    if (std::fabs(velocity[a]) < 1)
                        velocity[a] = 0;
                    position[a] += velocity[a] * dt;
                } else {
                    velocity[a] = 0;
                }
            }
            if (movementType == MovementType::Clamped)
                position = position + CalculateOffset(position - content->anchoredPosition());
            SetContentPosition(position);
        }
    }
    FollowContent(dt);
}

void ScrollRect::FollowContent(float dt)
{
    if (!content || content->IsDestroyed())
        return;
    if (dt > 0) {
        // Speed while dragging is a running mean: with dt 0.02, velocity moves a fifth of the way
        // to the speed just measured. havePrev keeps out the first frame, which has no earlier
        // position to compare.
        if (isDragging && inertia && havePrev) {
            const Vector2 moved = (content->anchoredPosition() - prevPosition) / dt;
            velocity = Vector2::Lerp(velocity, moved, dt * 10);
        }
    }
    prevPosition = content->anchoredPosition();
    havePrev = true;
    UpdateScrollbars();
    const Vector2 now = normalizedPosition();
    if (now != lastReported) {
        // Stored before the call, so a move made by a listener shows up as a new change at the
        // next update.
        lastReported = now;
        if (onValueChanged)
            onValueChanged->Invoke(now);
    }
}

void ScrollRect::UpdateScrollbars()
{
    Vector2 cMin, cMax, vMin, vMax;
    Bounds(cMin, cMax, vMin, vMax);
    Ref<Scrollbar> bars[2] = {horizontalScrollbar, verticalScrollbar};
    ScrollbarVisibility vis[2] = {horizontalScrollbarVisibility, verticalScrollbarVisibility};
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = bars[a] ? bars[a].Get() : nullptr;
        if (bar == nullptr || bar->IsDestroyed())
            continue;
        const float contentSize = cMax[a] - cMin[a], viewSize = vMax[a] - vMin[a];
        if (vis[a] != ScrollbarVisibility::Permanent && bar->scenode() != nullptr) {
            // Bounds has widened small content to the view's size, so the two are then equal; the
            // margin of 0.01 keeps rounding from switching the bar on.
            const bool needed = contentSize > viewSize + 0.01f;
            if (bar->scenode()->activeSelf() != needed)
                bar->scenode()->SetActive(needed);
        }
        // The handle shows the visible share: a view of 200 on content of 500 gives 0.4.
        bar->SetSize(contentSize > 0 ? Clamp01(viewSize / contentSize) : 1);
        bar->SetValueWithoutNotify(NormalizedOn(a));
    }
}

void ScrollRect::OnDisable()
{
    // A drag cut short must not go on after enabling. Clearing havePrev keeps distance moved while
    // disabled from being taken as speed.
    isDragging = false;
    velocity = {};
    havePrev = false;
}

void ScrollRect::OnDestroy()
{
    content = nullptr;
    viewport = nullptr;
    horizontalScrollbar = nullptr;
    verticalScrollbar = nullptr;
}

void ScrollRect::CopyFrom(const Component& source)
{
    UIBehaviour::CopyFrom(source);
    const auto& s = static_cast<const ScrollRect&>(source);
    // Only settings and references are copied: drag state, velocity and listeners stay this
    // object's own.
    content = s.content;
    viewport = s.viewport;
    horizontal = s.horizontal;
    vertical = s.vertical;
    movementType = s.movementType;
    elasticity = s.elasticity;
    inertia = s.inertia;
    decelerationRate = s.decelerationRate;
    scrollSensitivity = s.scrollSensitivity;
    horizontalScrollbar = s.horizontalScrollbar;
    verticalScrollbar = s.verticalScrollbar;
    horizontalScrollbarVisibility = s.horizontalScrollbarVisibility;
    verticalScrollbarVisibility = s.verticalScrollbarVisibility;
}

// ------------------------------------------------------------------------------ LayoutElement
void LayoutElement::CopyFrom(const Component& source)
{
    UIBehaviour::CopyFrom(source);
    const auto& s = static_cast<const LayoutElement&>(source);
    ignoreLayout = s.ignoreLayout;
    minWidth = s.minWidth;
    minHeight = s.minHeight;
    preferredWidth = s.preferredWidth;
    preferredHeight = s.preferredHeight;
    flexibleWidth = s.flexibleWidth;
    flexibleHeight = s.flexibleHeight;
    layoutPriority = s.layoutPriority;
}

} // namespace stage

// ------------------------------------------------------------------------------ template fields
namespace stage {

namespace {

// The UI rectangle of the object at `path` below `self`, or none.
Ref<UIRect> RectAt(const Component& self, const std::string& path)
{
    // The target must already exist below the object when the field is applied; otherwise the
    // callers refuse the field.
    Scenode* own = self.scenode();
    Ref<Scenode> target = own != nullptr ? own->Find(path) : Ref<Scenode>();
    return target ? target->GetComponent<UIRect>() : Ref<UIRect>();
}

} // namespace

bool Slider::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "fillRect" || field == "handleRect") {
        Ref<UIRect> r = RectAt(*this, value);
        if (!r)
            return false;
        (field == "fillRect" ? fillRect : handleRect) = r;
        return true;
    }
    if (field == "direction") {
        // The index is cast to Direction, so the names must stay in the order of that enum.
        static const char* const NAMES[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
        for (int i = 0; i < 4; ++i)
            if (value == NAMES[i]) {
                SetDirection(static_cast<Direction>(i));
                return true;
            }
        return false;
    }
    if (field == "minValue" || field == "maxValue" || field == "value") {
        float v = 0;
        if (!ParseRecordFloat(value, v) || !std::isfinite(v))
            return false;
        // Each bound clamps the value at once, so the order of fields matters: with the value at
        // 50, a maxValue of 10 cuts it to 10, and a later 100 does not bring it back.
        if (field == "minValue")
            SetMinValue(v);
        else if (field == "maxValue")
            SetMaxValue(v);
        else
            SetValueWithoutNotify(v);
        return true;
    }
    if (field == "wholeNumbers") {
        bool on = false;
        if (!ParseRecordBool(value, on))
            return false;
        SetWholeNumbers(on);
        return true;
    }
    return Selectable::SetTemplateField(field, value);
}

bool ScrollRect::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "content" || field == "viewport") {
        Ref<UIRect> r = RectAt(*this, value);
        if (!r)
            return false;
        (field == "content" ? content : viewport) = r;
        return true;
    }
    if (field == "horizontal")
        return ParseRecordBool(value, horizontal);
    if (field == "vertical")
        return ParseRecordBool(value, vertical);
    if (field == "inertia")
        return ParseRecordBool(value, inertia);
    if (field == "movementType") {
        // The position in this list is the MovementType value; an unknown name leaves the mode
        // unchanged.
        static const char* const NAMES[] = {"Unrestricted", "Elastic", "Clamped"};
        for (int i = 0; i < 3; ++i)
            if (value == NAMES[i]) {
                movementType = static_cast<MovementType>(i);
                return true;
            }
        return false;
    }
    return UIBehaviour::SetTemplateField(field, value);
}

} // namespace stage
