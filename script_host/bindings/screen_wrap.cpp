// The binding table of "Stage.Screen".
#include "script_host/bindings/stage_system_types.h"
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

// Width, height, dpi and the current resolution are bound as getters without setters, so in this
// table SetResolution is the one entry through which a script asks for another size.
const ClassDef& ScreenWrap::Def()
{
    // The member functions are bound directly, without lambdas, so their C++ signatures set the
    // script's argument types: a changed parameter in SetResolution changes the script call too,
    // and its two Args names must follow.
    static const ClassDef def = ClassBinding<Screen>("Stage", "Screen")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&Screen::width>("width")
                                        .Doc("Pixels (1280 x 720 unless set).")
                                    .Getter<&Screen::height>("height")
                                    .Getter<&Screen::dpi>("dpi")
                                        .Doc("Dots per inch (96 unless set; 0 when unknown).")
                                    .Getter<&Screen::currentResolution>("currentResolution")
                                        .Doc("The current size at 60 Hz.")
                                    .Static<&Screen::SetResolution>("SetResolution")
                                        .Args("width", "height")
                                    .Build();
    // Returns the shared table by reference; nothing is copied or rebuilt.
    return def;
}

} // namespace game
