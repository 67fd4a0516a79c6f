#pragma once
// World renderers: meshes, sprites and the components that draw them.
//
// A renderer gives its geometry in its object's local space; the frame renderer places it with
// the object's transform, sorts renderers by sorting layer, sorting order and then distance
// (farther first) for each camera whose culling mask has the object's layer, and draws them
// with their material. `Graphics::DrawMesh` queues a mesh for the next drawn frame only.
#include <cstdint>
#include <string>
#include <vector>

#include "stage/component.h"
#include "stage/material.h"
#include "stage/system_info.h"
#include "stage/texture.h"
#include "util/math.h"

namespace stage {

class Camera;

// Sorting layers by name; "Default" is id 0 and value 0, later layers draw above earlier ones.
class SortingLayer {
public:
    // The id of a layer name, adding it (drawn above the existing ones) when it is new.
    static int NameToID(const std::string& name);
    static std::string IDToName(int id);
    // Drawing rank of a layer id (unknown ids rank as "Default").
    static int GetLayerValueFromID(int id);
    static void Reset();
};

// Triangle geometry: positions, optional texture coordinates and colours (one per vertex when
// present), triangles as index triples.
class Mesh final : public AssetObject {
    STAGE_OBJECT(Mesh, AssetObject)
public:
    Mesh() = default;
    explicit Mesh(std::string objectName) : AssetObject(std::move(objectName)) {}

    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;

    void Clear();
    // Bounds of the vertices (empty at the origin for none).
    Bounds bounds() const;
    // A width x height quad centred on the origin in the XY plane, UVs 0 ... 1.
    static Ref<Mesh> Quad(float width = 1.0f, float height = 1.0f);
};

// A rectangle of a texture with a pivot, placed in the world at `pixelsPerUnit` pixels a unit.
class Sprite final : public AssetObject {
    STAGE_OBJECT(Sprite, AssetObject)
public:
    Sprite() = default;
    // None when the texture is none; the rectangle is clipped to the texture.
    static Ref<Sprite> Create(Ref<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                              float pixelsPerUnit = 100.0f, Vector4 border = {});

    Ref<Texture> texture;
    Rect rect;             // pixels of the texture, origin bottom left
    Vector2 pivot{0.5f, 0.5f};  // 0 ... 1 of the rectangle
    float pixelsPerUnit = 100.0f;
    Vector4 border;        // left, bottom, right, top in pixels (for sliced images)

    // The rectangle in texture coordinates (0 ... 1).
    Rect uvRect() const;
    Bounds bounds() const;
};

// Vertex of a renderer's geometry in local space.
struct MeshVertex {
    Vector3 position;
    Vector2 uv;
    Color color{1, 1, 1, 1};
};

class Renderer : public Component {
    STAGE_OBJECT(Renderer, Component)
public:
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool on) { isEnabled = on; }

    // The shared material; `material()` gives this renderer its own copy on first use.
    Ref<Material> sharedMaterial() const { return sharedMat; }
    void SetSharedMaterial(Ref<Material> m) { sharedMat = std::move(m); ownMaterial = false; }
    Ref<Material> material();
    void SetMaterial(Ref<Material> m) { SetSharedMaterial(std::move(m)); }

    int sortingLayerID = 0;
    int sortingOrder = 0;
    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
    void SetSortingLayerName(const std::string& name) { sortingLayerID = SortingLayer::NameToID(name); }

    // World-space bounds of the geometry.
    Bounds bounds() const;
    // True when the last drawn frame had this renderer in some camera's view.
    bool isVisible() const { return visibleFrame >= 0 && visibleFrame == lastDrawnFrame; }

    // Local-space geometry; the frame renderer calls it each frame.
    virtual void BuildGeometry(std::vector<MeshVertex>& vertices, std::vector<int>& indices) const = 0;
    // The texture the geometry samples when the material has none.
    virtual Ref<Texture> defaultTexture() const { return {}; }

    void CopyFrom(const Component& source) override;

    // Set by the frame renderer.
    void MarkVisible(int frame) { visibleFrame = frame; }
    static void SetLastDrawnFrame(int frame) { lastDrawnFrame = frame; }

protected:
    Renderer() = default;

private:
    Ref<Material> sharedMat;
    bool ownMaterial = false;
    bool isEnabled = true;
    int visibleFrame = -1;
    static inline int lastDrawnFrame = -2;
};

class MeshRenderer final : public Renderer {
    STAGE_COMPONENT(MeshRenderer, Renderer)
public:
    MeshRenderer() = default;
    // The mesh drawn (a unit quad when none is set).
    Ref<Mesh> mesh;
    void BuildGeometry(std::vector<MeshVertex>& vertices, std::vector<int>& indices) const override;
    void CopyFrom(const Component& source) override;
};

class SpriteRenderer final : public Renderer {
    STAGE_COMPONENT(SpriteRenderer, Renderer)
public:
    SpriteRenderer() = default;
    Ref<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    void BuildGeometry(std::vector<MeshVertex>& vertices, std::vector<int>& indices) const override;
    Ref<Texture> defaultTexture() const override;
    void CopyFrom(const Component& source) override;
};

// Immediate drawing for one frame.
class Graphics {
public:
    struct QueuedMesh {
        Ref<Mesh> mesh;
        Matrix4x4 matrix;
        Ref<Material> material;
        int layer = 0;
        Camera* camera = nullptr;  // nullptr: every camera that sees the layer
    };
    // Draws `mesh` with `matrix` and `material` in the next frame drawn, then forgets it.
    static void DrawMesh(Ref<Mesh> mesh, const Matrix4x4& matrix, Ref<Material> material,
                         int layer = 0, Camera* camera = nullptr);
    // The queue (the frame renderer takes it each frame).
    static std::vector<QueuedMesh>& queue();

    // The renderer has one quality tier.
    static GraphicsTier activeTier() { return GraphicsTier::Tier1; }
    // Copies every pixel of `source` into `destination`; both must have the same size and format
    // (std::invalid_argument otherwise, nothing changed).
    static void CopyTexture(Texture2D* source, Texture2D* destination);
};

} // namespace stage
