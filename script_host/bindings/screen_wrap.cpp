// The binding table of "Stage.Screen".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/application.h"
#include "stage/scene_manager.h"
#include "stage/time.h"

namespace game {

using stage::Application;
using stage::SceneManager;
using stage::Screen;
using stage::Time;

const ClassDef& ScreenWrap::Def()
{
    static const ClassDef def = ClassBinding<Screen>("Stage", "Screen")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&Screen::width>("width")
                                    .Getter<&Screen::height>("height")
                                    .Getter<&Screen::dpi>("dpi")
                                    .Static<&Screen::SetResolution>("SetResolution")
                                    .Build();
    return def;
}

} // namespace game
