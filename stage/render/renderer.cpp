/*
 * Produces the local-space triangles that world renderers hand to drawing, along with the
 * sorting-layer table and the queue of one-frame meshes. Mesh and sprite renderers override
 * BuildGeometry, and the base class calls that override to work out world bounds, so drawing and
 * bounds come from the same vertices. Sprite geometry in turn comes from the sprite's own bounds
 * and texture rectangle. The layer table and mesh queue are function-local statics shared by the
 * whole process and have no locking.
 */
#include "stage/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "stage/transform.h"

namespace stage {

// ----------------------------------------------------------------------------- SortingLayer
namespace {
std::vector<std::string>& LayerNames()  // index = id = value (main thread only)
{
    static std::vector<std::string> names{"Default"};
    return names;
}
} // namespace

// Ids are positions in the list, so a new name gets the old size: the first one added after
// "Default" becomes 1. Entries are never reordered, which lets the id double as the drawing rank.
int SortingLayer::NameToID(const std::string& name)
{
    auto& names = LayerNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        return static_cast<int>(it - names.begin());
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
}

std::string SortingLayer::IDToName(int id)
{
    auto& names = LayerNames();
    return id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(id)] : "Default";
}

int SortingLayer::GetLayerValueFromID(int id)
{
    return id >= 0 && id < static_cast<int>(LayerNames().size()) ? id : 0;
}

// Ids handed out earlier are not updated: they read as "Default" until new names take those
// positions again.
void SortingLayer::Reset() { LayerNames() = {"Default"}; }

// ------------------------------------------------------------------------------------- Mesh
void Mesh::Clear()
{
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
}

Bounds Mesh::bounds() const
{
    Bounds b;
    bool first = true;
    for (Vector3 v : vertices) {
        // One NaN or infinite vertex would spoil the whole box, so such vertices are skipped.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            continue;
        // The box starts at the first finite vertex, not at the default value, which would wrongly
        // pull the origin in.
        if (first)
            b = {v, {}}, first = false;
        else
            b.Encapsulate(v);
    }
    return b;
}

Ref<Mesh> Mesh::Quad(float width, float height)
{
    Ref<Mesh> m = MakeRef<Mesh>("Quad");
    float hw = width / 2, hh = height / 2;
    m->vertices = {{-hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}};
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Both triangles share the diagonal from corner 0 to corner 2.
    m->triangles = {0, 1, 2, 2, 3, 0};
    return m;
}

// ----------------------------------------------------------------------------------- Sprite
Ref<Sprite> Sprite::Create(Ref<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                           Vector4 border)
{
    if (!texture)
        return {};
    Ref<Sprite> s = MakeRef<Sprite>();
    s->name = texture->name;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Edges are clamped, not the size: on a 64-pixel-wide texture, x from -10 to 100 becomes 0 to
    // 64. The pivot then applies to the clipped rectangle.
    float x0 = Clamp(rect.xMin(), 0, tw), x1 = Clamp(rect.xMax(), 0, tw);
    float y0 = Clamp(rect.yMin(), 0, th), y1 = Clamp(rect.yMax(), 0, th);
    s->texture = std::move(texture);
    s->rect = Rect::MinMaxRect(x0, y0, x1, y1);
    s->pivot = pivot;
    // A NaN fails the comparison and infinity fails isfinite, so both fall back to 100, as do zero
    // and negatives; bounds() divides by this value.
    s->pixelsPerUnit = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100.0f;
    s->border = border;
    return s;
}

Rect Sprite::uvRect() const
{
    if (!texture || texture->width() <= 0 || texture->height() <= 0)
        return {0, 0, 1, 1};
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    return {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th};
}

Bounds Sprite::bounds() const
{
    Vector2 size = rect.size() / pixelsPerUnit;
    // Places the pivot at the local origin. A 200x100 pixel rectangle at 100 pixels a unit is 2x1;
    // with pivot (0, 0) its centre is (1, 0.5), so it spans 0 to 2 and 0 to 1.
    Vector2 centre = Vector2::Scale(Vector2{0.5f, 0.5f} - pivot, size);
    return Bounds::FromCenterSize({centre.x, centre.y, 0}, {size.x, size.y, 0});
}

// --------------------------------------------------------------------------------- Renderer
Ref<Material> Renderer::material()
{
    if (!ownMaterial) {
        sharedMat = sharedMat ? sharedMat->CopyOf() : Material::Create("UI/Default");
        ownMaterial = true;
    }
    return sharedMat;
}

// Rebuilds the geometry on every call, so the cost grows with the vertex count. Without vertices
// the result is a zero-size box at the object's position.
Bounds Renderer::bounds() const
{
    std::vector<MeshVertex> verts;
    std::vector<int> indices;
    BuildGeometry(verts, indices);
    if (verts.empty() || !transform())
        return {transform() ? transform()->position() : Vector3{}, {}};
    Matrix4x4 m = transform()->localToWorldMatrix();
    Bounds b{m.MultiplyPoint3x4(verts[0].position), {}};
    // Transforming the vertices themselves keeps the box tight under rotation, which transforming
    // a local box's corners would not.
    for (const MeshVertex& v : verts)
        b.Encapsulate(m.MultiplyPoint3x4(v.position));
    return b;
}

void Renderer::CopyFrom(const Component& source)
{
    Component::CopyFrom(source);
    const auto& s = static_cast<const Renderer&>(source);
    sharedMat = s.sharedMat;
    // The copy starts out on the source's material; clearing the flag makes its first material()
    // call clone that material.
    ownMaterial = false;
    isEnabled = s.isEnabled;
    sortingLayerID = s.sortingLayerID;
    sortingOrder = s.sortingOrder;
}

void MeshRenderer::BuildGeometry(std::vector<MeshVertex>& out, std::vector<int>& indices) const
{
    static const Ref<Mesh> unitQuad = Mesh::Quad();
    const Mesh& m = mesh ? *mesh : *unitQuad;
    out.resize(m.vertices.size());
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        out[i].position = m.vertices[i];
        // Short uv or colour arrays are padded with zero and white, and surplus entries are
        // ignored.
        out[i].uv = i < m.uv.size() ? m.uv[i] : Vector2{};
        out[i].color = i < m.colors.size() ? m.colors[i] : Color::white();
    }
    indices = m.triangles;
}

void MeshRenderer::CopyFrom(const Component& source)
{
    Renderer::CopyFrom(source);
    mesh = static_cast<const MeshRenderer&>(source).mesh;
}

void SpriteRenderer::BuildGeometry(std::vector<MeshVertex>& out, std::vector<int>& indices) const
{
    out.clear();
    indices.clear();
    if (!sprite)
        return;
    Bounds b = sprite->bounds();
    Vector3 mn = b.min(), mx = b.max();
    Rect uv = sprite->uvRect();
    float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
    // Flipping swaps texture coordinates and leaves positions alone, so the image mirrors in place
    // and bounds and winding stay the same.
    if (flipX)
        std::swap(u0, u1);
    if (flipY)
        std::swap(v0, v1);
    out = {{{mn.x, mn.y, 0}, {u0, v0}, color},
           {{mn.x, mx.y, 0}, {u0, v1}, color},
           {{mx.x, mx.y, 0}, {u1, v1}, color},
           {{mx.x, mn.y, 0}, {u1, v0}, color}};
    indices = {0, 1, 2, 2, 3, 0};
}

Ref<Texture> SpriteRenderer::defaultTexture() const
{
    return sprite ? sprite->texture : Ref<Texture>();
}

void SpriteRenderer::CopyFrom(const Component& source)
{
    Renderer::CopyFrom(source);
    // The cast is unchecked: the source must be a SpriteRenderer.
    const auto& s = static_cast<const SpriteRenderer&>(source);
    sprite = s.sprite;
    color = s.color;
    flipX = s.flipX;
    flipY = s.flipY;
}

// --------------------------------------------------------------------------------- Graphics
std::vector<Graphics::QueuedMesh>& Graphics::queue()
{
    static std::vector<QueuedMesh> q;
    return q;
}

void Graphics::DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material, int layer,
                        Camera* camera)
{
    if (!mesh)
        return;
    // A queue nobody drains (no frames drawn) stays bounded.
    constexpr std::size_t MAX_QUEUED = 65536;
    // Drops the oldest entry, so the newest requests survive; erasing at the front shifts all the
    // others.
    if (queue().size() >= MAX_QUEUED)
        queue().erase(queue().begin());
    // The camera is kept as a raw pointer, so queueing does not keep it alive, unlike the mesh and
    // material references.
    queue().push_back({std::move(mesh), matrix, std::move(material), layer, camera});
}

} // namespace stage
