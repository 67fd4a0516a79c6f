/*
 * Turns pointer events, the event system's selection and interactability into one visual state and
 * shows it on a target graphic. Handlers and setters change flags or settings, then call
 * EvaluateAndTransition, which derives the state anew and starts a transition. Update repeats that
 * each frame and advances a running fade. OnEnable applies the look at once, and OnDisable clears
 * the pointer flags and stops the fade.
 */
#include "stage/ui/selectable.h"

#include "stage/scenode.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"

namespace stage {

void Selectable::SetInteractable(bool value)
{
    if (isInteractable == value)
        return;
    isInteractable = value;
    if (!value && EventSystem::current().currentSelectedGameObject() == scenode())
        EventSystem::current().SetSelectedGameObject(nullptr);
    EvaluateAndTransition(false);
}

void Selectable::SetTransition(Transition t)
{
    transitionValue = t;
    // Instant, because the state may be unchanged and a non-instant call would then skip showing
    // the new transition.
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Ref<Graphic> graphic)
{
    target = std::move(graphic);
    EvaluateAndTransition(true);
}

bool Selectable::IsInteractable() const
{
    if (!isInteractable)
        return false;
    // Walks from this object to the root. A blocking group ends it with false; a group that
    // ignores its parents ends it with true, so a blocking group further up then has no say.
    for (Scenode* n = scenode(); !IsNone(n); n = n->parent()) {
        for (std::size_t i = 0; i < n->componentCount(); ++i) {
            Component* c = n->GetComponentAt(i);
            if (c == nullptr || !c->Is<CanvasGroup>())
                continue;
            auto* g = static_cast<CanvasGroup*>(c);
            if (!g->interactable)
                return false;
            if (g->ignoreParentGroups)
                return true;
        }
    }
    return true;
}

void Selectable::Select()
{
    if (IsInteractable())
        EventSystem::current().SetSelectedGameObject(scenode());
}

Selectable::SelectionState Selectable::ComputeState() const
{
    if (!IsInteractable())
        return SelectionState::Disabled;
    // The order of these tests sets precedence. After a left press dragged off the control,
    // pointerDown is true but pointerInside false, so it shows Selected if still selected, not
    // Pressed.
    if (pointerDown && pointerInside)
        return SelectionState::Pressed;
    if (EventSystem::current().currentSelectedGameObject() == scenode())
        return SelectionState::Selected;
    if (pointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant)
{
    if (!isActiveAndEnabled())
        return;
    SelectionState s = ComputeState();
    // Update comes through here each frame; without this check a fade would restart every time and
    // not finish.
    if (s == state && !instant)
        return;
    state = s;
    StartTransition(s, instant);
}

void Selectable::StartTransition(SelectionState s, bool instant)
{
    Graphic* g = targetGraphic();
    if (g == nullptr || g->IsDestroyed())
        return;
    switch (transitionValue) {
    case Transition::ColorTint: {
        Color c;
        switch (s) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        c = c * colors.colorMultiplier;
        // The negated test sends NaN down the instant path too, so fadeLength is above zero when
        // Update divides by it.
        if (instant || !(colors.fadeDuration > 0)) {
            fading = false;
            g->SetTint(c);
        } else {
            // Starting from the tint now shown keeps an interrupted fade from jumping.
            fadeFrom = g->tint();
            fadeTo = c;
            fadeStart = Time::unscaledTime();
            fadeLength = colors.fadeDuration;
            fading = true;
        }
        break;
    }
    case Transition::SpriteSwap: {
        if (!g->Is<Image>())
            break;
        Ref<Sprite> sprite;
        switch (s) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted: sprite = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: sprite = spriteState.pressedSprite; break;
        case SelectionState::Selected: sprite = spriteState.selectedSprite; break;
        case SelectionState::Disabled: sprite = spriteState.disabledSprite; break;
        }
        static_cast<Image*>(g)->SetOverrideSprite(sprite);
        break;
    }
    case Transition::None:
    case Transition::Animation: // no animator drives UI states in this engine: nothing to show
        break;
    }
}

void Selectable::Update()
{
    // The selected object may change elsewhere (another control selected, or none).
    EvaluateAndTransition(false);
    if (!fading)
        return;
    Graphic* g = targetGraphic();
    if (g == nullptr || g->IsDestroyed()) {
        fading = false;
        return;
    }
    // With a 0.1 s fade, 0.04 s after the start gives t = 0.4. The tint is set before the flag
    // clears, so the frame that reaches 1 is still applied.
    float t = (Time::unscaledTime() - fadeStart) / fadeLength;
    g->SetTint(Color::Lerp(fadeFrom, fadeTo, t));
    if (t >= 1)
        fading = false;
}

void Selectable::OnPointerEnter(PointerEventData&)
{
    pointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&)
{
    pointerInside = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerDown(PointerEventData& data)
{
    if (data.button != InputButton::Left)
        return;
    Select();
    // Recorded even when not interactable; ComputeState tests that first, so Disabled still shows.
    pointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& data)
{
    if (data.button != InputButton::Left)
        return;
    pointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnEnable()
{
    if (!target)
        if (Ref<Graphic> g = GetComponent<Graphic>())
            target = g;
    // Goes around the unchanged-state check, so the graphic gets its look even when the state
    // equals the stored one.
    state = ComputeState();
    StartTransition(state, true);
}

void Selectable::OnDisable()
{
    // A disabled component receives no pointer events, so a missed exit or release would leave
    // these flags set when it is enabled again.
    pointerInside = pointerDown = false;
    fading = false;
    if (Graphic* g = targetGraphic(); g != nullptr && !g->IsDestroyed() && transitionValue == Transition::ColorTint)
        g->SetTint({1, 1, 1, 1});
}

void Selectable::OnDestroy()
{
    target = nullptr;
    spriteState = {};
}

void Selectable::CopyFrom(const Component& source)
{
    UIBehaviour::CopyFrom(source);
    // The cast is unchecked, so the source must be a Selectable. Settings are copied, but not the
    // pointer flags, state or fade.
    const auto& s = static_cast<const Selectable&>(source);
    isInteractable = s.isInteractable;
    transitionValue = s.transitionValue;
    target = s.target;
    colors = s.colors;
    spriteState = s.spriteState;
}

} // namespace stage
