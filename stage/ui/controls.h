#pragma once
// The engine's value controls and layout hints: slider, scroll bar, scroll view and layout
// element. Sliders and scroll bars take presses and drags over their track; the scroll view
// moves its content with drags, the scroll wheel and, after a drag, inertia, and keeps the
// content inside the viewport by its movement type. Main thread only.
#include "stage/ui/selectable.h"
#include "stage/ui/ui_event.h"
#include "stage/ui_rect.h"

namespace stage {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    STAGE_COMPONENT(Slider, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider();

    // The filled part and the handle; each is placed by its anchors along the slider's axis.
    Ref<UIRect> fillRect;
    Ref<UIRect> handleRect;
    Ref<FloatEvent> onValueChanged;

    Direction direction() const { return dir; }
    void SetDirection(Direction d);
    float minValue() const { return minV; }
    void SetMinValue(float v);
    float maxValue() const { return maxV; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool w);
    float value() const;
    void SetValue(float v) { Set(v, true); }
    // Without raising onValueChanged.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // Moves fill and handle to the value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnEnable() override;
    void OnDestroy() override;
    void CopyFrom(const Component& source) override;
    // Template fields: "fillRect" and "handleRect" (paths below this object), "direction" (a
    // Direction name), "minValue", "maxValue", "value", "wholeNumbers", and the selectable's.
    bool SetTemplateField(const std::string& field, const std::string& value) override;

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateDrag(const PointerEventData& data);
    int axis() const { return dir == Direction::LeftToRight || dir == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return dir == Direction::RightToLeft || dir == Direction::TopToBottom; }

    Direction dir = Direction::LeftToRight;
    float minV = 0, maxV = 1;
    bool whole = false;
    float valueV = 0;
};

class Scrollbar : public Selectable, public IDragHandler, public IBeginDragHandler, public IInitializePotentialDragHandler {
    STAGE_COMPONENT(Scrollbar, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Scrollbar();

    Ref<UIRect> handleRect;
    Ref<FloatEvent> onValueChanged;

    Direction direction() const { return dir; }
    void SetDirection(Direction d);
    // 0 … 1: where the handle sits.
    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 … 1: the handle's share of the track.
    float size() const { return sizeV; }
    void SetSize(float s);
    // Values snap to this many steps when above 1 (0: continuous).
    int numberOfSteps() const { return steps; }
    void SetNumberOfSteps(int n);
    void UpdateVisuals();

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnEnable() override;
    void OnDestroy() override;
    void CopyFrom(const Component& source) override;

private:
    void Set(float v, bool sendCallback);
    void UpdateDrag(const PointerEventData& data);
    int axis() const { return dir == Direction::LeftToRight || dir == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return dir == Direction::RightToLeft || dir == Direction::TopToBottom; }

    Direction dir = Direction::LeftToRight;
    float valueV = 0, sizeV = 0.2f;
    int steps = 0;
};

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    STAGE_COMPONENT(ScrollRect, UIBehaviour)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    ScrollRect();

    Ref<UIRect> content;
    // The visible area (none: this object's own rectangle).
    Ref<UIRect> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes to spring back (Elastic).
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the velocity kept after one second.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    // Scroll bars hidden (AutoHide) while the content fits the viewport along their axis.
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    // Raised with the normalised position when the content moved.
    Ref<Vector2Event> onValueChanged;

    // Content pixels per second.
    Vector2 velocity;
    // 0 … 1 per axis: the content's left / bottom edge at the viewport's (0) to its right / top
    // edge at the viewport's (1).
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return NormalizedOn(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(0, v); }
    float verticalNormalizedPosition() const { return NormalizedOn(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedOn(1, v); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return isDragging; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void CopyFrom(const Component& source) override;
    // Template fields: "content" and "viewport" (paths below this object), "horizontal",
    // "vertical", "inertia" (true / false), "movementType" (a MovementType name).
    bool SetTemplateField(const std::string& field, const std::string& value) override;

protected:
    // The visible area: `viewport`, or this object's own rectangle.
    UIRect* ViewRect() const;
    // The end of each frame's update after any movement: the drag's speed (while dragging), the
    // scroll bars and `onValueChanged`. Views that move their content themselves (paged views)
    // run their own movement and then this.
    void FollowContent(float dt);

private:
    // Content and view bounds in the view's local space (min, max).
    void Bounds(Vector2& contentMin, Vector2& contentMax, Vector2& viewMin, Vector2& viewMax) const;
    // How far the content must move (after moving by `delta`) to stay inside the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);
    void UpdateScrollbars();
    bool LocalPointer(const PointerEventData& data, Vector2& local) const;

    bool isDragging = false;
    Vector2 pointerStart, contentStart, prevPosition;
    bool havePrev = false;
    Vector2 lastReported{-1, -1};
};

// Sizes a layout would give this object; read by layout groups. Negative: not set.
class LayoutElement : public UIBehaviour {
    STAGE_COMPONENT(LayoutElement, UIBehaviour)
public:
    LayoutElement() = default;
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;
    void CopyFrom(const Component& source) override;
};

} // namespace stage
