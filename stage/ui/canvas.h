#pragma once
// Canvases: where UI rectangles are drawn.
//
// An overlay canvas covers the screen: its rectangle is the screen divided by the scale factor
// and its world space is screen pixels (y up), drawn after every camera. A camera canvas sits
// `planeDistance` in front of its `worldCamera`, filling that camera's view, and is drawn by
// that camera after its world renderers (without a camera it behaves as an overlay). A world
// canvas is placed by its own transform and drawn by every camera that sees its layer.
// Canvases draw in `sortingOrder`, then in the order they were added; inside a canvas the
// graphics draw in hierarchy order (parents before children, siblings in order).
//
// `CanvasScaler` sets the root canvas's scale factor: constant (`scaleFactor`) or from the
// screen against a reference resolution, matching width (0) or height (1) or between, by the
// logarithmic average. `CanvasGroup` multiplies the alpha of everything under it and can stop
// its graphics from taking hits. `RectMask2D` clips everything under it to its rectangle (its
// screen bounding box). Main thread only.
#include <cstdint>
#include <vector>

#include "stage/behaviour.h"
#include "stage/render/camera.h"
#include "stage/ui/graphic.h"

namespace stage {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
    STAGE_COMPONENT(Canvas, Behaviour)
public:
    Canvas() = default;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera() const { return camera.Get(); }
    void SetWorldCamera(Camera* c) { camera = Ref<Camera>(c); }
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    bool overrideSorting = false;
    bool pixelPerfect = false;

    // Canvas units to screen pixels (set by a CanvasScaler, else 1).
    float scaleFactor() const { return scale; }
    void SetScaleFactor(float s);
    float referencePixelsPerUnit = 100.0f;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera pointer events on this canvas are seen through (none for overlays).
    Camera* eventCamera() const;
    // The screen rectangle the canvas covers (overlay and camera modes).
    Rect pixelRect() const;

    // Lays out every root canvas for the current screen and rebuilds dirty graphics now.
    static void ForceUpdateCanvases();
    // Root canvases in drawing order.
    static std::vector<Canvas*> rootCanvases();

    // Places this root canvas for a screen (or camera) of the given pixel size.
    void UpdateRootPlacement(int screenWidth, int screenHeight);

    void CopyFrom(const Component& source) override;
    // Template fields: "sortingOrder" (an integer), "overrideSorting" (true / false).
    bool SetTemplateField(const std::string& field, const std::string& value) override;
    std::uint64_t creationOrder() const { return order; }

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    Ref<Camera> camera;
    float scale = 1.0f;
    std::uint64_t order = 0;
};

class CanvasScaler final : public Behaviour {
    STAGE_COMPONENT(CanvasScaler, Behaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    CanvasScaler() = default;
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.0f;
    float referencePixelsPerUnit = 100.0f;
    // The factor for a screen of that size.
    float ComputeScale(int screenWidth, int screenHeight) const;
    void CopyFrom(const Component& source) override;
};

class CanvasGroup final : public Component {
    STAGE_COMPONENT(CanvasGroup, Component)
public:
    CanvasGroup() = default;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    void CopyFrom(const Component& source) override;
};

class RectMask2D final : public UIBehaviour {
    STAGE_COMPONENT(RectMask2D, UIBehaviour)
public:
    RectMask2D() = default;
};

} // namespace stage
