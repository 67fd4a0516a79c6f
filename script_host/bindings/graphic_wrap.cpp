// The binding tables of "Stage.UI.Graphic" and "Stage.UI.MaskableGraphic".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Graphic;
using stage::MaskableGraphic;

// Builds two linked tables: the second names the first as its base. A script's write to color or
// material goes through a setter, while raycastTarget and maskable are fields written directly,
// with no setter run. mainTexture and depth can be read but not assigned.
const ClassDef& GraphicWrap::Def()
{
    static const ClassDef def = ClassBinding<Graphic>("Stage.UI", "Graphic")
                                    .Base("Stage.UIBehaviour")
                                    .Property<&Graphic::color, &Graphic::SetColor>("color")
                                    .Property<&Graphic::material, [](Graphic& g, stage::Material* m) {
                                        // SetMaterial takes a Ref, so the raw pointer from the
                                        // script is wrapped first; a null one is passed on without
                                        // a check here.
                                        g.SetMaterial(stage::Ref<stage::Material>(m));
                                    }>("material")
                                    .Getter<&Graphic::mainTexture>("mainTexture")
                                    .Field<&Graphic::raycastTarget>("raycastTarget")
                                    .Getter<&Graphic::depth>("depth")
                                    .Method<&Graphic::SetVerticesDirty>("SetVerticesDirty")
                                    .Method<&Graphic::SetLayoutDirty>("SetLayoutDirty")
                                    .Method<&Graphic::SetAllDirty>("SetAllDirty")
                                    .Build();
    return def;
}

const ClassDef& MaskableGraphicWrap::Def()
{
    // The base shares this table's module and goes by its short name; Graphic's own base is
    // written with its module path.
    static const ClassDef def = ClassBinding<MaskableGraphic>("Stage.UI", "MaskableGraphic")
                                    .Base("Graphic")
                                    .Field<&MaskableGraphic::maskable>("maskable")
                                    .Build();
    return def;
}

} // namespace game
