// "Game.TransformFollower": an object placed at a target plus an offset, optionally across cameras.
#include "script_host/bindings/motion_wraps.h"
#include "script_host/bindings/wrap_helpers.h"

namespace game {

using motion::TransformFollower;

// Lets scripts set up a follower through plain fields: what to follow, the two cameras, the offset
// and one ignore flag per axis. No setter is named for the fields, and ForceUpdate is the one
// method bound, for a script that has changed them and wants an update at its own moment. The
// table binds no constructor and is built on the first call.
const ClassDef& TransformFollowerWrap::Def()
{
    static const ClassDef def = ClassBinding<TransformFollower>("Game", "TransformFollower")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&TransformFollower::target>("target")
                                    .Field<&TransformFollower::selfCamera>("selfCamera")
                                    .Field<&TransformFollower::targetCamera>("targetCamera")
                                    .Field<&TransformFollower::offset>("offset")
                                    .Field<&TransformFollower::ignoreX>("ignoreX")
                                    .Field<&TransformFollower::ignoreY>("ignoreY")
                                    .Field<&TransformFollower::ignoreZ>("ignoreZ")
                                    .Method<&TransformFollower::ForceUpdate>("ForceUpdate")
                                    .Build();
    return def;
}

} // namespace game
