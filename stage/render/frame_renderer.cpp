/*
 * Turns the scene into a flat list of draw items in target pixels, then rasterizes that list on
 * the CPU. Building visits the cameras in drawing order and appends clears, sorted world geometry,
 * queued meshes, canvases and post-processing; drawing replays the items in that order, in bands
 * on several threads when it can. `target` and `targetHeight` are set for each camera and read by
 * the methods that add items, so they must be right before anything is added. The same list
 * answers raycasts, and a lighter one with only the canvases is built when no current list exists.
 */
#include "stage/render/frame_renderer.h"

#include "stage/player.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>

#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/material.h"
#include "stage/render/renderer.h"
#include "stage/scenode.h"
#include "stage/shader.h"
#include "stage/time.h"
#include "stage/transform.h"

namespace stage {

namespace {
// Adds the canvases' items through the renderer it is given; null means no canvases are drawn.
FrameRenderer::CanvasSource canvasSource = nullptr;
// Main thread only, like the rest of the renderer.
std::vector<FrameRenderer::OverlaySource> overlaySources;
// Run by Render after the image is drawn, in the order they were added.
std::vector<FrameRenderer::FrameEndHook> frameEndHooks;

// Logs a message once per key (missing textures, unknown shaders): a broken asset drawn every
// frame must not flood the log.
void LogOnce(const std::string& key, const std::string& message)
{
    // After 4096 different keys new messages are dropped, which bounds the memory of the set.
    static std::set<std::string> seen;
    if (seen.size() < 4096 && seen.insert(key).second)
        EngineLog::LogWarning(message);
}

// Walks depth first, parents before children, and leaves out the whole subtree of an inactive
// object. This order is what remains between renderers that tie in AddCamera's sort.
void CollectRenderers(Transform* t, std::vector<Renderer*>& out)
{
    Scenode* node = t->scenode();
    if (!node || !node->activeInHierarchy())
        return;
    for (std::size_t i = 0; i < node->componentCount(); ++i) {
        Component* c = node->GetComponentAt(i);
        if (c && !c->IsDestroyed() && c->Is<Renderer>() && static_cast<Renderer*>(c)->enabled())
            out.push_back(static_cast<Renderer*>(c));
    }
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (Transform* child = t->GetChild(i))
            CollectRenderers(child, out);
}

bool Visible(const Camera& camera, int layer)
{
    // The range test comes first because shifting by a negative count or by 32 is undefined. Layer
    // 3 tests bit 8, so a mask of 9 shows layers 0 and 3.
    return layer >= 0 && layer < 32 && (camera.cullingMask & (1 << layer)) != 0;
}
} // namespace

Ref<Texture2D> WhiteTexture()
{
    // One shared texture, made on the first call; changing it would change it for every user.
    static const Ref<Texture2D> white = [] {
        Ref<Texture2D> t = MakeRef<Texture2D>(1, 1, TextureFormat::RGBA32);
        const std::uint8_t px[4] = {255, 255, 255, 255};
        t->SetPixels(px);
        t->name = "white";
        return t;
    }();
    return white;
}

Ref<Texture2D> MissingTexture()
{
    static const Ref<Texture2D> missing = [] {
        Ref<Texture2D> t = MakeRef<Texture2D>(8, 8, TextureFormat::RGBA32);
        std::vector<std::uint8_t> px(8 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Squares of 4 by 4 pixels: x 5, y 1 gives 1 + 0, odd, so black; x 5, y 5 gives 1
                // + 1, even, so magenta.
                bool on = ((x / 4) + (y / 4)) % 2 == 0;
                std::uint8_t* p = &px[static_cast<std::size_t>(y * 8 + x) * 4];
                p[0] = on ? 255 : 0, p[1] = 0, p[2] = on ? 255 : 0, p[3] = 255;
            }
        t->SetPixels(px);
        // Point filtering keeps the edges of the squares hard when the texture is enlarged.
        t->filterMode = FilterMode::Point;
        t->name = "missing";
        return t;
    }();
    return missing;
}

// Flattens a material into the few values the rasterizer needs. The texture is the material's own
// if loaded, the placeholder if one is named but not loaded, and otherwise the caller's fallback.
// With no material the fallback and the default values are used.
ResolvedMaterial ResolveMaterial(const Material* material, const Ref<Texture>& fallback)
{
    ResolvedMaterial r;
    r.texture = fallback;
    if (!material)
        return r;
    Shader::Program program = Shader::ProgramOf(material->shaderName);
    if (program == Shader::Program::Unknown) {
        LogOnce("shader:" + material->shaderName,
                "renderer: shader \"" + material->shaderName + "\" of material \"" + material->name +
                    "\" is not built in; drawn as UI/Default");
        program = Shader::Program::UIDefault;
    }
    Ref<Texture> own = material->GetTexture("_MainTex");
    if (own) {
        r.texture = own;
    } else if (!material->GetTextureName("_MainTex").empty()) {
        LogOnce("tex:" + material->name + ":" + material->GetTextureName("_MainTex"),
                "renderer: material \"" + material->name + "\" has no texture \"" +
                    material->GetTextureName("_MainTex") + "\" loaded; drawn with the placeholder");
        r.texture = MissingTexture();
    }
    r.uvScale = material->GetTextureScale("_MainTex");
    r.uvOffset = material->GetTextureOffset("_MainTex");
    // A material without the property is tinted white, which changes nothing.
    const Color color = material->HasProperty("_Color") ? material->GetColor("_Color") : Color::white();
    switch (program) {
    case Shader::Program::UnlitTexture:
        // The tint keeps its default here, so "_Color" has no effect on this program.
        r.useVertexColor = false;
        break;
    case Shader::Program::UnlitColor:
        r.useVertexColor = false;
        // Drops even the fallback: the result is the plain tint.
        r.texture = nullptr;
        r.tint = color;
        break;
    case Shader::Program::VertexColor:
        break;
    case Shader::Program::AlphaFade:
        r.tint = color;
        // The fade multiplies the colour's own alpha: 0.8 with an "_Alpha" of 0.5 gives 0.4.
        // Values outside 0 ... 1 are clamped first.
        r.tint.a *= Clamp01(material->HasProperty("_Alpha") ? material->GetFloat("_Alpha") : 1.0f);
        break;
    default:
        r.tint = color;
        break;
    }
    return r;
}

FrameRenderer& FrameRenderer::Get()
{
    static FrameRenderer renderer;
    return renderer;
}

void FrameRenderer::SetCanvasSource(CanvasSource source) { canvasSource = source; }
void FrameRenderer::AddOverlaySource(OverlaySource source)
{
    // Null and repeated sources are ignored, so adding the same one twice does not draw it twice.
    if (source && std::find(overlaySources.begin(), overlaySources.end(), source) == overlaySources.end())
        overlaySources.push_back(source);
}

void FrameRenderer::AddFrameEndHook(FrameEndHook hook)
{
    // The same rule as for overlay sources: a hook runs once per frame however often it is added.
    if (hook && std::find(frameEndHooks.begin(), frameEndHooks.end(), hook) == frameEndHooks.end())
        frameEndHooks.push_back(hook);
}

ClipRect FrameRenderer::CameraClip(const Camera& camera) const
{
    Rect r = camera.pixelRect();
    // The camera's rectangle counts y from the bottom and raster rows count from the top, hence
    // the flip. With a target height of 100, y 0 ... 30 becomes rows 70 ... 100. `targetHeight`
    // must already belong to this camera's target.
    const int h = targetHeight;
    return {static_cast<int>(r.xMin()), h - static_cast<int>(r.yMax()), static_cast<int>(r.xMax()),
            h - static_cast<int>(r.yMin())};
}

void FrameRenderer::AddRaycastTarget(const DrawItem& item, const Rect& b, bool exact, float z, std::uint64_t shape)
{
    // The index comes from the item's address, so `item` must be a reference into the list itself,
    // not a copy, and must be used before another item is appended, which may move the storage.
    const auto index = static_cast<std::uint32_t>(&item - drawList.items.data());
    drawList.raycastTargets.push_back({b.xMin(), b.yMin(), b.xMax(), b.yMax(), index, exact, z, shape});
}

bool FrameRenderer::HitKey::operator==(const HitKey& o) const
{
    // Floats compared as values: a NaN never equals, which only moves the version. The item's
    // index is left out: lists for raycasts alone hold no world items before the canvases.
    const RaycastTarget& a = target;
    const RaycastTarget& b = o.target;
    // The clip rectangle counts only when clipping is on, so a stale one on an unclipped item does
    // not make two keys differ.
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.exact == b.exact &&
           a.z == b.z && a.shape == b.shape && graphic == o.graphic && camera == o.camera && clipped == o.clipped &&
           (!clipped || (screenClip.x == o.screenClip.x && screenClip.y == o.screenClip.y &&
                         screenClip.width == o.screenClip.width && screenClip.height == o.screenClip.height)) &&
           depth == o.depth;
}

// Reduces the raycast targets to comparable keys and raises the version when they, or the list's
// size, differ from the last build. Equal versions therefore mean that a raycast would meet the
// same targets.
void FrameRenderer::UpdateHitsVersion()
{
    std::vector<HitKey>& keys = hitKeysScratch;
    keys.clear();
    keys.reserve(drawList.raycastTargets.size());
    for (const RaycastTarget& t : drawList.raycastTargets) {
        const DrawItem& item = drawList.items[t.item];
        HitKey k;
        k.target = t;
        // Ids are stored instead of pointers, since these keys outlive the list and an address may
        // be used again by another object. 0 stands for none.
        k.graphic = item.raycastGraphic ? item.raycastGraphic->InstanceId() : 0;
        k.camera = item.eventCamera ? item.eventCamera->InstanceId() : 0;
        k.clipped = item.clipped;
        k.screenClip = item.screenClip;
        k.depth = item.depth;
        keys.push_back(k);
    }
    if (keys != hitKeys || drawList.width != hitKeysWidth || drawList.height != hitKeysHeight)
        ++hitsVersion;
    // Swapping keeps both buffers' storage, so the next build can fill the old one without
    // allocating.
    hitKeys.swap(keys);
    hitKeysWidth = drawList.width;
    hitKeysHeight = drawList.height;
}

// Gives the version of the hits, or 0 when the list cannot vouch for them: it was built for
// raycasts alone, for another player generation or screen size, or is too old. At frame 10 lists
// of frames 9 and 10 are accepted.
std::uint64_t FrameRenderer::HitsToken() const
{
    const int now = Time::frameCount();
    if (drawList.hitsOnly || drawList.frameCount < now - 1 || drawList.frameCount > now ||
        drawList.generation != Player::generation() || drawList.width != Screen::width() ||
        drawList.height != Screen::height())
        return 0;
    return hitsVersion;
}

// Copies geometry already in target pixels into the shared arrays and records where it lies.
// Indices stay relative to the item's own first vertex. The returned reference lets the caller
// fill in more, but holds only until the next item is added.
DrawItem& FrameRenderer::AddGeometry(const RasterVertex* vertices, int vertexCount,
                                     const int* indices, int indexCount,
                                     const ResolvedMaterial& material, const ClipRect& clip)
{
    // Built in place: the list's items keep their storage between frames.
    DrawItem& item = drawList.items.emplace_back();
    item.kind = DrawItem::Kind::Geometry;
    item.target = target;
    item.firstVertex = static_cast<std::uint32_t>(drawList.vertices.size());
    // A negative count is taken as zero, which keeps it from turning into a huge unsigned number.
    item.vertexCount = static_cast<std::uint32_t>(std::max(vertexCount, 0));
    item.firstIndex = static_cast<std::uint32_t>(drawList.indices.size());
    item.indexCount = static_cast<std::uint32_t>(std::max(indexCount, 0));
    drawList.vertices.insert(drawList.vertices.end(), vertices, vertices + item.vertexCount);
    {
        // Finds the rows the item can touch, which lets DrawBand skip it elsewhere. With a row of
        // margin on both sides, y from 10.2 to 20.5 gives 9 ... 22.
        float lo = INFINITY, hi = -INFINITY;
        bool finite = true;
        for (std::uint32_t i = 0; i < item.vertexCount; ++i) {
            const float y = vertices[i].y;
            finite = finite && std::isfinite(y);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        constexpr float BOUND = 1 << 30;
        // Such heights cannot be trusted as integers, and converting one out of range is
        // undefined. The widest range means that no band skips the item.
        if (!finite || item.vertexCount == 0 || !(lo > -BOUND) || !(hi < BOUND)) {
            item.rowMin = std::numeric_limits<int>::min();
            item.rowMax = std::numeric_limits<int>::max();
        } else {
            item.rowMin = static_cast<int>(std::floor(lo)) - 1;
            item.rowMax = static_cast<int>(std::ceil(hi)) + 1;
        }
    }
    drawList.indices.insert(drawList.indices.end(), indices, indices + item.indexCount);
    if (material.texture) {
        // The view below can point into the texture's own pixels, so the item holds the texture
        // until the list is cleared.
        item.textureHold = material.texture;
        item.state.texture = material.texture->View();
        item.state.bilinear = material.texture->filterMode != FilterMode::Point;
        item.state.wrap = material.texture->wrapMode;
    }
    item.state.uvScale = material.uvScale;
    item.state.uvOffset = material.uvOffset;
    item.state.tint = material.tint;
    item.state.clip = clip;
    return item;
}

// Takes vertices from local space to target pixels, cutting triangles at the near plane before the
// divide by w. Null `uvs` count as zero and null `colors` as white. Returns false, adding no item
// and leaving `added` untouched, when nothing is left to draw.
bool FrameRenderer::AddWorldGeometry(Camera& camera, const Matrix4x4& localToWorld,
                                     const Vector3* positions, const Vector2* uvs,
                                     const Color* colors, int vertexCount, const int* indices,
                                     int indexCount, const ResolvedMaterial& material,
                                     const ClipRect& clip, DrawItem** added)
{
    if (vertexCount <= 0 || indexCount < 3 || clip.empty())
        return false;
    // Applied from right to left: local to world, world to camera, camera to clip space.
    const Matrix4x4 mvp = camera.projectionMatrix() * camera.worldToCameraMatrix() * localToWorld;
    const Rect pr = camera.pixelRect();
    const float h = static_cast<float>(targetHeight);
    clipScratch.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        Vector3 p = positions[i];
        clipScratch[static_cast<std::size_t>(i)] = mvp * Vector4{p.x, p.y, p.z, 1.0f};
    }
    // Divides by w and maps -1 ... 1 onto the camera's rectangle, so callers must pass a w above
    // zero. With a rectangle at x 100 and 200 wide, a clip x of 0 lands at 200. The y is flipped
    // because rows count from the top.
    auto toRaster = [&](Vector4 c, Vector2 uv, Color col) {
        RasterVertex v;
        const float w = c.w;
        const float iw = 1.0f / w;
        v.x = pr.x + (c.x * iw * 0.5f + 0.5f) * pr.width;
        v.y = h - (pr.y + (c.y * iw * 0.5f + 0.5f) * pr.height);
        // Orthographic views need no perspective correction, so every vertex gets the same weight.
        v.invW = camera.orthographic ? 1.0f : iw;
        v.u = uv.x, v.v = uv.y;
        v.color = material.useVertexColor ? col : Color::white();
        return v;
    };
    rasterScratch.clear();
    indexScratch.clear();
    constexpr float W_EPS = 1e-5f;
    // The first test is the near plane; the second keeps w far enough from zero for toRaster to
    // divide by it.
    auto inFront = [](const Vector4& c) { return c.z + c.w >= 0.0f && c.w > W_EPS; };
    // Vertices in front of the near plane are shared; triangles crossing it are clipped.
    std::vector<int>& remap = indexScratch;  // reused: first the vertex map, then the indices
    // -1 marks a vertex not yet written out. vertexOf converts it at first use, so the six indices
    // of a quad produce four vertices, and vertices used only by dropped triangles are never
    // divided.
    remap.assign(static_cast<std::size_t>(vertexCount), -1);
    std::vector<int> outIndices;
    outIndices.reserve(static_cast<std::size_t>(indexCount));
    auto vertexOf = [&](int i) {
        int& slot = remap[static_cast<std::size_t>(i)];
        if (slot < 0) {
            slot = static_cast<int>(rasterScratch.size());
            rasterScratch.push_back(toRaster(clipScratch[static_cast<std::size_t>(i)],
                                             uvs ? uvs[i] : Vector2{}, colors ? colors[i] : Color::white()));
        }
        return slot;
    };
    // One or two indices left over at the end are ignored.
    for (int t = 0; t + 3 <= indexCount; t += 3) {
        int idx[3] = {indices[t], indices[t + 1], indices[t + 2]};
        // An index outside the vertex array costs only its own triangle.
        if (std::any_of(idx, idx + 3, [&](int i) { return i < 0 || i >= vertexCount; }))
            continue;
        const Vector4* c[3] = {&clipScratch[static_cast<std::size_t>(idx[0])],
                               &clipScratch[static_cast<std::size_t>(idx[1])],
                               &clipScratch[static_cast<std::size_t>(idx[2])]};
        int front = inFront(*c[0]) + inFront(*c[1]) + inFront(*c[2]);
        if (front == 3) {
            for (int k = 0; k < 3; ++k)
                outIndices.push_back(vertexOf(idx[k]));
            continue;
        }
        if (front == 0)
            continue;
        // Clip the triangle against the near plane (z + w >= 0) in clip space.
        struct CV {
            Vector4 c;
            Vector2 uv;
            // Cutting a triangle with one plane leaves at most four corners, which is the size of
            // `out`.
            Color col;
        } in[3], out[4];
        for (int k = 0; k < 3; ++k)
            in[k] = {*c[k], uvs ? uvs[idx[k]] : Vector2{}, colors ? colors[idx[k]] : Color::white()};
        int n = 0;
        // Walks the three edges, keeping each corner in front and adding a point wherever an edge
        // crosses the plane. The corners come out in their original turning order.
        for (int k = 0; k < 3; ++k) {
            const CV& a = in[k];
            const CV& b = in[(k + 1) % 3];
            float da = a.c.z + a.c.w - W_EPS, db = b.c.z + b.c.w - W_EPS;
            if (da >= 0)
                out[n++] = a;
            if ((da >= 0) != (db >= 0)) {
                // The share of the way from a to b at which the distance reaches zero: distances 3
                // and -1 give 0.75. The signs differ, so the divisor is not zero. Position, uv and
                // colour can be blended linearly because the divide by w has not happened yet.
                float s = da / (da - db);
                out[n++] = {a.c + (b.c - a.c) * s, a.uv + (b.uv - a.uv) * s,
                            a.col + (b.col - a.col) * s};
            }
        }
        int base = static_cast<int>(rasterScratch.size());
        for (int k = 0; k < n; ++k) {
            Vector4 cc = out[k].c;
            // A new corner can still have a w close to zero, or below it, so it is raised before
            // toRaster divides.
            if (cc.w <= W_EPS)
                cc.w = W_EPS;
            rasterScratch.push_back(toRaster(cc, out[k].uv, out[k].col));
        }
        // Splits the polygon into a fan around its first corner: four corners give 0 1 2 and 0 2
        // 3, fewer than three give nothing.
        for (int k = 1; k + 1 < n; ++k) {
            outIndices.push_back(base);
            outIndices.push_back(base + k);
            outIndices.push_back(base + k + 1);
        }
    }
    if (outIndices.empty())
        return false;
    DrawItem& item = AddGeometry(rasterScratch.data(), static_cast<int>(rasterScratch.size()),
                                 outIndices.data(), static_cast<int>(outIndices.size()), material, clip);
    item.camera = &camera;
    if (added)
        *added = &item;
    return true;
}

void FrameRenderer::AddCamera(Camera& camera)
{
    // Null means the frame being drawn. A texture's frame is kept as a plain pointer, so the
    // texture has to live until the list is drawn.
    RenderFrame* tex = camera.targetTexture() ? &camera.targetTexture()->frame() : nullptr;
    target = tex;
    targetHeight = tex ? tex->height() : drawList.height;
    const ClipRect clip = CameraClip(camera);
    if (clip.empty())
        return;  // a camera of zero size draws nothing
    if (drawList.hitsOnly) {
        // Raycasts between frames need the canvases alone.
        if (canvasSource)
            canvasSource(*this, &camera, tex ? tex->width() : drawList.width, targetHeight);
        return;
    }
    // Skybox is cleared with the background colour just like SolidColor. The other two modes draw
    // over what is already there.
    if (camera.clearFlags == CameraClearFlags::SolidColor ||
        camera.clearFlags == CameraClearFlags::Skybox) {
        DrawItem clear;
        clear.kind = DrawItem::Kind::Clear;
        clear.target = target;
        clear.camera = &camera;
        clear.clearColor = camera.backgroundColor;
        clear.area = clip;
        drawList.items.push_back(std::move(clear));
    }

    // World renderers this camera sees, in drawing order.
    std::vector<Renderer*> renderers;
    for (const Ref<Scenode>& root : Scenode::RootObjects())
        if (root && root->transform())
            CollectRenderers(root->transform(), renderers);
    const Vector3 camPos = camera.transform() ? camera.transform()->position() : Vector3{};
    const Vector3 camFwd = camera.transform() ? camera.transform()->forward() : Vector3::forward();
    struct Entry {
        Renderer* r;
        int layerValue;
        int order;
        float distance;
    };
    std::vector<Entry> entries;
    for (Renderer* r : renderers) {
        if (!Visible(camera, r->scenode()->layer()))
            continue;
        // Measured along the view direction, not in a straight line, so objects in one plane
        // facing the camera tie wherever they stand in the picture.
        float d = Vector3::Dot(r->transform()->position() - camPos, camFwd);
        // A distance that is NaN would break the ordering the sort relies on, so 0 takes its
        // place.
        entries.push_back({r, SortingLayer::GetLayerValueFromID(r->sortingLayerID), r->sortingOrder,
                           std::isfinite(d) ? d : 0.0f});
    }
    // Sorting layer decides first, then the order within it, then distance with the farthest
    // first, so that nearer objects are drawn over it. Order 1 at distance 50 is still drawn after
    // order 0 at distance 2. Full ties keep the order of the scene walk.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layerValue != b.layerValue)
            return a.layerValue < b.layerValue;
        if (a.order != b.order)
            return a.order < b.order;
        return a.distance > b.distance;
    });
    // Declared outside the loop so that their storage is reused from renderer to renderer.
    std::vector<MeshVertex> verts;
    std::vector<int> indices;
    std::vector<Vector3> pos;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    for (const Entry& e : entries) {
        e.r->BuildGeometry(verts, indices);
        if (verts.empty() || indices.empty())
            continue;
        pos.resize(verts.size()), uv.resize(verts.size()), col.resize(verts.size());
        for (std::size_t i = 0; i < verts.size(); ++i)
            pos[i] = verts[i].position, uv[i] = verts[i].uv, col[i] = verts[i].color;
        Ref<Texture> fallback = e.r->defaultTexture();
        ResolvedMaterial m = ResolveMaterial(e.r->sharedMaterial().Get(), fallback);
        if (!m.texture && !e.r->sharedMaterial())
            m.texture = fallback;
        // A renderer counts as visible when any triangle survives the near plane. The sides of the
        // view are not tested here, so one that is off to the side is marked too.
        if (AddWorldGeometry(camera, e.r->transform()->localToWorldMatrix(), pos.data(), uv.data(),
                             col.data(), static_cast<int>(pos.size()), indices.data(),
                             static_cast<int>(indices.size()), m, clip))
            e.r->MarkVisible(drawList.frameCount);
    }
    // Meshes queued for this frame.
    for (const Graphics::QueuedMesh& q : Graphics::queue()) {
        // A mesh queued without a camera goes to every camera that sees its layer.
        if (!q.mesh || (q.camera && q.camera != &camera) || !Visible(camera, q.layer))
            continue;
        const Mesh& mesh = *q.mesh;
        ResolvedMaterial m = ResolveMaterial(q.material.Get(), {});
        // Uvs and colours are read by vertex index, so an array whose length differs from the
        // vertices is left out instead of being read past its end.
        AddWorldGeometry(camera, q.matrix, mesh.vertices.data(),
                         mesh.uv.size() == mesh.vertices.size() ? mesh.uv.data() : nullptr,
                         mesh.colors.size() == mesh.vertices.size() ? mesh.colors.data() : nullptr,
                         static_cast<int>(mesh.vertices.size()), mesh.triangles.data(),
                         static_cast<int>(mesh.triangles.size()), m, clip);
    }
    // After the world, so this camera's canvases lie on top of it and below its post-processing.
    if (canvasSource)
        canvasSource(*this, &camera, tex ? tex->width() : drawList.width, targetHeight);
    // Added last, so that the pass works on everything this camera drew. The area is fixed here,
    // and Draw cuts it to the target again.
    if (camera.postProcessMaterial || camera.onRenderImage) {
        DrawItem post;
        post.kind = DrawItem::Kind::PostProcess;
        post.target = target;
        post.camera = &camera;
        post.area = clip;
        post.postMaterial = camera.postProcessMaterial;
        drawList.items.push_back(std::move(post));
    }
}

// The flag is set under the lock, so a worker cannot test it and then miss the wake-up. Each
// thread is joined before the members it uses are destroyed.
BandWorkers::~BandWorkers()
{
    {
        std::lock_guard hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : threads)
        t.join();
}

// Runs `fn` on the calling thread as index 0 and on up to n - 1 workers, and returns when all that
// began it have finished. A worker that wakes too late skips the round, so not every index is sure
// to run: `fn` must share out its work itself, as Draw does with a counter, and not tie work to an
// index.
void BandWorkers::Run(int n, const std::function<void(int)>& fn)
{
    if (n <= 1) {
        if (n == 1)
            fn(0);
        return;
    }
    {
        std::lock_guard hold(lock);
        // Threads are started when first needed and kept for later rounds. For n 4 there are
        // three, with indices 1 to 3, since the caller is 0.
        while (static_cast<int>(threads.size()) < n - 1) {
            const int index = static_cast<int>(threads.size()) + 1;
            threads.emplace_back([this, index] { Loop(index); });
        }
        job = &fn;
        count = n;
        open = true;
        // A new round number also reaches a worker that was not yet waiting: it compares the
        // number with the last one it saw before going to sleep.
        ++round;
    }
    wake.notify_all();
    fn(0);
    std::unique_lock hold(lock);
    open = false;  // late workers stay out: `fn` ends with this call
    // `fn` and whatever it refers to belong to the caller, so no worker may still be inside it on
    // return.
    done.wait(hold, [this] { return running == 0; });
    job = nullptr;
}

void BandWorkers::Loop(int index)
{
    std::uint64_t seen = 0;
    std::unique_lock hold(lock);
    for (;;) {
        wake.wait(hold, [&] { return stopping || round != seen; });
        if (stopping)
            return;
        // Noted before the round may be skipped; otherwise the wait would return at once, again
        // and again.
        seen = round;
        if (index >= count || !open)
            continue;  // not needed this round, or it is over
        const std::function<void(int)>* fn = job;
        ++running;
        // The job runs without the lock, so that other workers can join the round.
        hold.unlock();
        (*fn)(index);
        hold.lock();
        // While the round is open Run is not waiting yet, and it checks the count itself once it
        // closes the round.
        if (--running == 0 && !open)
            done.notify_one();
    }
}

void FrameRenderer::Build(int width, int height) { BuildList(width, height, false); }

// Starts the list afresh. With `hitsOnly` the clears, world geometry, post-processing and overlays
// are left out and only the canvases are asked for items.
void FrameRenderer::BuildList(int width, int height, bool hitsOnly)
{
    drawList.Clear();
    drawList.hitsOnly = hitsOnly;
    drawList.width = std::clamp(width, 0, RenderFrame::MAX_SIDE);
    drawList.height = std::clamp(height, 0, RenderFrame::MAX_SIDE);
    drawList.frameCount = Time::frameCount();
    drawList.generation = Player::generation();
    // A list made for raycasts does not count as a drawn frame.
    if (!hitsOnly)
        Renderer::SetLastDrawnFrame(drawList.frameCount);
    std::vector<Camera*> cameras = Camera::allCameras();
    // Cameras with a target texture go first, so that cameras drawing into the frame can show this
    // frame's textures. Depth order holds within both groups.
    std::stable_partition(cameras.begin(), cameras.end(),
                          [](Camera* c) { return static_cast<bool>(c->targetTexture()); });
    // A frame no camera clears entirely starts transparent, not with the last frame's pixels.
    targetHeight = drawList.height;
    // Only a camera drawing into the frame itself can cover it. CameraClip reads `targetHeight`,
    // so that is set first. A single camera over the left half leaves the right half uncleared,
    // and the clear below is added.
    const bool covered = std::any_of(cameras.begin(), cameras.end(), [this](Camera* c) {
        const ClipRect r = CameraClip(*c);
        return !c->targetTexture() && (c->clearFlags == CameraClearFlags::SolidColor || c->clearFlags == CameraClearFlags::Skybox) &&
               r.x0 <= 0 && r.y0 <= 0 && r.x1 >= drawList.width && r.y1 >= drawList.height;
    });
    if (!covered && !hitsOnly) {
        DrawItem clear;
        clear.kind = DrawItem::Kind::Clear;
        clear.clearColor = Color::clear();
        clear.area = {0, 0, drawList.width, drawList.height};
        drawList.items.push_back(std::move(clear));
    }
    for (Camera* c : cameras)
        AddCamera(*c);
    // The last camera may have drawn into a texture; what follows belongs to the frame itself.
    target = nullptr;
    targetHeight = drawList.height;
    // The null camera asks for the canvases that are not drawn through any camera.
    if (canvasSource)
        canvasSource(*this, nullptr, drawList.width, drawList.height);
    if (!hitsOnly)
        for (OverlaySource source : overlaySources)
            source(*this, drawList.width, drawList.height);
    // Done for both kinds of list, so the version follows the newest targets.
    UpdateHitsVersion();
}

// Replays the whole list within one band of rows. Several threads do this at once on the same
// list, so nothing in it may be changed here.
void FrameRenderer::DrawBand(RenderFrame& frame, const ClipRect& band, RasterStats& bandStats)
{
    // Only geometry and clears into the frame itself: the caller checked there is nothing else.
    for (const DrawItem& item : drawList.items) {
        if (item.kind == DrawItem::Kind::Clear) {
            const ClipRect a = item.area.Intersect(band);
            frame.Fill(a.x0, a.y0, a.x1, a.y1, item.clearColor);
        } else if (item.indexCount > 0 && item.rowMax >= band.y0 && item.rowMin < band.y1) {
            // A copy, since the clip is narrowed for this band alone.
            RasterState st = item.state;
            st.clip = st.clip.Intersect(band);
            if (!st.clip.empty())
                RasterizeTriangles(frame, drawList.vertices.data() + item.firstVertex,
                                   static_cast<int>(item.vertexCount),
                                   drawList.indices.data() + item.firstIndex,
                                   static_cast<int>(item.indexCount), st, &bandStats);
        }
    }
}

void FrameRenderer::Draw(RenderFrame& frame)
{
    if (drawList.hitsOnly)
        Build(drawList.width, drawList.height);  // a list for raycasts has no world in it
    frame.Resize(drawList.width, drawList.height);
    stats = {};
    // A frame of only geometry and clears into the frame is drawn in horizontal bands on several
    // threads: each band clips every item to its rows, so no two threads write the same pixel
    // and each band keeps the drawing order. Render textures and post-processing (which read
    // what was drawn) keep the whole list on this thread.
    const bool bandable =
        std::all_of(drawList.items.begin(), drawList.items.end(), [](const DrawItem& item) {
            return item.target == nullptr && item.kind != DrawItem::Kind::PostProcess;
        });
    // The reported number of cores can be 0 when it is unknown; the clamp turns that into one
    // thread.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MAX_DRAW_THREADS);
    if (bandable && threads > 1 && static_cast<std::int64_t>(frame.width()) * frame.height() >= BAND_MIN_PIXELS) {
        const int h = frame.height();
        // One cache line per band's counters.
        struct alignas(64) BandStats {
            RasterStats stats;
        };
        // Twice as many bands as threads, each taken by the next thread free: a thread that waits
        // for a core (a busy machine) holds up one small band, not a quarter of the frame.
        const int bands = threads * BANDS_PER_THREAD;
        std::vector<BandStats> bandStats(static_cast<std::size_t>(bands));
        std::atomic<int> next{0};
        const std::function<void(int)> band = [this, &frame, &bandStats, &next, h, bands](int) {
            // The counter hands each band to exactly one thread. A band ends on the row where the
            // next begins, so rounding leaves no gap: 100 rows in 8 bands give 0 ... 12, 12 ... 25
            // and so on to 87 ... 100.
            for (int i = next.fetch_add(1); i < bands; i = next.fetch_add(1))
                DrawBand(frame, {0, h * i / bands, frame.width(), h * (i + 1) / bands},
                         bandStats[static_cast<std::size_t>(i)].stats);
        };
        // The job refers to local variables, which is sound because Run waits for each thread that
        // entered it. By then the counter has passed the last band.
        workers.Run(threads, band);
        for (const BandStats& bs : bandStats) {
            const RasterStats& b = bs.stats;
            // A triangle that crosses bands can be counted in several, so the largest count is
            // taken instead of the sum. Pixels belong to one band each and are added up.
            stats.triangles = std::max(stats.triangles, b.triangles);
            stats.droppedTriangles = std::max(stats.droppedTriangles, b.droppedTriangles);
            stats.pixels += b.pixels;
        }
        return;
    }
    for (const DrawItem& item : drawList.items) {
        RenderFrame& out = item.target ? *item.target : frame;
        switch (item.kind) {
        case DrawItem::Kind::Clear:
            out.Fill(item.area.x0, item.area.y0, item.area.x1, item.area.y1, item.clearColor);
            break;
        case DrawItem::Kind::Geometry:
            RasterizeTriangles(out, drawList.vertices.data() + item.firstVertex,
                               static_cast<int>(item.vertexCount),
                               drawList.indices.data() + item.firstIndex,
                               static_cast<int>(item.indexCount), item.state, &stats);
            break;
        case DrawItem::Kind::PostProcess: {
            // The target may have changed size since the list was built, so the area is cut to
            // what is there now.
            const ClipRect a = item.area.Intersect({0, 0, out.width(), out.height()});
            if (a.empty())
                break;
            if (item.postMaterial) {
                // Called before the material is resolved, so that properties it sets apply to this
                // very image.
                if (item.camera && item.camera->onBeforePostProcess)
                    item.camera->onBeforePostProcess();
                // The camera's image as a texture, drawn back through the material.
                const int w = a.x1 - a.x0, h = a.y1 - a.y0;
                // The pass writes over the pixels it reads, so it reads from a copy. Row 0 of the
                // copy is the top row of the camera's area.
                postScratch.Resize(w, h);
                for (int y = 0; y < h; ++y)
                    std::copy(out.row(a.y0 + y) + a.x0, out.row(a.y0 + y) + a.x1, postScratch.row(y));
                ResolvedMaterial m = ResolveMaterial(item.postMaterial.Get(), {});
                RasterState st;
                st.texture = {postScratch.data().data(), w, h};
                st.bilinear = false;
                st.wrap = TextureWrapMode::Clamp;
                // Only the tint is taken from the resolved material; the texture is the camera's
                // image, shown without scale or offset.
                st.tint = m.tint;
                // The result takes the place of the image; blending would lay it over the picture
                // it was made from.
                st.blend = BlendMode::Replace;
                st.clip = a;
                const float x0 = static_cast<float>(a.x0), x1 = static_cast<float>(a.x1);
                const float y0 = static_cast<float>(a.y0), y1 = static_cast<float>(a.y1);
                RasterVertex quad[4];
                // The quad covers the area exactly. Rows count downwards while v counts upwards,
                // so v is 0 at the bottom edge y1 and 1 at the top edge y0.
                quad[0] = {x0, y1, 1, 0, 0, Color::white()};
                quad[1] = {x0, y0, 1, 0, 1, Color::white()};
                quad[2] = {x1, y0, 1, 1, 1, Color::white()};
                quad[3] = {x1, y1, 1, 1, 0, Color::white()};
                const int idx[6] = {0, 1, 2, 2, 3, 0};
                RasterizeTriangles(out, quad, 4, idx, 6, st, &stats);
            }
            // Runs with or without a material, and after it when there is one. The rectangle's y
            // counts rows from the top of the target, unlike Camera::pixelRect.
            if (item.camera && item.camera->onRenderImage) {
                Rect r = Rect::MinMaxRect(static_cast<float>(a.x0), static_cast<float>(a.y0),
                                          static_cast<float>(a.x1), static_cast<float>(a.y1));
                item.camera->onRenderImage(out, r);
            }
            break;
        }
        }
    }
}

void FrameRenderer::Render(RenderFrame& frame, int width, int height)
{
    Build(width, height);
    Draw(frame);
    // What was queued for one frame has now been drawn.
    Graphics::queue().clear();
    // The queue is already empty, so a mesh queued by a hook waits for the next frame. A hook must
    // not add another hook, as that may move the list being walked.
    for (FrameEndHook hook : frameEndHooks)
        hook();
}

const DrawList& FrameRenderer::CurrentList()
{
    // A list built this frame at the screen's size is reused, whether it was made for drawing or
    // for raycasts. Otherwise one with the canvases alone is built. The reference stays good, but
    // the next build replaces what it shows.
    if (drawList.frameCount != Time::frameCount() || drawList.generation != Player::generation() ||
        drawList.width != Screen::width() ||
        drawList.height != Screen::height())
        BuildList(Screen::width(), Screen::height(), true);
    return drawList;
}

} // namespace stage
