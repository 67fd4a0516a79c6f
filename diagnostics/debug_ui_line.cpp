/*
 * Draws outlines around the UI graphics that are raycast targets, as an overlay on the rendered
 * frame. Enabling a component or switching on show-all registers one drawing callback, which then
 * stays registered and returns early while neither applies. The callback turns each target's
 * corners into frame pixels and submits all edges as a single batch. An enabled component is a
 * switch for the whole frame, not for its own object, and the earliest enabled one sets the colour
 * and width.
 */
#include "diagnostics/debug_ui_line.h"

#include <algorithm>
#include <cmath>

#include "stage/render/camera.h"
#include "stage/render/frame_renderer.h"
#include "stage/ui/graphic.h"
#include "stage/ui_rect.h"

namespace game {

using stage::Color;
using stage::Vector2;
using stage::Vector3;

namespace {
// Enabled outliners, in the order they were enabled (main thread only).
std::vector<DebugUILine*>& Enabled()
{
    // Holds plain pointers and owns nothing, so a component has to leave the list before it dies.
    static std::vector<DebugUILine*> list;
    return list;
}
bool showAllFlag = false;

// One segment from a to b as a quad `width` wide, its ends pushed out by half the width so that
// the segments of a rectangle close at its corners.
void AddSegment(Vector2 a, Vector2 b, float width, const Color& color, std::vector<stage::RasterVertex>& vertices,
                std::vector<int>& indices)
{
    Vector2 d = b - a;
    const float length = std::hypot(d.x, d.y);
    // Too short to have a direction to divide by; the negated test also turns away NaN.
    if (!(length > 1e-4f))
        return;
    d = d / length;
    // half runs along the segment and n across it. From (0,0) to (10,0) at width 2 the corners are
    // (-1,-1), (-1,1), (11,1) and (11,-1).
    const Vector2 half = d * (width * 0.5f);
    const Vector2 n{-half.y, half.x};
    const Vector2 corners[4] = {a - half - n, a - half + n, b + half + n, b + half - n};
    // Indices count from the vertices already present, which lets many segments share one buffer.
    const int first = static_cast<int>(vertices.size());
    for (const Vector2& c : corners) {
        stage::RasterVertex v;
        v.x = c.x;
        v.y = c.y;
        v.u = 0.5f;
        v.v = 0.5f;
        v.color = color;
        vertices.push_back(v);
    }
    indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}
void DrawOutlines(stage::FrameRenderer& renderer, int width, int height)
{
    const auto& list = Enabled();
    if (list.empty() && !showAllFlag)
        return;
    Color color = Color::yellow();
    float lineWidth = 1;
    if (!list.empty()) {
        color = list.front()->lineColor;
        lineWidth = list.front()->lineWidth;
    }
    // Zero, negative, NaN and infinite widths become 1, then the cap applies: 100 is drawn as 64.
    if (!(lineWidth > 0) || !std::isfinite(lineWidth))
        lineWidth = 1;
    lineWidth = std::min(lineWidth, 64.0f);

    // Collected first: adding geometry grows the item list being read.
    std::vector<stage::RasterVertex> vertices;
    std::vector<int> indices;
    const stage::DrawList& drawList = renderer.list();
    for (const stage::RaycastTarget& target : drawList.raycastTargets) {
        if (target.item >= drawList.items.size())
            continue;
        const stage::DrawItem& item = drawList.items[target.item];
        const stage::Component* c = item.raycastGraphic.Get();
        // This type check is what makes the static_cast below valid.
        if (stage::IsNone(c) || !c->Is<stage::Graphic>())
            continue;
        const stage::UIRect* rect = static_cast<const stage::Graphic*>(c)->rectTransform();
        if (rect == nullptr)
            continue;
        Vector3 world[4];
        rect->GetWorldCorners(world);
        // Without a camera the world corners are taken as screen pixels already.
        const stage::Camera* camera = stage::IsNone(item.eventCamera.Get()) ? nullptr : item.eventCamera.Get();
        Vector2 frame[4];
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            Vector3 screen = world[k];
            if (camera != nullptr) {
                screen = camera->WorldToScreenPoint(world[k]);
                // One corner at or behind the camera drops the whole outline, as its projection
                // would be meaningless.
                visible = screen.z > 0;
            }
            // Flips y to count from the top: at height 600, y = 100 becomes 500.
            frame[k] = {screen.x, static_cast<float>(height) - screen.y};
            visible = visible && std::isfinite(frame[k].x) && std::isfinite(frame[k].y);
        }
        if (!visible)
            continue;
        for (int k = 0; k < 4; ++k)
            AddSegment(frame[k], frame[(k + 1) % 4], lineWidth, color, vertices, indices);
    }
    if (indices.empty())
        return;
    stage::ResolvedMaterial material;
    material.texture = stage::WhiteTexture();
    renderer.AddGeometry(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()), material, {0, 0, width, height});
}

// Guards against a second registration, which would draw the outlines twice.
void Register()
{
    static bool done = false;
    if (!done) {
        done = true;
        stage::FrameRenderer::AddOverlaySource(&DrawOutlines);
    }
}
} // namespace

// Repeats the removal from OnDisable, so no dangling pointer remains if that was not called;
// harmless if already removed.
DebugUILine::~DebugUILine()
{
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DebugUILine::SetShowAll(bool on)
{
    showAllFlag = on;
    if (on)
        Register();
}

bool DebugUILine::showAll() { return showAllFlag; }

void DebugUILine::OnEnable()
{
    Register();
    auto& list = Enabled();
    // Keeps one entry per component, and its place in the order, if enabled twice.
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void DebugUILine::OnDisable()
{
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The cast is unchecked, so source must be a DebugUILine.
void DebugUILine::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const DebugUILine&>(source);
    lineColor = s.lineColor;
    lineWidth = s.lineWidth;
}

} // namespace game
