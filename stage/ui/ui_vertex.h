#pragma once
// The UI vertex and the mesh builder that graphics fill when they rebuild.
//
// A graphic's mesh is a list of vertices and a list of triangles (three indices each) in the
// graphic's local space (pixels of its UI rectangle, y up). Mesh effects receive the builder
// after the graphic filled it and may change, add or remove vertices.
#include <cstdint>
#include <vector>

#include "util/math.h"

namespace stage {

struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;

    static UIVertex Make(Vector3 position, Color32 color, Vector2 uv0)
    {
        UIVertex v;
        v.position = position;
        v.color = color;
        v.uv0 = uv0;
        return v;
    }
};

class VertexHelper {
public:
    int currentVertCount() const { return static_cast<int>(vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(indices.size()); }

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    void AddVert(const UIVertex& v) { vertices.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0)
    {
        vertices.push_back(UIVertex::Make(position, color, uv0));
    }
    void AddTriangle(int a, int b, int c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Four vertices in order bottom-left, top-left, top-right, bottom-right (two triangles).
    void AddUIVertexQuad(const UIVertex (&quad)[4])
    {
        int start = currentVertCount();
        for (const UIVertex& v : quad)
            vertices.push_back(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    void PopulateUIVertex(UIVertex& v, int i) const { v = vertices.at(static_cast<std::size_t>(i)); }
    void SetUIVertex(const UIVertex& v, int i) { vertices.at(static_cast<std::size_t>(i)) = v; }

    std::vector<UIVertex> vertices;
    std::vector<int> indices;
};

} // namespace stage
