// "Game.UnitFollower": the map camera following a unit inside the map's bounds, with shakes.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::QuakeDirection;
using motion::UnitFollower;

// Reading `target` takes the member itself, while writing goes through SetTarget, so a script's
// assignment runs the setter's code and doesn't store straight into the field.
const ClassDef& UnitFollowerWrap::Def()
{
    // Built on the first call and kept for the run, so callers may hold the returned reference.
    static const ClassDef def =
        ClassBinding<UnitFollower>("Game", "UnitFollower")
            .Base("Stage.GameBehaviour")
            .Field<&UnitFollower::boundaryWidth>("boundaryWidth")
            .Field<&UnitFollower::boundaryHeight>("boundaryHeight")
            .Field<&UnitFollower::yOffset>("yOffset")
            .Field<&UnitFollower::quakeDegree>("quakeDegree")
            .Field<&UnitFollower::quakeTime>("quakeTime")
            .Field<&UnitFollower::quakeCount>("quakeCount")
            .Property<&UnitFollower::target, &UnitFollower::SetTarget>("target")
            .Method<[](UnitFollower& f) { f.Shake(); },
                    [](UnitFollower& f, QuakeDirection d, float degree, float time, std::int32_t count) {
                        // This overload takes all four values. A script passes either these or
                        // nothing, since the table binds no argument count in between.
                        f.Shake(d, degree, time, count);
                    }>("Shake")
            .Build();
    return def;
}

} // namespace game
