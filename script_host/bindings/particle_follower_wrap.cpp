// "Game.ParticleFollower": particle effects turned with their target, emitting while it moves.
#include "script_host/bindings/motion_wraps.h"

namespace game {

using motion::ParticleFollower;

const ClassDef& ParticleFollowerWrap::Def()
{
    static const ClassDef def = ClassBinding<ParticleFollower>("Game", "ParticleFollower")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&ParticleFollower::onlyMove>("onlyMove")
                                    .Property<&ParticleFollower::target, &ParticleFollower::SetTarget>("target")
                                    .Build();
    return def;
}

} // namespace game
