// The binding table of "Stage.Camera".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Camera;
using stage::Vector3;

// Builds the script-side table of the camera class on the first call and returns that same table
// on later calls. The chain names the base, adds a constructor without arguments, and then ties
// script names to C++ members: direct fields for projection, clipping and clearing settings,
// getters for values that have no setter here, and methods that convert points between world,
// screen and viewport space.
const ClassDef& CameraWrap::Def()
{
    // The base is a short name because the declarations emitter prints it as written, inside the
    // namespace of the class's own module, "Stage".
    static const ClassDef def =
        ClassBinding<Camera>("Stage", "Camera")
            .Base("Behaviour")
            .Ctor<CtorArgs<>>()
            .Field<&Camera::orthographic>("orthographic")
            .Field<&Camera::orthographicSize>("orthographicSize")
            .Field<&Camera::fieldOfView>("fieldOfView")
            .Field<&Camera::nearClipPlane>("nearClipPlane")
            .Field<&Camera::farClipPlane>("farClipPlane")
            .Field<&Camera::depth>("depth")
            .Field<&Camera::cullingMask>("cullingMask")
            .Field<&Camera::clearFlags>("clearFlags")
            .Field<&Camera::backgroundColor>("backgroundColor")
            .Field<&Camera::rect>("rect")
            .Getter<&Camera::pixelRect>("pixelRect")
            .Getter<&Camera::pixelWidth>("pixelWidth")
            .Getter<&Camera::pixelHeight>("pixelHeight")
            .Getter<&Camera::aspect>("aspect")
            .Getter<&Camera::main>("main")
            .Getter<&Camera::allCamerasCount>("allCamerasCount")
            .Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint")
            .Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint")
            .Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint")
            .Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint")
            .Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint")
            .Method<&Camera::ViewportToScreenPoint>("ViewportToScreenPoint")
            .Build();
    // Emitters and registries take pointers to these tables, so the address must not change
    // between calls.
    return def;
}

} // namespace game
