/*
 * Draws UI hierarchies and places their root canvases. Attaching a canvas puts it in a shared
 * registry, and the first one hands CanvasPass to the frame renderer. For one camera, or for none,
 * CanvasPass rebuilds marked layouts, picks the matching root canvases in drawing order, places
 * those that are not world canvases and walks each hierarchy. The walk carries alpha, hit blocking
 * and clipping downwards and turns enabled graphics into draw items, which may also become raycast
 * targets. Placement has to come before the walk, which reads the root's matrix once and
 * multiplies downwards from it.
 */
#include "stage/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "stage/application.h"
#include "stage/record_text.h"
#include "stage/render/frame_renderer.h"
#include "stage/scenode.h"
#include "stage/shader.h"
#include "stage/transform.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/rect_transform_utility.h"

namespace stage {

namespace {
// Every attached canvas (main thread only).
std::vector<Canvas*>& Registry()
{
    // The pointers do not own their canvases: OnAttached adds one and OnDetaching must remove it,
    // or later passes would follow a dangling pointer.
    static std::vector<Canvas*> canvases;
    return canvases;
}
std::uint64_t nextOrder = 1;

// Keeps a scale usable as a divisor: NaN, infinity, zero, negatives and anything up to 1e-4 become
// 1, and large values stop at 1e4.
float SafeScale(float s) { return std::isfinite(s) && s > 1e-4f ? std::min(s, 1e4f) : 1.0f; }

// What the walk carries down the hierarchy.
struct PassState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect screenClip;  // screen pixels, y up
};

struct Pass {
    FrameRenderer* renderer;
    Camera* camera;   // the camera projecting the canvas; nullptr: overlay (world = screen)
    Camera* eventCamera;
    int width, height;
    ClipRect baseClip;
    // Runs on across the canvases of one CanvasPass call, so a graphic drawn later has the higher
    // depth.
    int depth = 0;
    // The last material resolved (most graphics share the default one): reused while the
    // same material comes again in this pass, with the graphic's own texture when the
    // material has none.
    const Material* lastMaterial = nullptr;
    ResolvedMaterial lastResolved;
    bool lastUsedFallback = false;
    // lastResolved with the last graphic's own texture (when lastUsedFallback): kept rather
    // than copied for every graphic, so that runs of graphics on one texture take no new
    // references.
    ResolvedMaterial withFallback;
    // Scratch reused between graphics.
    std::vector<RasterVertex> raster;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
};

ClipRect ToFrameClip(const Rect& r, int frameHeight)
{
    // An edge maps to the first pixel whose centre is at or past it: 10.5 gives 10 and 10.6 gives
    // 11. Rectangles that share an edge therefore neither overlap nor leave a gap.
    auto edge = [](float v) {
        // Infinity cannot be cast to int, so unbounded sides become plus or minus 2^30; NaN falls
        // on the negative side.
        if (!std::isfinite(v))
            return v > 0 ? (1 << 30) : -(1 << 30);
        return static_cast<int>(std::clamp(std::ceil(v - 0.5f), -1e9f, 1e9f));
    };
    // The y axis flips here, so yMax gives the top edge: in a frame 600 high, y from 100 to 200
    // becomes rows 400 to 500.
    return {edge(r.xMin()), edge(static_cast<float>(frameHeight) - r.yMax()), edge(r.xMax()),
            edge(static_cast<float>(frameHeight) - r.yMin())};
}

Rect IntersectRects(const Rect& a, const Rect& b)
{
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give a size of zero, not a negative one.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The screen bounds (y up) of a graphic's rectangle placed by `m`: the corners through the
// event camera, or as they are for overlay canvases. Unbounded when a corner lies behind the
// camera (the exact test then decides). `r`, `local`: the graphic's rectangle transform (may be
// none) and its rectangle.
Rect ScreenBounds(const UIRect* r, const Rect& local, const Matrix4x4& m, const Camera* camera)
{
    if (r == nullptr)
        return Rect::MinMaxRect(-INFINITY, -INFINITY, INFINITY, INFINITY);
    const Vector3 corners[4] = {{local.xMin(), local.yMin(), 0}, {local.xMin(), local.yMax(), 0},
                                {local.xMax(), local.yMax(), 0}, {local.xMax(), local.yMin(), 0}};
    Vector2 mn{INFINITY, INFINITY}, mx{-INFINITY, -INFINITY};
    for (const Vector3& c : corners) {
        Vector3 w = m.MultiplyPoint3x4(c);
        if (camera != nullptr) {
            w = camera->WorldToScreenPoint(w);
            // The negated test makes a NaN depth count as behind the camera too. One such corner
            // is enough, because a box around the remaining corners might not enclose the graphic.
            if (!(w.z > 0) || !std::isfinite(w.x) || !std::isfinite(w.y))
                return Rect::MinMaxRect(-INFINITY, -INFINITY, INFINITY, INFINITY);
        }
        mn = Vector2::Min(mn, w.xy());
        mx = Vector2::Max(mx, w.xy());
    }
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

// A key of what a graphic's own hit test reads: its placement, its rectangle and the event
// camera's view and projection (FNV-1a over their bits).
std::uint64_t ShapeKey(const UIRect* r, const Rect& local, const Matrix4x4& m, const Camera* camera)
{
    // Each float is mixed in as one 32-bit word, so equality is by bits: 0.0 and -0.0 give
    // different keys.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const float* f, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &f[i], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    };
    mix(m.m, 16);
    if (r != nullptr) {
        const float f[4] = {local.x, local.y, local.width, local.height};
        mix(f, 4);
    }
    if (camera != nullptr) {
        const Matrix4x4 vp = camera->projectionMatrix() * camera->worldToCameraMatrix();
        mix(vp.m, 16);
        const Rect pr = camera->pixelRect();
        const float f[4] = {pr.x, pr.y, pr.width, pr.height};
        mix(f, 4);
    }
    return h;
}

// `m`: the graphic's localToWorldMatrix, carried down by the walk.
void EmitGraphic(Pass& pass, Graphic& g, const PassState& st, const Matrix4x4& m)
{
    const VertexHelper& vh = g.UpdateMesh();
    const int depth = pass.depth++;
    g.SetDrawDepth(depth);
    ClipRect clip = pass.baseClip;
    // A graphic that is not a MaskableGraphic has no switch to opt out, so the masks above it
    // always clip it.
    const bool maskable = !g.Is<MaskableGraphic>() || static_cast<MaskableGraphic&>(g).maskable;
    if (st.clipped && maskable)
        clip = clip.Intersect(ToFrameClip(st.screenClip, pass.height));
    const Ref<Material> mat = g.material();
    const Ref<Texture> fallback = g.mainTexture();
    // A null material is resolved every time: lastMaterial also starts out null, so a match on
    // null would not prove that lastResolved was ever filled.
    if (mat.Get() != pass.lastMaterial || !mat) {
        pass.lastResolved = ResolveMaterial(mat.Get(), nullptr);
        // The graphic's own texture steps in only when the resolved material has none, and not for
        // the UnlitColor program.
        pass.lastUsedFallback = !pass.lastResolved.texture && (!mat || Shader::ProgramOf(mat->shaderName) != Shader::Program::UnlitColor);
        pass.lastMaterial = mat.Get();
        pass.withFallback = pass.lastResolved;
    }
    if (pass.lastUsedFallback && pass.withFallback.texture.Get() != fallback.Get())
        pass.withFallback.texture = fallback;
    const ResolvedMaterial& material = pass.lastUsedFallback ? pass.withFallback : pass.lastResolved;
    const int n = vh.currentVertCount();
    const float alpha = Clamp01(st.alpha);
    DrawItem* item = nullptr;
    // An overlay's world space is already screen pixels, so the vertices are finished here: y is
    // flipped to frame rows, and invW is 1 because there is no perspective.
    if (!pass.camera) {
        pass.raster.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const UIVertex& v = vh.vertices[static_cast<std::size_t>(i)];
            const Vector3 w = m.MultiplyPoint3x4(v.position);
            RasterVertex& r = pass.raster[static_cast<std::size_t>(i)];
            r.x = w.x;
            r.y = static_cast<float>(pass.height) - w.y;
            r.invW = 1.0f;
            r.u = v.uv0.x, r.v = v.uv0.y;
            r.color = (material.useVertexColor ? v.color.ToColor() : Color::white()) * g.tint();
            r.color.a *= alpha;
        }
        item = &pass.renderer->AddGeometry(pass.raster.data(), n, vh.indices.data(),
                                           vh.currentIndexCount(), material, clip);
    } else {
        pass.positions.resize(static_cast<std::size_t>(n));
        pass.uvs.resize(static_cast<std::size_t>(n));
        pass.colors.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const UIVertex& v = vh.vertices[static_cast<std::size_t>(i)];
            pass.positions[static_cast<std::size_t>(i)] = v.position;
            pass.uvs[static_cast<std::size_t>(i)] = v.uv0;
            Color c = v.color.ToColor() * g.tint();
            c.a *= alpha;
            pass.colors[static_cast<std::size_t>(i)] = c;
        }
        if (!pass.renderer->AddWorldGeometry(*pass.camera, m, pass.positions.data(), pass.uvs.data(),
                                             pass.colors.data(), n, vh.indices.data(),
                                             vh.currentIndexCount(), material, clip, &item)) {
            // Nothing visible, but the graphic may still take hits: an empty item keeps its place.
            item = &pass.renderer->AddGeometry(nullptr, 0, nullptr, 0, material, clip);
        }
    }
    item->depth = depth;
    if (g.raycastTarget && st.blocksRaycasts) {
        item->raycastGraphic = Ref<Component>(&g);
        item->eventCamera = Ref<Camera>(pass.eventCamera);
        item->clipped = st.clipped && maskable;
        item->screenClip = st.screenClip;
        const UIRect* rt = g.rectTransform();
        const Rect local = rt ? rt->rect() : Rect{};
        // Overlay graphics that are neither turned nor sheared are hit exactly over their bounds.
        const bool exact = pass.eventCamera == nullptr && g.IsRectangleHitShape() && m(0, 1) == 0 && m(1, 0) == 0 &&
                           m(2, 0) == 0 && m(2, 1) == 0 && rt != nullptr;
        pass.renderer->AddRaycastTarget(*item, ScreenBounds(rt, local, m, pass.eventCamera), exact, m(2, 3),
                                        exact ? 0 : ShapeKey(rt, local, m, pass.eventCamera));
    }
}

// `parentWorld`: the parent's localToWorldMatrix (nullptr at the walk's root), so that each
// node's matrix costs one product instead of a walk up to the scene root.
void Walk(Pass& pass, Transform* t, PassState st, const Matrix4x4* parentWorld)
{
    // `st` comes in by value: what a group or mask changes reaches this node's graphics and its
    // descendants, but not its siblings. An inactive node ends the walk for its whole subtree.
    Scenode* node = t->scenode();
    if (!node || !node->activeInHierarchy())
        return;
    const Matrix4x4 world = parentWorld ? *parentWorld * t->localMatrix() : t->localToWorldMatrix();
    // Groups and masks are collected in a first loop and graphics emitted in a second, so a
    // CanvasGroup listed after a graphic on the same node still fades it.
    for (std::size_t i = 0; i < node->componentCount(); ++i) {
        Component* c = node->GetComponentAt(i);
        if (!c || c->IsDestroyed())
            continue;
        const TypeInfo& type = c->GetType();
        if (type.IsA(CanvasGroup::StaticType())) {
            auto* g = static_cast<CanvasGroup*>(c);
            float a = std::isfinite(g->alpha) ? Clamp01(g->alpha) : 1.0f;
            // Nested groups multiply, so 0.5 inside 0.5 gives 0.25. A group that ignores its
            // parents starts again from its own alpha and blocking, but clipping by masks above
            // stays in force.
            if (g->ignoreParentGroups) {
                st.alpha = a;
                st.blocksRaycasts = g->blocksRaycasts;
            } else {
                st.alpha *= a;
                st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
            }
        } else if (type.IsA(RectMask2D::StaticType()) && static_cast<RectMask2D*>(c)->enabled()) {
            Rect r = RectTransformUtility::ScreenRect(static_cast<RectMask2D*>(c)->rectTransform(),
                                                      pass.eventCamera);
            // A nested mask can only narrow the area. Both rectangles are measured through the
            // same camera, so they can be intersected directly.
            st.screenClip = st.clipped ? IntersectRects(st.screenClip, r) : r;
            st.clipped = true;
        }
    }
    for (std::size_t i = 0; i < node->componentCount(); ++i) {
        Component* c = node->GetComponentAt(i);
        if (c && !c->IsDestroyed() && c->Is<Graphic>() && static_cast<Graphic*>(c)->isActiveAndEnabled())
            EmitGraphic(pass, *static_cast<Graphic*>(c), st, world);
    }
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (Transform* child = t->GetChild(i))
            Walk(pass, child, st, &world);
}

bool LayerVisible(const Camera& camera, int layer)
{
    // Shifting by a negative count or by 32 and more is undefined, so such layers are ruled out
    // first.
    return layer >= 0 && layer < 32 && (camera.cullingMask & (1 << layer)) != 0;
}

Camera* LiveCamera(Camera* c) { return c && !c->IsDestroyed() && c->isActiveAndEnabled() ? c : nullptr; }

void CanvasPass(FrameRenderer& renderer, Camera* camera, int width, int height)
{
    LayoutRebuilder::RebuildMarked();
    Pass pass{&renderer, nullptr, nullptr, width, height, {0, 0, width, height}, 0, nullptr, {}, false, {}, {}, {}, {}, {}};
    for (Canvas* canvas : Canvas::rootCanvases()) {
        if (!canvas->isActiveAndEnabled() || !canvas->transform())
            continue;
        Camera* own = LiveCamera(canvas->worldCamera());
        bool match = false;
        switch (canvas->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            match = camera == nullptr;
            break;
        case RenderMode::ScreenSpaceCamera:
            // A camera canvas without a live camera is taken by the pass that has no camera, so it
            // is drawn as an overlay and not dropped.
            match = own ? own == camera : camera == nullptr;
            break;
        case RenderMode::WorldSpace:
            match = camera && LayerVisible(*camera, canvas->scenode()->layer());
            break;
        }
        if (!match)
            continue;
        pass.camera = canvas->renderMode == RenderMode::ScreenSpaceOverlay || !camera ? nullptr : camera;
        pass.eventCamera = pass.camera;
        pass.baseClip = camera ? renderer.CameraClip(*camera) : ClipRect{0, 0, width, height};
        if (canvas->renderMode != RenderMode::WorldSpace) {
            if (pass.camera)
                canvas->UpdateRootPlacement(camera->pixelWidth(), camera->pixelHeight());
            else
                canvas->UpdateRootPlacement(width, height);
        }
        Walk(pass, canvas->transform(), PassState{}, nullptr);
    }
}

// The first canvas hooks the UI into the frame renderer and the event system.
void EnsureRegistered()
{
    static bool done = false;
    if (!done) {
        FrameRenderer::SetCanvasSource(&CanvasPass);
        GraphicRaycaster::RegisterWithEventSystem();
        done = true;
    }
}
} // namespace

void Canvas::OnAttached()
{
    Behaviour::OnAttached();
    // A canvas that is detached and attached again takes a new number, so it then draws after
    // others of equal sortingOrder.
    order = nextOrder++;
    Registry().push_back(this);
    EnsureRegistered();
}

void Canvas::OnDetaching()
{
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    Behaviour::OnDetaching();
}

void Canvas::SetScaleFactor(float s) { scale = SafeScale(s); }

bool Canvas::isRootCanvas() const
{
    // Starts at the parent, so the canvas does not find itself. Whether a canvas above is enabled
    // is not looked at.
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (t->scenode() && t->scenode()->GetComponent<Canvas>())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    // Goes on to the top instead of stopping at the first hit, so with three nested canvases the
    // outermost is kept.
    for (Transform* t = transform() ? transform()->parent() : nullptr; t; t = t->parent())
        if (t->scenode())
            if (Ref<Canvas> c = t->scenode()->GetComponent<Canvas>())
                root = c.Get();
    return root;
}

Camera* Canvas::eventCamera() const
{
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    return LiveCamera(root->worldCamera());
}

Rect Canvas::pixelRect() const
{
    Camera* c = eventCamera();
    if (c)
        return c->pixelRect();
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::vector<Canvas*> Canvas::rootCanvases()
{
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (!c->IsDestroyed() && c->isRootCanvas())
            out.push_back(c);
    // Lower sortingOrder comes first. Equal values fall back on the attach number, which differs
    // for every canvas.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->order < b->order;
    });
    return out;
}

// Makes the rectangle w / s by h / s units large and then scales it, so that it covers the screen:
// 1920 by 1080 pixels at a factor of 2 give a rectangle of 960 by 540. A transform that is not a
// UIRect is left alone.
void Canvas::UpdateRootPlacement(int screenWidth, int screenHeight)
{
    Transform* t = transform();
    if (!t || !t->Is<UIRect>())
        return;
    auto* rect = static_cast<UIRect*>(t);
    const int w = std::max(screenWidth, 0), h = std::max(screenHeight, 0);
    // The scaler's answer has to be stored before `scale` is read below; without a scaler the last
    // factor stays.
    if (Ref<CanvasScaler> scaler = scenode()->GetComponent<CanvasScaler>())
        SetScaleFactor(scaler->ComputeScale(w, h));
    const float s = scale;
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({static_cast<float>(w) / s, static_cast<float>(h) / s});
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? LiveCamera(worldCamera()) : nullptr;
    // Also taken by camera canvases whose camera is not live. World units are pixels here, and
    // since the pivot is the centre the rectangle sits at half the screen size.
    if (!cam) {
        rect->SetRotation(Quaternion::identity());
        rect->SetLocalScale({s, s, 1});
        rect->SetPosition({static_cast<float>(w) / 2, static_cast<float>(h) / 2, 0});
        return;
    }
    const float d = std::isfinite(planeDistance) ? planeDistance : 100.0f;
    // World units covered by one pixel at the canvas's distance. An orthographic size of 5 on 1000
    // rows gives 2 * 5 / 1000 = 0.01; a 90 degree perspective view at distance 100 gives 2 * 100 *
    // 1 / 1000 = 0.2. A height of zero gives 0 instead of a division by zero.
    float unitsPerPixel;
    if (cam->orthographic)
        unitsPerPixel = h > 0 ? 2.0f * cam->orthographicSize / static_cast<float>(h) : 0.0f;
    else
        unitsPerPixel = h > 0 ? 2.0f * d * std::tan(cam->fieldOfView * DEG2RAD * 0.5f) / static_cast<float>(h) : 0.0f;
    const float k = unitsPerPixel * s;
    rect->SetRotation(cam->transform()->rotation());
    rect->SetLocalScale({k, k, k});
    rect->SetPosition(cam->transform()->position() + cam->transform()->forward() * d);
}

namespace {
// Runs UpdateMesh on the graphics of active nodes from `t` down. Unlike Walk, it does not ask
// whether a graphic is enabled.
void RebuildBelow(Transform* t)
{
    Scenode* n = t->scenode();
    if (!n || !n->activeInHierarchy())
        return;
    for (std::size_t i = 0; i < n->componentCount(); ++i)
        if (Component* c = n->GetComponentAt(i); c && !c->IsDestroyed() && c->Is<Graphic>())
            static_cast<Graphic*>(c)->UpdateMesh();
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (Transform* c = t->GetChild(i))
            RebuildBelow(c);
}
} // namespace

void Canvas::ForceUpdateCanvases()
{
    // Keeps the order of a drawing pass: layouts, then placement, then meshes.
    LayoutRebuilder::RebuildMarked();
    for (Canvas* c : rootCanvases()) {
        if (c->renderMode == RenderMode::WorldSpace) {
            // placed by its own transform
        } else if (Camera* cam = c->renderMode == RenderMode::ScreenSpaceCamera ? LiveCamera(c->worldCamera()) : nullptr) {
            c->UpdateRootPlacement(cam->pixelWidth(), cam->pixelHeight());
        } else {
            c->UpdateRootPlacement(Screen::width(), Screen::height());
        }
        if (c->transform())
            RebuildBelow(c->transform());
    }
}

void Canvas::CopyFrom(const Component& source)
{
    Behaviour::CopyFrom(source);
    const auto& s = static_cast<const Canvas&>(source);
    // `order` is left out, as it belongs to this canvas's own attaching.
    renderMode = s.renderMode;
    camera = s.camera;
    planeDistance = s.planeDistance;
    sortingOrder = s.sortingOrder;
    sortingLayerID = s.sortingLayerID;
    overrideSorting = s.overrideSorting;
    pixelPerfect = s.pixelPerfect;
    scale = s.scale;
    referencePixelsPerUnit = s.referencePixelsPerUnit;
}

// Averages the two ratios as powers of two. A 1600 by 600 screen against 800 by 600 has the
// logarithms 1 and 0; a match of 0.5 gives 2^0.5, about 1.41, where a plain average would give
// 1.5.
float CanvasScaler::ComputeScale(int screenWidth, int screenHeight) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return SafeScale(scaleFactor);
    // A screen without area or an unusable reference has no ratio to take a logarithm of, so the
    // scale stays neutral.
    if (screenWidth <= 0 || screenHeight <= 0 || !(referenceResolution.x > 0) ||
        !(referenceResolution.y > 0))
        return 1.0f;
    const float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    const float m = std::isfinite(matchWidthOrHeight) ? Clamp01(matchWidthOrHeight) : 0.0f;
    return SafeScale(std::exp2(LerpUnclamped(lw, lh, m)));
}

void CanvasScaler::CopyFrom(const Component& source)
{
    Behaviour::CopyFrom(source);
    const auto& s = static_cast<const CanvasScaler&>(source);
    uiScaleMode = s.uiScaleMode;
    scaleFactor = s.scaleFactor;
    referenceResolution = s.referenceResolution;
    matchWidthOrHeight = s.matchWidthOrHeight;
    referencePixelsPerUnit = s.referencePixelsPerUnit;
}

void CanvasGroup::CopyFrom(const Component& source)
{
    Component::CopyFrom(source);
    const auto& s = static_cast<const CanvasGroup&>(source);
    alpha = s.alpha;
    interactable = s.interactable;
    blocksRaycasts = s.blocksRaycasts;
    ignoreParentGroups = s.ignoreParentGroups;
}

} // namespace stage

namespace stage {

// Names other than these two go to Behaviour. Anything but the exact words true and false is
// refused and leaves overrideSorting unchanged.
bool Canvas::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "sortingOrder")
        return ParseRecordInt(value, sortingOrder);
    if (field == "overrideSorting") {
        if (value != "true" && value != "false")
            return false;
        overrideSorting = value == "true";
        return true;
    }
    return Behaviour::SetTemplateField(field, value);
}

} // namespace stage
