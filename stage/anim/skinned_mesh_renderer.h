#pragma once
// Skinned mesh renderers: a mesh whose vertices follow bones.
//
// Each vertex follows one bone (`boneIndices[i]`, -1 or out of range: it stays where the mesh
// puts it), as rigid skinning: the vertex is taken into the bone's space by the bone's bind pose
// (`bindposes[b]`, the inverse of the bone's local-to-world matrix relative to the renderer at
// binding time) and back out by the bone's current local-to-world matrix, then into the
// renderer's own space. Without bones the mesh is drawn as it is; without a mesh, like a mesh
// renderer, it draws a unit quad. `BakeMesh` writes the current
// pose into a mesh (for after-images and the like); drawing uses the same pose each frame.
// Main thread only.
#include <vector>

#include "stage/render/renderer.h"
#include "stage/transform.h"

namespace stage {

class SkinnedMeshRenderer final : public Renderer {
    STAGE_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    SkinnedMeshRenderer() = default;

    Ref<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    std::vector<Matrix4x4> bindposes;
    std::vector<int> boneIndices;  // one per vertex

    // Sets `bindposes` from the bones' current placement (the mesh is in its bound pose now).
    void BindCurrentPose();
    // Writes the current pose into `mesh` in this renderer's local space (vertices, uv, colours
    // and triangles replaced); the unit quad when there is no shared mesh.
    void BakeMesh(Mesh& mesh) const;

    void BuildGeometry(std::vector<MeshVertex>& vertices, std::vector<int>& indices) const override;
    void CopyFrom(const Component& source) override;

private:
    // The matrix taking bone b's bound vertices into this renderer's space now (identity for a
    // missing bone).
    std::vector<Matrix4x4> SkinMatrices() const;
};

} // namespace stage
