#include "stage/ui/immediate_label.h"

#include <cmath>
#include <vector>

#include "stage/render/frame_renderer.h"

namespace stage {

namespace {
struct Label {
    Rect rect;
    std::string text;
    int fontSize;
    Color color;
    TextAnchor alignment;
};

std::vector<Label>& Queue()  // main thread only
{
    static std::vector<Label> labels;
    return labels;
}

void DrawLabels(FrameRenderer& renderer, int width, int height)
{
    (void)width;
    if (Queue().empty())
        return;
    Ref<Font> font = Font::GetDefault();
    if (!font)
        return;
    TextGenerator generator;
    std::vector<RasterVertex> raster;
    std::vector<int> indices;
    for (const Label& label : Queue()) {
        TextGenerationSettings s;
        s.font = font;
        s.fontSize = label.fontSize;
        s.textAnchor = label.alignment;
        s.color = label.color;
        s.generationExtents = label.rect.size();
        s.pivot = {0, 0};
        s.horizontalOverflow = HorizontalWrapMode::Overflow;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        if (!generator.Populate(label.text, s))
            continue;
        const std::vector<UIVertex>& verts = generator.verts();
        raster.resize(verts.size());
        indices.clear();
        for (std::size_t i = 0; i < verts.size(); ++i) {
            RasterVertex& r = raster[i];
            r.x = label.rect.x + verts[i].position.x;
            r.y = static_cast<float>(height) - (label.rect.y + verts[i].position.y);
            r.u = verts[i].uv0.x, r.v = verts[i].uv0.y;
            r.color = verts[i].color.ToColor();
        }
        for (int q = 0; q + 4 <= static_cast<int>(verts.size()); q += 4)
            indices.insert(indices.end(), {q, q + 1, q + 2, q + 2, q + 3, q});
        ResolvedMaterial m;
        m.texture = font->texture();
        renderer.AddGeometry(raster.data(), static_cast<int>(raster.size()), indices.data(),
                             static_cast<int>(indices.size()), m, {0, 0, width, height});
    }
}

void ClearLabels() { Queue().clear(); }
} // namespace

void ImmediateLabel::Draw(Rect screenRect, std::string text, int fontSize, Color color, TextAnchor alignment)
{
    static bool registered = false;
    if (!registered) {
        FrameRenderer::AddOverlaySource(&DrawLabels);
        FrameRenderer::AddFrameEndHook(&ClearLabels);
        registered = true;
    }
    if (Queue().size() >= MAX_LABELS || text.empty() || !std::isfinite(screenRect.x) ||
        !std::isfinite(screenRect.y) || !std::isfinite(screenRect.width) || !std::isfinite(screenRect.height))
        return;
    Queue().push_back({screenRect, std::move(text), std::clamp(fontSize, 1, 300), color, alignment});
}

std::size_t ImmediateLabel::queuedCount() { return Queue().size(); }

} // namespace stage
