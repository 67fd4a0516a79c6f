#pragma once
// Small widgets of the game's screens: a radar polygon, two screen-shape fitters, a sprite
// table, an input filter against emoji, a two-colour gradient mesh effect, a press-scale button
// effect and two name markers for scripts (the paged scroll view is in page_scroll_rect.h).
// Main thread only.
#include <string>
#include <unordered_map>
#include <vector>

#include "motion/tweener.h"
#include "stage/render/renderer.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic.h"
#include "stage/ui/input_field.h"
#include "stage/ui/pointer_events.h"

namespace ui {

// A polygon of n corners around the rectangle's pivot, corner k at `percents[k]` of the radius
// (half the smaller side of the size delta), the first at `startAngle` degrees, going clockwise.
class UIPolygon : public stage::MaskableGraphic {
    STAGE_COMPONENT(UIPolygon, stage::MaskableGraphic)
public:
    UIPolygon();

    float startAngle = 90;
    std::vector<float> percents;
    std::vector<stage::Vector3> vertexes;
    bool isDirty = true;

    // The value at `index`, 0 outside the list.
    float GetPercent(int index) const;
    // Stores `value` clamped to 0 ... 1 at a valid index (others are ignored).
    void SetPercent(int index, float value);
    // Rebuilds `vertexes` and marks the mesh dirty.
    void refresh();

    void Update() override;
    void CopyFrom(const stage::Component& source) override;

protected:
    void OnPopulateMesh(stage::VertexHelper& vh) override;
};

// On the canvas object: matches the canvas scaler to the height on screens at least as wide, in
// whole multiples of their height, as the reference is; else to the width.
class UIFixer : public stage::GameBehaviour {
    STAGE_COMPONENT(UIFixer, stage::GameBehaviour)
public:
    UIFixer() = default;
    void Start() override;
    void LateUpdate() override;
    // Applies the rule now (run whenever the rectangle's size changes).
    void OnRectTransformDimensionsChange();

private:
    stage::Ref<stage::CanvasScaler> scaler;
    bool lookedUp = false;
    stage::Vector2 lastSize{-1, -1};
};

// A full-screen backing narrowed to the scaler's reference width on screens wider than it.
class UIBlack : public stage::GameBehaviour {
    STAGE_COMPONENT(UIBlack, stage::GameBehaviour)
public:
    UIBlack() = default;
    stage::UIRect* rect = nullptr;
    stage::Ref<stage::CanvasScaler> canvasScaler;
    stage::Ref<stage::Canvas> canvas;

    void Start() override;
    void LateUpdate() override;
    void OnRectTransformDimensionsChange();

private:
    stage::Vector2 lastSize{-1, -1};
    int lastScreenWidth = -1;
};

// Sprites by name, from two lists set up with the scene.
class UiSpriteAltas : public stage::GameBehaviour {
    STAGE_COMPONENT(UiSpriteAltas, stage::GameBehaviour)
public:
    UiSpriteAltas() = default;
    std::vector<std::string> names;
    std::vector<stage::Ref<stage::Sprite>> sprites;

    // The sprite of that name (the map is built from the lists on the first call); none when
    // unknown.
    stage::Ref<stage::Sprite> Get(const std::string& name);
    void CopyFrom(const stage::Component& source) override;

private:
    std::unordered_map<std::string, stage::Ref<stage::Sprite>> altas;
    bool built = false;
};

// On an input field: from its start every typed UTF-16 surrogate (either half of an emoji or of
// any other character outside the basic plane) becomes U+FFFD, so an emoji typed gives two;
// every other character passes unchanged. Text set from code is not filtered.
class LimitPhoneEmoij : public stage::GameBehaviour {
    STAGE_COMPONENT(LimitPhoneEmoij, stage::GameBehaviour)
public:
    LimitPhoneEmoij() = default;
    // The field filtered (this object's own when not set).
    stage::Ref<stage::InputField> input;

    // The validator installed on the field.
    static char16_t ValidateInput(const std::string& text, int charIndex, char16_t addedChar);

    void Start() override;
    void CopyFrom(const stage::Component& source) override;
};

// Press feedback: a press shrinks `tweenTarget` to `mScale` × `pressed` over `duration` through
// its scale tween; a release springs it back to `mScale`. A quick tap still shows the pressed
// size: released before `backDeltaFactor` of the press tween, the spring back waits until the
// tween would have reached it and then takes `backDeltaFactor` × `duration`; released later, it
// takes the share already run (f × `duration`); after the press tween finished, `duration`.
// Disabling puts the target back at `mScale` at once.
class UIButtonScale : public stage::GameBehaviour,
                      public stage::IPointerDownHandler,
                      public stage::IPointerUpHandler {
    STAGE_COMPONENT(UIButtonScale, stage::GameBehaviour)
public:
    UIButtonScale();

    // The object scaled (this object when not set at start).
    stage::Ref<stage::Scenode> tweenTarget;
    stage::Vector3 pressed{0.8f, 0.8f, 0.8f};
    float duration = 0.15f;
    float backDeltaFactor = 0.6f;
    // The target's local scale at start.
    stage::Vector3 mScale = stage::Vector3::one();
    float nextDuration = 0;

    // Tweens the target back to `mScale` over `nextDuration` (run by the delayed call of that
    // name after a quick tap).
    void BackLateCall();

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(stage::PointerEventData& data) override;
    void OnPointerUp(stage::PointerEventData& data) override;
    void CopyFrom(const stage::Component& source) override;

private:
    bool HasTarget() const;
    bool started = false;
};

// Splits each quad of the graphic's mesh across its height at `position` and colours it from
// `topColor` at the top through the blend by `smoothDegree` at the split to `bottomColor`.
class Gradient : public stage::BaseMeshEffect {
    STAGE_COMPONENT(Gradient, stage::BaseMeshEffect)
public:
    Gradient() = default;
    stage::Color32 topColor{255, 255, 255, 255};
    stage::Color32 bottomColor{0, 0, 0, 255};
    float position = 0.5f;
    float smoothDegree = 0.5f;

    void ModifyMesh(stage::VertexHelper& vh) override;
    void CopyFrom(const stage::Component& source) override;
};

// A localisation key for scripts; no behaviour of its own.
class TextLocalization : public stage::GameBehaviour {
    STAGE_COMPONENT(TextLocalization, stage::GameBehaviour)
public:
    TextLocalization() = default;
    std::string Key;
    void CopyFrom(const stage::Component& source) override
    {
        GameBehaviour::CopyFrom(source);
        Key = static_cast<const TextLocalization&>(source).Key;
    }
};

// The name of the UI template an object came from, for scripts; no behaviour of its own.
class UiTemplSrc : public stage::GameBehaviour {
    STAGE_COMPONENT(UiTemplSrc, stage::GameBehaviour)
public:
    UiTemplSrc() = default;
    std::string TemplateName;
    void CopyFrom(const stage::Component& source) override
    {
        GameBehaviour::CopyFrom(source);
        TemplateName = static_cast<const UiTemplSrc&>(source).TemplateName;
    }
};

} // namespace ui
