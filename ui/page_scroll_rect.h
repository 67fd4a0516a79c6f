#pragma once
// A scroll view that pages through equally sized items and scales the item nearest the centre.
//
// Pages. The items are the active children of the content, laid out in order along the axis
// (left to right when scrolling horizontally, top to bottom otherwise), one page step
// (`itemSize` along the axis + `spacing`) apart. Page i is the content position that puts item
// i in the view's centre: `scrollOffset` − i × step horizontally, `scrollOffset` + i × step
// vertically, where `scrollOffset` is the position that centres the first item (measured from
// the layout at each release, so items added later count).
//
// Release. The content snaps to the nearest page. A quick flick (released within
// FLICK_SECONDS of unscaled time after the drag began, having moved at least FLICK_MIN_SHARE of a
// step) moves at least one page in its direction from the page the drag started on. Pages past
// either end are clamped to the first and last item; without items nothing snaps. The wheel
// moves one page per notch.
//
// Motion. Each frame the content moves toward `moveTarget` by an exponential approach: the gap
// shrinks by the factor e^(−moveVelocity × dt) (dt unscaled), which gives the same path at
// any frame rate; within ARRIVE_DISTANCE it lands on the target and `moving` ends. A
// `moveVelocity` that is not positive lands at once.
//
// Scale. Each frame every item is scaled (x and y) by its distance d along the axis from the
// view's centre: 1 + (`maxScale` − 1) × max(0, 1 − d / `scaleRange`), so the centred item shows
// at `maxScale` and items `scaleRange` or farther away at 1.
//
// The content is expected to be a direct child of the view (the usual set-up), so that content
// positions and view positions share their units. Main thread only.
#include "stage/ui/controls.h"

namespace ui {

class PageScrollRect : public stage::ScrollRect {
    STAGE_COMPONENT(PageScrollRect, stage::ScrollRect)
public:
    static constexpr float FLICK_SECONDS = 0.25f;
    static constexpr float FLICK_MIN_SHARE = 0.05f;
    static constexpr float ARRIVE_DISTANCE = 0.5f;

    // Unrestricted movement: the pages keep the content in place, and an elastic pull toward
    // the content's edges would fight the snapping (the first page centred leaves the
    // content's edge inside the view).
    PageScrollRect() { movementType = MovementType::Unrestricted; }

    stage::Vector2 itemSize{420, 415.9f};
    float spacing = 20;
    float maxScale = 1.1f;
    float scaleRange = 600;
    float moveVelocity = 10;
    bool dragging = false;
    bool moving = false;
    stage::Vector2 moveTarget;
    stage::Vector2 lastContentPos;
    // The content's movement of the last drag (release position − `lastContentPos`).
    stage::Vector2 moveDir;
    // 0 when scrolling horizontally, 1 otherwise.
    int curAxis = 0;
    float scrollOffset = 0;
    // The last drag went toward later pages (content to the left, or up).
    bool scrollToTopLeft = false;

    // Active items of the content.
    int pageCount() const;
    // The page nearest the content's position now (0 without items).
    int currentPage();
    // Moves to `page` (clamped to the items) from where the content is.
    void ScrollToPage(int page);
    // Scales every item by its distance from the view's centre.
    void ScaleItems();

    void Start() override;
    void OnBeginDrag(stage::PointerEventData& data) override;
    void OnEndDrag(stage::PointerEventData& data) override;
    void OnScroll(stage::PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;
    void CopyFrom(const stage::Component& source) override;

private:
    float step() const;
    // Measures `scrollOffset` and `curAxis` from the layout; false without content.
    bool MeasureLayout();
    // The item's centre in the view's space, its own scale left out (so scaling it does not
    // move the point it is scaled by).
    bool ItemCentreInView(stage::UIRect& item, stage::Vector2& centre) const;
    float PagePosition(int page) const;
    float FractionalPage(float position) const;
    void MoveToPage(int page);

    float dragStartTime = 0;
};

} // namespace ui
