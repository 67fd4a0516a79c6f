/*
 * Poses a mesh on the CPU by moving each vertex with a single bone matrix. BindCurrentPose records
 * where the bones stand relative to the renderer, SkinMatrices combines that with their present
 * placement, and BakeMesh applies the result to the vertices. BuildGeometry bakes into a temporary
 * mesh on every call, so bone movement shows without any cached pose to invalidate.
 */
#include "stage/anim/skinned_mesh_renderer.h"

namespace stage {

void SkinnedMeshRenderer::BindCurrentPose()
{
    const Matrix4x4 local = transform() ? transform()->localToWorldMatrix() : Matrix4x4::identity();
    bindposes.assign(bones.size(), Matrix4x4::identity());
    // Takes a point from renderer space to world, then into the bone's space. Missing or destroyed
    // bones keep the identity.
    for (std::size_t b = 0; b < bones.size(); ++b)
        if (bones[b] && !bones[b]->IsDestroyed())
            bindposes[b] = bones[b]->worldToLocalMatrix() * local;
}

std::vector<Matrix4x4> SkinnedMeshRenderer::SkinMatrices() const
{
    const Matrix4x4 toLocal = transform() ? transform()->worldToLocalMatrix() : Matrix4x4::identity();
    std::vector<Matrix4x4> m(bones.size(), Matrix4x4::identity());
    for (std::size_t b = 0; b < bones.size(); ++b) {
        if (!bones[b] || bones[b]->IsDestroyed())
            continue;
        const Matrix4x4 bind = b < bindposes.size() ? bindposes[b] : Matrix4x4::identity();
        // Applied right to left. If bone and renderer stand as they did at binding, the factors
        // cancel to the identity and vertices stay put.
        m[b] = toLocal * bones[b]->localToWorldMatrix() * bind;
    }
    return m;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const
{
    out.Clear();
    // Built on first use and shared by all renderers without a mesh.
    static const Ref<Mesh> unitQuad = Mesh::Quad();
    const Mesh& src = sharedMesh ? *sharedMesh : *unitQuad;
    const std::vector<Matrix4x4> skin = SkinMatrices();
    out.vertices.resize(src.vertices.size());
    for (std::size_t i = 0; i < src.vertices.size(); ++i) {
        const int b = i < boneIndices.size() ? boneIndices[i] : -1;
        out.vertices[i] = b >= 0 && static_cast<std::size_t>(b) < skin.size()
                              ? skin[static_cast<std::size_t>(b)].MultiplyPoint3x4(src.vertices[i])
                              : src.vertices[i];
    }
    out.uv = src.uv;
    out.colors = src.colors;
    out.triangles = src.triangles;
}

void SkinnedMeshRenderer::BuildGeometry(std::vector<MeshVertex>& out, std::vector<int>& indices) const
{
    Mesh posed;
    BakeMesh(posed);
    out.resize(posed.vertices.size());
    for (std::size_t i = 0; i < posed.vertices.size(); ++i) {
        out[i].position = posed.vertices[i];
        // The uv and colour lists may be shorter than the vertex list; the gaps get a zero uv and
        // white.
        out[i].uv = i < posed.uv.size() ? posed.uv[i] : Vector2{};
        out[i].color = i < posed.colors.size() ? posed.colors[i] : Color::white();
    }
    indices = std::move(posed.triangles);
}

void SkinnedMeshRenderer::CopyFrom(const Component& source)
{
    Renderer::CopyFrom(source);
    auto& s = static_cast<const SkinnedMeshRenderer&>(source);
    sharedMesh = s.sharedMesh;
    bones = s.bones;
    bindposes = s.bindposes;
    boneIndices = s.boneIndices;
}

} // namespace stage
