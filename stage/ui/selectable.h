#pragma once
// Selectables: the base of the interactive controls. A selectable is in one of five states —
// normal, highlighted (pointer over it), pressed (pointer held down on it), selected (the event
// system's selected object) and disabled (not interactable, or inside a canvas group that is
// not) — and shows the state by a transition on its target graphic: a colour tint (faded over
// `colors.fadeDuration` seconds of unscaled time), a sprite swap on an image, or none.
// Main thread only.
#include "stage/render/renderer.h"
#include "stage/ui/graphic.h"
#include "stage/ui/pointer_events.h"

namespace stage {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    Ref<Sprite> highlightedSprite;
    Ref<Sprite> pressedSprite;
    Ref<Sprite> selectedSprite;
    Ref<Sprite> disabledSprite;
};

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
    STAGE_COMPONENT(Selectable, UIBehaviour)
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    Selectable() = default;

    bool interactable() const { return isInteractable; }
    void SetInteractable(bool value);
    Transition transition() const { return transitionValue; }
    void SetTransition(Transition t);
    Graphic* targetGraphic() const { return target ? target.Get() : nullptr; }
    void SetTargetGraphic(Ref<Graphic> graphic);
    ColorBlock colors;
    SpriteState spriteState;

    // Interactable and, through every canvas group above it, allowed to interact.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return state; }
    bool isPointerInside() const { return pointerInside; }
    bool isPointerDown() const { return pointerDown; }
    // Makes it the event system's selected object.
    void Select();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void CopyFrom(const Component& source) override;

protected:
    // Recomputes the state and starts its transition (`instant`: no fade).
    void EvaluateAndTransition(bool instant);

private:
    SelectionState ComputeState() const;
    void StartTransition(SelectionState s, bool instant);

    bool isInteractable = true;
    Transition transitionValue = Transition::ColorTint;
    Ref<Graphic> target;
    SelectionState state = SelectionState::Normal;
    bool pointerInside = false, pointerDown = false;
    // The colour fade in progress (unscaled time).
    Color fadeFrom{1, 1, 1, 1}, fadeTo{1, 1, 1, 1};
    float fadeStart = 0, fadeLength = 0;
    bool fading = false;
};

} // namespace stage
