/*
 * Turns a string and its settings into the quads of a UI mesh, and reports the size the string
 * would like. Setters store a value and mark the graphic dirty; OnPopulateMesh later hooks the
 * font's rebuild listener, lays the string out with the generator and copies its quads. The
 * preferred sizes use the same generator and settings but leave its last layout alone. The
 * listener captures this object, so it has to be removed before the object goes.
 */
#include "stage/ui/text.h"

#include <algorithm>
#include <cmath>

#include "stage/render/frame_renderer.h"
#include "stage/ui/canvas.h"
#include "stage/record_text.h"

namespace stage {

namespace {
// Font sizes are kept within what the glyph atlas can hold.
constexpr int MIN_FONT_SIZE = 1;
constexpr int MAX_FONT_SIZE = 300;
} // namespace

Text::~Text()
{
    // The callback holds a raw this. After OnDestroy no font is watched and nothing is left to
    // remove.
    if (watchedFont && listenerId >= 0)
        watchedFont->RemoveTextureRebuiltListener(listenerId);
}

void Text::OnDestroy()
{
    WatchFont(nullptr);
}

void Text::WatchFont(Font* f)
{
    // Each rebuild calls this, so the same font must not be registered twice.
    if (watchedFont.Get() == f)
        return;
    if (watchedFont && listenerId >= 0)
        watchedFont->RemoveTextureRebuiltListener(listenerId);
    watchedFont = Ref<Font>(f);
    listenerId = -1;
    if (watchedFont)
        listenerId = watchedFont->AddTextureRebuiltListener([this](Font&) { OnFontTextureRebuilt(); });
}

void Text::SetText(std::string t)
{
    // Setting an equal text costs no rebuild.
    if (t == value)
        return;
    value = std::move(t);
    SetAllDirty();
}

Ref<Font> Text::font() const { return fontValue ? fontValue : Font::GetDefault(); }

void Text::SetFont(Ref<Font> f)
{
    fontValue = std::move(f);
    SetAllDirty();
}

void Text::SetFontSize(int s)
{
    size = std::clamp(s, MIN_FONT_SIZE, MAX_FONT_SIZE);
    SetAllDirty();
}

float Text::pixelsPerUnit() const
{
    Canvas* c = canvas();
    return c ? c->rootCanvas()->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const
{
    TextGenerationSettings s;
    s.font = font();
    s.fontSize = size;
    s.fontStyle = style;
    // A spacing that is not finite becomes 1 here; the generator alone would take it as 0.
    s.lineSpacing = std::isfinite(spacing) ? spacing : 1.0f;
    s.textAnchor = anchor;
    s.horizontalOverflow = hOverflow;
    s.verticalOverflow = vOverflow;
    s.richText = rich;
    s.color = color();
    s.generationExtents = extents;
    s.pivot = rectTransform() ? rectTransform()->pivot() : Vector2{0.5f, 0.5f};
    s.scaleFactor = pixelsPerUnit();
    return s;
}

Ref<Texture> Text::mainTexture() const
{
    Ref<Font> f = font();
    Ref<Texture> t = f ? Ref<Texture>(f->texture()) : Ref<Texture>();
    return t ? t : Ref<Texture>(WhiteTexture());
}

void Text::OnPopulateMesh(VertexHelper& vh)
{
    // Cleared first, so that each early return leaves an empty mesh.
    vh.Clear();
    Ref<Font> f = font();
    // Watched before the layout, because Populate requests glyphs and may itself cause the atlas
    // to be rebuilt.
    WatchFont(f.Get());
    if (!f || value.empty())
        return;
    const Rect r = GetPixelAdjustedRect();
    if (!std::isfinite(r.width) || !std::isfinite(r.height))
        return;
    if (!generator.Populate(value, GetGenerationSettings(r.size())))
        return;
    // The layout is in canvas units relative to the pivot, as the rectangle's local space.
    const std::vector<UIVertex>& verts = generator.verts();
    for (std::size_t i = 0; i + 4 <= verts.size(); i += 4) {
        UIVertex quad[4];
        for (int k = 0; k < 4; ++k)
            quad[k] = verts[i + static_cast<std::size_t>(k)];
        vh.AddUIVertexQuad(quad);
    }
}

float Text::preferredWidth()
{
    Ref<Font> f = font();
    if (!f)
        return 0;
    // This width is measured without wrapping, so the extents are not used.
    return generator.GetPreferredWidth(value, GetGenerationSettings({0, 0}));
}

float Text::preferredHeight()
{
    Ref<Font> f = font();
    if (!f)
        return 0;
    const Rect r = GetPixelAdjustedRect();
    // Only the width counts, for wrapping; lines are not truncated when measuring.
    return generator.GetPreferredHeight(value, GetGenerationSettings({r.width, 0}));
}

void Text::CopyFrom(const Component& source)
{
    MaskableGraphic::CopyFrom(source);
    const auto& s = static_cast<const Text&>(source);
    // The source must be a Text. Listener and layout are not copied: the copy watches its font
    // from its own next rebuild.
    value = s.value;
    fontValue = s.fontValue;
    size = s.size;
    style = s.style;
    spacing = s.spacing;
    anchor = s.anchor;
    hOverflow = s.hOverflow;
    vOverflow = s.vOverflow;
    rich = s.rich;
}

} // namespace stage

namespace stage {

bool Text::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "text") {
        SetText(value);
        return true;
    }
    if (field == "fontSize") {
        int size = 0;
        // Sizes from 301 to 512 are accepted, then clamped to 300 by SetFontSize.
        if (!ParseRecordInt(value, size) || size <= 0 || size > 512)
            return false;
        SetFontSize(size);
        return true;
    }
    if (field == "alignment") {
        // The index is cast to TextAnchor, so the order matters: "MiddleRight" is 5.
        static const char* const NAMES[] = {"UpperLeft",  "UpperCenter",  "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
        for (int i = 0; i < 9; ++i)
            if (value == NAMES[i]) {
                SetAlignment(static_cast<TextAnchor>(i));
                return true;
            }
        return false;
    }
    return MaskableGraphic::SetTemplateField(field, value);
}

} // namespace stage
