// "Game.SpecialAnimationPlayer" (`SpecialAnimationPlayerWrap`): a function name and string parameters for scripts.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::SpecialAnimationPlayer;

// Exposes two plain data members and three readers that take an index. The lambdas fix that index
// as a 32-bit integer and see the player as const, then pass the index on unchecked, so a negative
// or too large one is left to the player's own methods.
const ClassDef& SpecialAnimationPlayerWrap::Def()
{
    static const ClassDef def =
        ClassBinding<SpecialAnimationPlayer>("Game", "SpecialAnimationPlayer")
            .Base("Stage.GameBehaviour")
            .Field<&SpecialAnimationPlayer::functionName>("functionName")
            .Field<&SpecialAnimationPlayer::funcParams>("funcParams")
            .Method<[](const SpecialAnimationPlayer& p, std::int32_t i) { return p.GetDouble(i); }>("GetDouble")
            .Method<[](const SpecialAnimationPlayer& p, std::int32_t i) { return p.GetFloat(i); }>("GetFloat")
            .Method<[](const SpecialAnimationPlayer& p, std::int32_t i) { return p.GetString(i); }>("GetString")
            .Build();
    return def;
}

} // namespace game
