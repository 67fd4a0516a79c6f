// The binding tables of "Stage.Renderer" and "Stage.MeshRenderer".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Material;
using stage::MeshRenderer;
using stage::Renderer;

const ClassDef& RendererWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Renderer>("Stage", "Renderer")
            .Base("Component")
            .Property<&Renderer::enabled, &Renderer::SetEnabled>("enabled")
            .Property<&Renderer::sharedMaterial, [](Renderer& r, Material* m) { r.SetSharedMaterial(stage::Ref<Material>(m)); }>(
                "sharedMaterial")
            .Property<[](Renderer& r) { return r.material(); }, [](Renderer& r, Material* m) { r.SetMaterial(stage::Ref<Material>(m)); }>(
                "material")
            .Field<&Renderer::sortingLayerID>("sortingLayerID")
            .Property<&Renderer::sortingLayerName, &Renderer::SetSortingLayerName>("sortingLayerName")
            .Field<&Renderer::sortingOrder>("sortingOrder")
            .Getter<&Renderer::bounds>("bounds")
            .Getter<&Renderer::isVisible>("isVisible")
            .Build();
    return def;
}

const ClassDef& MeshRendererWrap::Def()
{
    static const ClassDef def = ClassBinding<MeshRenderer>("Stage", "MeshRenderer")
                                    .Base("Renderer")
                                    .Ctor<CtorArgs<>>()
                                    .Build();
    return def;
}

} // namespace game
