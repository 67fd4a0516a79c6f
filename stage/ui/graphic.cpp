/*
 * Builds and caches the mesh of a UI graphic and passes layout changes on as mesh rebuilds.
 * `UpdateMesh` has `OnPopulateMesh` fill the vertices, then hands them to the enabled mesh effects
 * on the same node. Setters only mark the graphic dirty, so the work waits for the next
 * `UpdateMesh`. Layout changes queue rectangles in one list shared by all graphics;
 * `RebuildMarked` must run before `UpdateMesh` for them to dirty the graphics below.
 */
#include "stage/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "stage/render/frame_renderer.h"
#include "stage/scenode.h"
#include "stage/ui/canvas.h"
#include "stage/ui/rect_transform_utility.h"
#include "stage/record_text.h"

#include <sstream>

namespace stage {

UIRect* UIBehaviour::rectTransform() const
{
    Transform* t = transform();
    return t && t->Is<UIRect>() ? static_cast<UIRect*>(t) : nullptr;
}

namespace {
void DirtyGraphicOf(const Component& c)
{
    if (Scenode* node = c.scenode())
        for (std::size_t i = 0; i < node->componentCount(); ++i)
            if (Component* g = node->GetComponentAt(i); g && g->Is<Graphic>())
                static_cast<Graphic*>(g)->SetVerticesDirty();
}
} // namespace

// Disabled effects are skipped by `UpdateMesh`, so switching one on or off changes the mesh and
// the node's graphics must be rebuilt.
void BaseMeshEffect::OnEnable() { DirtyGraphicOf(*this); }
void BaseMeshEffect::OnDisable() { DirtyGraphicOf(*this); }

void Graphic::SetColor(Color c)
{
    // The colour is baked into the vertices, hence the dirty mark.
    colorValue = c;
    SetVerticesDirty();
}

Ref<Material> Graphic::defaultGraphicMaterial()
{
    // One instance serves every graphic without its own material, so a change made to it shows on
    // all of them.
    static const Ref<Material> m = [] {
        Ref<Material> mat = Material::Create("UI/Default");
        mat->name = "Default UI Material";
        return mat;
    }();
    return m;
}

Ref<Material> Graphic::material() const
{
    return materialValue ? materialValue : defaultGraphicMaterial();
}

void Graphic::SetMaterial(Ref<Material> m)
{
    // No vertices are dirtied, as the mesh holds nothing of the material. A null material brings
    // back the shared default.
    materialValue = std::move(m);
}

Ref<Texture> Graphic::mainTexture() const { return WhiteTexture(); }

Canvas* Graphic::canvas() const
{
    // The search starts at the graphic's own node, so the nearest canvas wins. The result is a
    // plain pointer and keeps nothing alive.
    for (Transform* t = transform(); t; t = t->parent())
        if (Scenode* n = t->scenode())
            if (Ref<Canvas> c = n->GetComponent<Canvas>())
                return c.Get();
    return nullptr;
}

void Graphic::SetLayoutDirty()
{
    if (UIRect* r = rectTransform())
        LayoutRebuilder::MarkLayoutForRebuild(r);
}

Rect Graphic::GetPixelAdjustedRect() const
{
    UIRect* r = rectTransform();
    return r ? r->rect() : Rect{};
}

const VertexHelper& Graphic::UpdateMesh()
{
    const Rect r = GetPixelAdjustedRect();
    const float scale = meshScale();
    // Rect and scale are compared here because they can change without anyone calling
    // `SetVerticesDirty`.
    if (verticesDirty || !(r == builtRect) || scale != builtScale) {
        mesh.Clear();
        OnPopulateMesh(mesh);
        if (Scenode* node = scenode())
            for (std::size_t i = 0; i < node->componentCount(); ++i) {
                // Effects run in component order, each working on the output of the one before, so
                // reordering them can change the picture.
                Component* c = node->GetComponentAt(i);
                if (c && !c->IsDestroyed() && c->Is<BaseMeshEffect>() &&
                    static_cast<BaseMeshEffect*>(c)->enabled())
                    static_cast<BaseMeshEffect*>(c)->ModifyMesh(mesh);
            }
        verticesDirty = false;
        builtRect = r;
        builtScale = scale;
    }
    return mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh)
{
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = Color32::FromColor(colorValue);
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
    // Corners run bottom left, top left, top right, bottom right; both triangles share the 0-2
    // diagonal and wind the same way.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const
{
    UIRect* r = rectTransform();
    return r && RectTransformUtility::RectangleContainsScreenPoint(r, screenPoint, eventCamera);
}

void Graphic::CopyFrom(const Component& source)
{
    UIBehaviour::CopyFrom(source);
    const auto& s = static_cast<const Graphic&>(source);
    colorValue = s.colorValue;
    materialValue = s.materialValue;
    raycastTarget = s.raycastTarget;
    // The mesh is not copied, so the copy has to build its own.
    verticesDirty = true;
}

void MaskableGraphic::CopyFrom(const Component& source)
{
    Graphic::CopyFrom(source);
    maskable = static_cast<const MaskableGraphic&>(source).maskable;
}

// -------------------------------------------------------------------------- LayoutRebuilder
namespace {
// Marked rectangles, held so a destroyed one is not touched (main thread only).
std::vector<Ref<UIRect>>& Marked()
{
    static std::vector<Ref<UIRect>> marked;
    return marked;
}

void DirtyBelow(Transform* t)
{
    DirtyGraphicOf(*t);
    for (std::size_t i = 0; i < t->childCount(); ++i)
        if (Transform* c = t->GetChild(i))
            DirtyBelow(c);
}
} // namespace

void LayoutRebuilder::MarkLayoutForRebuild(UIRect* rect)
{
    if (!rect || rect->IsDestroyed())
        return;
    auto& m = Marked();
    // A rectangle marked twice before a rebuild is queued once.
    if (std::none_of(m.begin(), m.end(), [rect](const Ref<UIRect>& r) { return r.Get() == rect; }))
        m.push_back(Ref<UIRect>(rect));
}

void LayoutRebuilder::RebuildMarked()
{
    std::vector<Ref<UIRect>> marked;
    // Swapping empties the shared list first, so a mark made during the walk waits for the next
    // call instead of disturbing this loop.
    marked.swap(Marked());
    for (const Ref<UIRect>& r : marked)
        if (r)
            DirtyBelow(r.Get());
}

std::size_t LayoutRebuilder::pendingCount() { return Marked().size(); }

} // namespace stage

namespace stage {

bool Graphic::SetTemplateField(const std::string& field, const std::string& value)
{
    if (field == "raycastTarget") {
        if (value != "true" && value != "false")
            return false;
        raycastTarget = value == "true";
        return true;
    }
    // Takes exactly four numbers from 0 to 1: "1 0.5 0 1" is accepted, "1 0.5 0" and a fifth word
    // are refused. Parsing into a local leaves the old colour in place on failure.
    if (field == "color") {
        std::istringstream in(value);
        std::string words[4], rest;
        Color c;
        float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
        for (int i = 0; i < 4; ++i)
            if (!(in >> words[i]) || !ParseRecordFloat(words[i], *parts[i]) || *parts[i] < 0 || *parts[i] > 1)
                return false;
        if (in >> rest)
            return false;
        SetColor(c);
        return true;
    }
    return UIBehaviour::SetTemplateField(field, value);
}

} // namespace stage
