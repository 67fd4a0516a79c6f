// "Stage.ParticleSystem": the billboard emitter.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/anim/particle_system.h"

namespace game {

using stage::ParticleSystem;

const ClassDef& ParticleSystemWrap::Def()
{
    static const ClassDef def = ClassBinding<ParticleSystem>("Stage", "ParticleSystem")
                                    .Base("Component")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&ParticleSystem::playOnAwake>("playOnAwake")
                                    .Getter<&ParticleSystem::isPlaying>("isPlaying")
                                    .Getter<&ParticleSystem::isEmitting>("isEmitting")
                                    .Getter<&ParticleSystem::particleCount>("particleCount")
                                    .Method<&ParticleSystem::Play>("Play")
                                    .Method<&ParticleSystem::Stop>("Stop")
                                    .Doc("Stops emitting; live particles finish their lives.")
                                    .Method<&ParticleSystem::Clear>("Clear")
                                    .Method<&ParticleSystem::Simulate>("Simulate")
                                    .Doc("Advances the simulation by the given seconds.")
                                    .Build();
    return def;
}

} // namespace game
