#pragma once
// Images: a sprite (or plain colour) drawn in a UI rectangle, and raw images: any texture with
// a rectangle of its coordinates.
//
// Image types: simple (the sprite stretched, or fitted with `preserveAspect`), sliced (nine
// slices by the sprite's border, corners unscaled), tiled (the sprite repeated at its pixel
// size from the bottom left, the last row and column cut), filled (a part of the simple image:
// horizontal or vertical from an edge, or a radial sweep about a corner, an edge's middle or
// the centre, `fillAmount` 0 ... 1 of the way, clockwise or not).
#include "stage/render/renderer.h"
#include "stage/ui/graphic.h"

namespace stage {

class Image final : public MaskableGraphic {
    STAGE_COMPONENT(Image, MaskableGraphic)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins, by method: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; radial 90
    // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; radial 180 and 360 Bottom 0, Left 1,
    // Top 2, Right 3.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Image() = default;

    Ref<Sprite> sprite() const { return spriteValue; }
    void SetSprite(Ref<Sprite> s) { spriteValue = std::move(s); SetAllDirty(); }
    Ref<Sprite> overrideSprite() const { return overrideValue ? overrideValue : spriteValue; }
    void SetOverrideSprite(Ref<Sprite> s) { overrideValue = std::move(s); SetAllDirty(); }

    Type type() const { return typeValue; }
    void SetType(Type t) { typeValue = t; SetVerticesDirty(); }
    bool preserveAspect() const { return preserve; }
    void SetPreserveAspect(bool on) { preserve = on; SetVerticesDirty(); }
    bool fillCenter() const { return center; }
    void SetFillCenter(bool on) { center = on; SetVerticesDirty(); }
    FillMethod fillMethod() const { return method; }
    void SetFillMethod(FillMethod m) { method = m; SetVerticesDirty(); }
    float fillAmount() const { return amount; }
    void SetFillAmount(float a);
    bool fillClockwise() const { return clockwise; }
    void SetFillClockwise(bool on) { clockwise = on; SetVerticesDirty(); }
    int fillOrigin() const { return origin; }
    void SetFillOrigin(int o) { origin = o; SetVerticesDirty(); }

    Ref<Texture> mainTexture() const override;
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
    float preferredWidth() const;
    float preferredHeight() const;

    void CopyFrom(const Component& source) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void PopulateSimple(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const;
    void PopulateSliced(VertexHelper& vh, const Rect& r, Color32 c) const;
    void PopulateTiled(VertexHelper& vh, const Rect& r, Color32 c) const;
    void PopulateFilled(VertexHelper& vh, const Rect& r, const Rect& uv, Color32 c) const;

    Ref<Sprite> spriteValue;
    Ref<Sprite> overrideValue;
    Type typeValue = Type::Simple;
    bool preserve = false;
    bool center = true;
    FillMethod method = FillMethod::Radial360;
    float amount = 1.0f;
    bool clockwise = true;
    int origin = 0;
};

class RawImage final : public MaskableGraphic {
    STAGE_COMPONENT(RawImage, MaskableGraphic)
public:
    RawImage() = default;
    Ref<Texture> texture() const { return tex; }
    void SetTexture(Ref<Texture> t) { tex = std::move(t); SetVerticesDirty(); }
    // The part of the texture shown, in texture coordinates (0, 0, 1, 1: all of it).
    Rect uvRect() const { return uv; }
    void SetUvRect(Rect r) { uv = r; SetVerticesDirty(); }
    Ref<Texture> mainTexture() const override;
    void SetNativeSize();
    void CopyFrom(const Component& source) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> tex;
    Rect uv{0, 0, 1, 1};
};

} // namespace stage
