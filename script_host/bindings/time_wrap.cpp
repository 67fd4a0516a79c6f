// The binding table of "Stage.Time".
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

// Exposes the player's clock to scripts, in scaled, unscaled, fixed-step and real-time readings.
// Scripts steer it through three values only, the fixed step, the longest frame step and the time
// scale, and those writes go through setters of Time; the rest is read-only.
const ClassDef& TimeWrap::Def()
{
    // Initialised once, on the first call, so the reference handed out stays valid for later
    // callers. The empty CtorArgs lets a script construct a Time without arguments. Code that must
    // go on while timeScale is 0 should read the unscaled or real-time values, since game time
    // then stands still.
    static const ClassDef def = ClassBinding<Time>("Stage", "Time")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&Time::time>("time")
                                    .Getter<&Time::deltaTime>("deltaTime")
                                    .Getter<&Time::unscaledTime>("unscaledTime")
                                    .Getter<&Time::unscaledDeltaTime>("unscaledDeltaTime")
                                    .Getter<&Time::fixedTime>("fixedTime")
                                    .Property<&Time::fixedDeltaTime, &Time::SetFixedDeltaTime>("fixedDeltaTime")
                                    .Property<&Time::maximumDeltaTime, &Time::SetMaximumDeltaTime>("maximumDeltaTime")
                                    .Property<&Time::timeScale, &Time::SetTimeScale>("timeScale")
                                        .Doc("1 is normal speed, 0 stops game time (and fixed steps).")
                                    .Getter<&Time::frameCount>("frameCount")
                                    .Getter<&Time::inFixedTimeStep>("inFixedTimeStep")
                                        .Doc("True while the player runs FixedUpdate.")
                                    .Getter<&Time::realtimeSinceStartup>("realtimeSinceStartup")
                                        .Doc("Real seconds since the player started (or was reset), from its clock.")
                                    .Build();
    return def;
}

} // namespace game
