// The binding tables of "Stage.Canvas", "Stage.CanvasGroup" and "Stage.UIBehaviour".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Camera;
using stage::Canvas;
using stage::CanvasGroup;
using stage::UIBehaviour;

// Describes three UI classes to the script host, each through its own Def() that builds a table
// once and returns it by reference. The tables do not call one another; a base is linked only by
// the name given as a string. Canvas and CanvasGroup have a constructor entry, while UIBehaviour
// has none.
const ClassDef& CanvasWrap::Def()
{
    // worldCamera and scaleFactor pair a reader with a setter function, so a script's write is a
    // call into the canvas. renderMode, planeDistance and sortingOrder are bound as members
    // directly.
    static const ClassDef def =
        ClassBinding<Canvas>("Stage", "Canvas")
            .Base("Behaviour")
            .Ctor<CtorArgs<>>()
            .Field<&Canvas::renderMode>("renderMode")
            .Property<&Canvas::worldCamera, &Canvas::SetWorldCamera>("worldCamera")
            .Field<&Canvas::planeDistance>("planeDistance")
            .Field<&Canvas::sortingOrder>("sortingOrder")
            .Property<&Canvas::scaleFactor, &Canvas::SetScaleFactor>("scaleFactor")
            .Getter<&Canvas::isRootCanvas>("isRootCanvas")
            .Getter<&Canvas::pixelRect>("pixelRect")
            .Static<&Canvas::ForceUpdateCanvases>("ForceUpdateCanvases")
            .Build();
    return def;
}

const ClassDef& CanvasGroupWrap::Def()
{
    static const ClassDef def = ClassBinding<CanvasGroup>("Stage", "CanvasGroup")
                                    .Base("Component")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&CanvasGroup::alpha>("alpha")
                                    .Field<&CanvasGroup::interactable>("interactable")
                                    .Field<&CanvasGroup::blocksRaycasts>("blocksRaycasts")
                                    .Field<&CanvasGroup::ignoreParentGroups>("ignoreParentGroups")
                                    .Build();
    return def;
}

// Without a Ctor entry, scripts receive this type or derive from it but do not construct it.
const ClassDef& UIBehaviourWrap::Def()
{
    static const ClassDef def = ClassBinding<UIBehaviour>("Stage", "UIBehaviour")
                                    .Base("GameBehaviour")
                                    .Getter<&UIBehaviour::rectTransform>("rectTransform")
                                    .Build();
    return def;
}

} // namespace game
