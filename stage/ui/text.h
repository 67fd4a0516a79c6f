#pragma once
// The UI text component: a string laid out by the default text layout (`TextGenerator`) in
// the text's rectangle and drawn from its font's glyph atlas.
//
// The mesh is rebuilt when the text or a setting changes, when the rectangle is resized and
// when the font's atlas was rebuilt (the text asks for its characters again). Glyphs are
// rasterised at the font size times the canvas scale factor, so scaled canvases stay sharp.
// Without a font the host's default font is used.
#include <string>

#include "stage/ui/graphic.h"
#include "stage/ui/text_generator.h"

namespace stage {

class Text : public MaskableGraphic {
    STAGE_COMPONENT(Text, MaskableGraphic)
public:
    Text() = default;
    ~Text() override;

    const std::string& text() const { return value; }
    void SetText(std::string t);
    // The font drawn with (the default font when none was set).
    Ref<Font> font() const;
    void SetFont(Ref<Font> f);
    int fontSize() const { return size; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return style; }
    void SetFontStyle(FontStyle s) { style = s; SetVerticesDirty(); }
    float lineSpacing() const { return spacing; }
    void SetLineSpacing(float s) { spacing = s; SetVerticesDirty(); }
    TextAnchor alignment() const { return anchor; }
    void SetAlignment(TextAnchor a) { anchor = a; SetVerticesDirty(); }
    HorizontalWrapMode horizontalOverflow() const { return hOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { hOverflow = m; SetVerticesDirty(); }
    VerticalWrapMode verticalOverflow() const { return vOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m) { vOverflow = m; SetVerticesDirty(); }
    bool supportRichText() const { return rich; }
    void SetSupportRichText(bool on) { rich = on; SetVerticesDirty(); }

    // The size the text wants: unwrapped width, and height at the rectangle's width.
    virtual float preferredWidth();
    virtual float preferredHeight();
    // Settings for laying the text out in a rectangle of that size.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The layout of the last rebuild (lines, characters).
    const TextGenerator& cachedTextGenerator() const { return generator; }
    // Multiplier from canvas units to pixels (the canvas scale factor).
    float pixelsPerUnit() const;

    Ref<Texture> mainTexture() const override;
    void CopyFrom(const Component& source) override;
    // Template fields: "text", "fontSize", "alignment" (a TextAnchor name), and the graphic's.
    bool SetTemplateField(const std::string& field, const std::string& value) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    float meshScale() const override { return pixelsPerUnit(); }
    void OnDestroy() override;
    // Keeps the font's atlas-rebuilt listener on `f` (none: no listener).
    void WatchFont(Font* f);
    // The watched font's atlas was rebuilt: earlier UVs are stale. The default marks the mesh dirty.
    virtual void OnFontTextureRebuilt() { SetVerticesDirty(); }

private:

    std::string value;
    Ref<Font> fontValue;
    int size = 14;
    FontStyle style = FontStyle::Normal;
    float spacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    HorizontalWrapMode hOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow = VerticalWrapMode::Truncate;
    bool rich = true;
    TextGenerator generator;
    Ref<Font> watchedFont;  // the font whose rebuild listener is ours
    int listenerId = -1;
};

} // namespace stage
