#pragma once
// UI graphics: components that draw a mesh inside their UI rectangle.
//
// A graphic fills a `VertexHelper` in `OnPopulateMesh` (local pixels of its rectangle, y up);
// the mesh effects on the same object (`BaseMeshEffect`) then modify it, in component order.
// The mesh is rebuilt only when marked dirty (`SetVerticesDirty`, or any property change that
// alters it) or when the rectangle changed (size or pivot), right before the frame is drawn. Colour and
// material are applied when drawing; a canvas group's alpha multiplies the vertex alpha.
//
// A graphic draws under the nearest canvas among its ancestors; without one it draws nothing.
// `raycastTarget` graphics take pointer hits (see GraphicRaycaster). Main thread only.
#include <vector>

#include "stage/behaviour.h"
#include "stage/material.h"
#include "stage/texture.h"
#include "stage/ui/ui_vertex.h"
#include "stage/ui_rect.h"

namespace stage {

class Camera;
class Canvas;

// The base of the engine's UI components.
class UIBehaviour : public GameBehaviour {
    STAGE_OBJECT(UIBehaviour, GameBehaviour)
public:
    UIBehaviour() = default;
    // The owner's UI rectangle (nullptr when the object has a plain transform).
    UIRect* rectTransform() const;
};

// Changes a graphic's mesh after it was populated (outline, shadow, gradient effects).
class BaseMeshEffect : public UIBehaviour {
    STAGE_OBJECT(BaseMeshEffect, UIBehaviour)
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

protected:
    BaseMeshEffect() = default;
    // Marks the graphic on the same object dirty.
    void OnEnable() override;
    void OnDisable() override;
};

class Graphic : public UIBehaviour {
    STAGE_OBJECT(Graphic, UIBehaviour)
public:
    Color color() const { return colorValue; }
    void SetColor(Color c);
    // A tint multiplied into the colour when drawn, kept apart from `color` so that transitions
    // (selectables) do not lose the colour the graphic was given.
    Color tint() const { return tintValue; }
    void SetTint(Color c) { tintValue = c; }
    // The material drawn with: the one set, else the default UI material.
    Ref<Material> material() const;
    void SetMaterial(Ref<Material> m);
    static Ref<Material> defaultGraphicMaterial();
    // The texture drawn (white for graphics without one).
    virtual Ref<Texture> mainTexture() const;

    bool raycastTarget = true;

private:
    Color tintValue{1, 1, 1, 1};

public:

    // The nearest canvas among the ancestors (nullptr: none).
    Canvas* canvas() const;
    // Drawing order within the canvases of the last built frame (-1: not drawn).
    int depth() const { return drawDepth; }

    void SetVerticesDirty() { verticesDirty = true; }
    void SetMaterialDirty() {}
    void SetLayoutDirty();
    void SetAllDirty()
    {
        SetVerticesDirty();
        SetLayoutDirty();
    }
    bool isVerticesDirty() const { return verticesDirty; }

    // Rebuilds the mesh when dirty or resized; returns the mesh (local space).
    const VertexHelper& UpdateMesh();
    // The rectangle snapped to whole pixels (what images fill).
    Rect GetPixelAdjustedRect() const;
    // Is the screen point over this graphic (its rectangle, seen through `eventCamera`)?
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera) const;
    // True while `Raycast` is the rectangle test above; a class that overrides `Raycast` with
    // another shape returns false (the raycaster then always asks `Raycast`).
    virtual bool IsRectangleHitShape() const { return true; }

    void CopyFrom(const Component& source) override;
    // Template fields: "color" (four floats 0..1, red green blue alpha) and "raycastTarget".
    bool SetTemplateField(const std::string& field, const std::string& value) override;

    // Set by the canvas pass while building the frame.
    void SetDrawDepth(int d) { drawDepth = d; }

protected:
    Graphic() = default;
    // Fills the mesh; the default is a quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // A value the mesh depends on besides the rectangle's size (text: the canvas scale, at
    // which its glyphs are rasterised); a change rebuilds the mesh.
    virtual float meshScale() const { return 1.0f; }
    void OnEnable() override { SetAllDirty(); }

private:
    Color colorValue{1, 1, 1, 1};
    Ref<Material> materialValue;
    VertexHelper mesh;
    bool verticesDirty = true;
    Rect builtRect{0, 0, -1, -1};  // the rectangle the mesh was built for
    float builtScale = 1.0f;
    int drawDepth = -1;
};

// A graphic that rectangle masks can clip.
class MaskableGraphic : public Graphic {
    STAGE_OBJECT(MaskableGraphic, Graphic)
public:
    bool maskable = true;
    void CopyFrom(const Component& source) override;

protected:
    MaskableGraphic() = default;
};

// An invisible graphic: draws nothing, takes pointer hits over its rectangle.
class HitTarget final : public MaskableGraphic {
    STAGE_COMPONENT(HitTarget, MaskableGraphic)
public:
    HitTarget() = default;

protected:
    void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }
};

// Layout rebuild marking: UI rectangles whose layout must be recomputed before the next frame
// (their graphics are marked dirty then).
class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(UIRect* rect);
    // Marks the graphics under every marked rectangle dirty and forgets the marks.
    static void RebuildMarked();
    static std::size_t pendingCount();
};

} // namespace stage
