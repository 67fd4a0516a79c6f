/*
 * Snaps a scroll view's content to one item at a time and enlarges items near the view's centre. A
 * release, a wheel notch or `ScrollToPage` first measures the layout, which refreshes `curAxis`
 * and `scrollOffset`, and then `MoveToPage` turns a page number into `moveTarget`. `LateUpdate`
 * carries the content there and rescales the items. While a drag lasts, the base class moves the
 * content instead. `PagePosition` and `FractionalPage` are inverses and both depend on the last
 * measurement, so measuring has to come first.
 */
#include "ui/page_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "stage/scenode.h"
#include "stage/time.h"

namespace ui {

using stage::UIRect;
using stage::Vector2;
using stage::Vector3;

namespace {
// The active items of `content`, in order.
template <typename F>
void ForEachItem(UIRect* content, F&& f)
{
    if (content == nullptr || content->IsDestroyed())
        return;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        stage::Transform* t = content->GetChild(i);
        // Inactive children are skipped, so page numbers count active items and can differ from
        // child indices.
        if (t == nullptr || !t->Is<UIRect>() || t->scenode() == nullptr || !t->scenode()->activeSelf())
            continue;
        f(*static_cast<UIRect*>(t));
    }
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

float PageScrollRect::step() const
{
    const float s = itemSize[curAxis] + spacing;
    // The fallback of 1 keeps the divisor in `FractionalPage` positive. With the default sizes a
    // horizontal step is 420 + 20 = 440.
    return std::isfinite(s) && s > 1e-3f ? s : 1.0f;
}

int PageScrollRect::pageCount() const
{
    int n = 0;
    ForEachItem(content.Get(), [&n](UIRect&) { ++n; });
    return n;
}

bool PageScrollRect::ItemCentreInView(UIRect& item, Vector2& centre) const
{
    UIRect* view = ViewRect();
    if (view == nullptr || !content || content->IsDestroyed())
        return false;
    // The sum is a point in the content's space; it then goes through world space into the view's.
    // A result that is not finite returns false, and callers pass over that item.
    const Vector3 local = item.localPosition() + Vector3{item.rect().center().x, item.rect().center().y, 0};
    const Vector3 world = content->localToWorldMatrix().MultiplyPoint3x4(local);
    const Vector3 inView = view->worldToLocalMatrix().MultiplyPoint3x4(world);
    centre = inView.xy();
    return Finite(centre);
}

bool PageScrollRect::MeasureLayout()
{
    curAxis = horizontal ? 0 : 1;
    UIRect* view = ViewRect();
    if (view == nullptr || !content || content->IsDestroyed())
        return false;
    const float position = content->anchoredPosition()[curAxis];
    scrollOffset = position;
    UIRect* first = nullptr;
    ForEachItem(content.Get(), [&first](UIRect& item) {
        if (first == nullptr)
            first = &item;
    });
    Vector2 centre;
    if (first != nullptr && ItemCentreInView(*first, centre)) {
        const float viewCentre = view->rect().center()[curAxis];
        // The result does not depend on where the content stands, since the item's centre moves
        // along with it. With the content at -500, the first centre at -440 and the view's centre
        // at 0, the offset is -500 + 440 = -60. Without items it stays the current position.
        scrollOffset = position + (viewCentre - centre[curAxis]);
    }
    return true;
}

float PageScrollRect::PagePosition(int page) const
{
    // With an offset of 100 and a step of 440, page 2 lies at 100 - 880 = -780 horizontally and at
    // 980 vertically.
    const float along = static_cast<float>(page) * step();
    return curAxis == 0 ? scrollOffset - along : scrollOffset + along;
}

float PageScrollRect::FractionalPage(float position) const
{
    // Undoes `PagePosition`: horizontally, position -560 with offset 100 and step 440 gives -1.5,
    // negated to page 1.5.
    const float f = (position - scrollOffset) / step();
    return curAxis == 0 ? -f : f;
}

int PageScrollRect::currentPage()
{
    const int n = pageCount();
    if (n == 0 || !MeasureLayout())
        return 0;
    const float f = FractionalPage(content->anchoredPosition()[curAxis]);
    // `lround` has no defined result for NaN or infinity, so such a value must be caught before
    // rounding.
    if (!std::isfinite(f))
        return 0;
    return static_cast<int>(std::clamp(std::lround(f), 0L, static_cast<long>(n - 1)));
}

void PageScrollRect::MoveToPage(int page)
{
    const int n = pageCount();
    if (n == 0 || !content || content->IsDestroyed()) {
        moving = false;
        return;
    }
    page = std::clamp(page, 0, n - 1);
    moveTarget = content->anchoredPosition();
    // Only the coordinate along the axis changes. `PagePosition` reads `scrollOffset`, so callers
    // measure before they get here.
    moveTarget[curAxis] = PagePosition(page);
    moving = Finite(moveTarget);
    StopMovement();
}

void PageScrollRect::ScrollToPage(int page)
{
    if (!MeasureLayout())
        return;
    MoveToPage(page);
}

void PageScrollRect::Start()
{
    // Measuring comes first because `ScaleItems` reads `curAxis`, which is set there.
    MeasureLayout();
    ScaleItems();
}

void PageScrollRect::OnBeginDrag(stage::PointerEventData& data)
{
    ScrollRect::OnBeginDrag(data);
    // Only a drag the scroll view took (left button, active, with content) counts.
    if (!ScrollRect::dragging())
        return;
    dragging = true;
    moving = false;
    lastContentPos = content->anchoredPosition();
    dragStartTime = stage::Time::unscaledTime();
}

void PageScrollRect::OnEndDrag(stage::PointerEventData& data)
{
    ScrollRect::OnEndDrag(data);
    // If the base still reports a drag after its own handler, this event did not end it, and the
    // drag goes on.
    if (!dragging || ScrollRect::dragging())
        return;
    dragging = false;
    if (!MeasureLayout())
        return;
    const Vector2 released = content->anchoredPosition();
    moveDir = released - lastContentPos;
    const float along = moveDir[curAxis];
    // Later pages lie to the right or below, so the content moves left (negative x) or up
    // (positive y) to reach them.
    scrollToTopLeft = curAxis == 0 ? along < 0 : along > 0;
    const int n = pageCount();
    if (n == 0) {
        moving = false;
        return;
    }
    const float f = FractionalPage(released[curAxis]);
    const float startF = FractionalPage(lastContentPos[curAxis]);
    if (!std::isfinite(f) || !std::isfinite(startF)) {
        moving = false;
        return;
    }
    long target = std::lround(f);
    const bool quick = stage::Time::unscaledTime() - dragStartTime <= FLICK_SECONDS;
    if (quick && std::fabs(along) >= FLICK_MIN_SHARE * step()) {
        const long start = std::clamp(std::lround(startF), 0L, static_cast<long>(n - 1));
        // With a step of 440 a flick needs 22 units. One of 30 to the left from page 2 stands at
        // about 2.07, which rounds to 2, and `max(2, 3)` makes it 3. A flick that already reached
        // page 4 keeps 4.
        target = scrollToTopLeft ? std::max(target, start + 1) : std::min(target, start - 1);
    }
    // This clamp keeps the value within `int` for the cast; `MoveToPage` then brings -1 and n to
    // the first and last page.
    MoveToPage(static_cast<int>(std::clamp(target, -1L, static_cast<long>(n))));
}

void PageScrollRect::OnScroll(stage::PointerEventData& data)
{
    if (!isActiveAndEnabled() || dragging || !MeasureLayout() || pageCount() == 0)
        return;
    // Wheel up shows the page before; one axis only, the larger of the two deltas.
    const Vector2 d = data.scrollDelta;
    // The x delta is negated, so a positive one leads to the next page; equal deltas count as
    // vertical.
    const float notch = std::fabs(d.y) >= std::fabs(d.x) ? d.y : -d.x;
    if (notch == 0 || !std::isfinite(notch))
        return;
    int from = currentPage();
    // During a move the count starts from the target page, not the nearest one, so quick notches
    // add up: three down from page 0 head for page 3.
    if (moving) {
        const float f = FractionalPage(moveTarget[curAxis]);
        if (std::isfinite(f))
            from = static_cast<int>(std::lround(f));
    }
    MoveToPage(notch > 0 ? from - 1 : from + 1);
}

void PageScrollRect::LateUpdate()
{
    if (!content || content->IsDestroyed())
        return;
    const float dt = stage::Time::unscaledDeltaTime();
    if (dragging) {
        ScrollRect::LateUpdate();
        ScaleItems();
        return;
    }
    // The paged view moves its content itself: no coasting and no elastic pull of the base.
    StopMovement();
    if (moving && dt > 0) {
        Vector2 p = content->anchoredPosition();
        const float gap = moveTarget[curAxis] - p[curAxis];
        // The share of the gap left after this frame: velocity 10 and dt 0.1 give e^-1 = 0.37, so
        // a gap of 440 shrinks to about 162. A factor of 0 lands at once.
        const float keep = moveVelocity > 0 && std::isfinite(moveVelocity) ? std::exp(-moveVelocity * dt) : 0.0f;
        const float next = std::fabs(gap * keep) <= ARRIVE_DISTANCE ? moveTarget[curAxis] : moveTarget[curAxis] - gap * keep;
        p[curAxis] = next;
        // Exact comparison works here because arrival assigns the target itself.
        if (next == moveTarget[curAxis])
            moving = false;
        if (Finite(p))
            content->SetAnchoredPosition(p);
        else
            moving = false;
    }
    FollowContent(dt);
    ScaleItems();
}

void PageScrollRect::ScaleItems()
{
    UIRect* view = ViewRect();
    if (view == nullptr)
        return;
    const float viewCentre = view->rect().center()[curAxis];
    const float top = std::isfinite(maxScale) ? maxScale : 1.0f;
    ForEachItem(content.Get(), [&](UIRect& item) {
        Vector2 centre;
        if (!ItemCentreInView(item, centre))
            return;
        const float d = std::fabs(centre[curAxis] - viewCentre);
        float near = 0;
        // With range 600 and `maxScale` 1.1, an item 150 units off gets 0.75 and so scale 1.075.
        // Without a usable range only an item within ARRIVE_DISTANCE of the centre is enlarged.
        if (scaleRange > 0 && std::isfinite(scaleRange))
            near = std::max(0.0f, 1.0f - d / scaleRange);
        else
            near = d <= ARRIVE_DISTANCE ? 1.0f : 0.0f;
        const float s = 1.0f + (top - 1.0f) * near;
        const Vector3 old = item.localScale();
        // This runs each frame, so an unchanged scale is not written again; z keeps its value.
        if (old.x != s || old.y != s)
            item.SetLocalScale({s, s, old.z});
    });
}

void PageScrollRect::OnDisable()
{
    ScrollRect::OnDisable();
    // Drops a move halfway: after enabling again the content stays where it stopped until a new
    // drag, notch or call.
    dragging = false;
    moving = false;
}

void PageScrollRect::CopyFrom(const stage::Component& source)
{
    ScrollRect::CopyFrom(source);
    // `source` must be a `PageScrollRect`. Settings and the last measurement are copied, while a
    // running drag or move is not.
    const auto& s = static_cast<const PageScrollRect&>(source);
    itemSize = s.itemSize;
    spacing = s.spacing;
    maxScale = s.maxScale;
    scaleRange = s.scaleRange;
    moveVelocity = s.moveVelocity;
    curAxis = s.curAxis;
    scrollOffset = s.scrollOffset;
}

} // namespace ui
