/*
 * Keeps one playback record per layer in a vector indexed by layer number. Play overwrites a
 * record, Update moves its normalized time forward, and the queries hand back copies or a verdict.
 * An empty name marks an idle layer, which Update skips and IsPlaying reports as not playing.
 */
#include "stage/anim/animator.h"

#include "stage/time.h"

namespace stage {

bool Animator::Play(std::string state, int layer, float normalizedTime, float length, bool loop)
{
    if (layer < 0 || layer > 64)
        return false;
    if (static_cast<std::size_t>(layer) >= layers.size())
        layers.resize(static_cast<std::size_t>(layer) + 1);
    AnimatorStateInfo& s = layers[static_cast<std::size_t>(layer)];
    s.name = std::move(state);
    s.length = length > 0 ? length : 0;
    s.loop = loop;
    s.normalizedTime = normalizedTime;
    return true;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return {};
    return layers[static_cast<std::size_t>(layer)];
}

bool Animator::IsPlaying(int layer) const
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size())
        return false;
    const AnimatorStateInfo& s = layers[static_cast<std::size_t>(layer)];
    if (s.name.empty())
        return false;
    // A state of length 0 is never advanced by Update, so it counts as playing until another Play
    // replaces it.
    return s.loop || s.length <= 0 || s.normalizedTime < 1.0f;
}

void Animator::Update()
{
    const float dt = Time::deltaTime() * speed;
    // At speed 1, a 0.02 s frame adds 0.04 to a 0.5 s state. Looping states are not wrapped, so
    // their whole part counts finished cycles.
    for (AnimatorStateInfo& s : layers)
        if (!s.name.empty() && s.length > 0)
            s.normalizedTime += dt / s.length;
}

void Animator::CopyFrom(const Component& source)
{
    GameBehaviour::CopyFrom(source);
    auto& a = static_cast<const Animator&>(source);
    speed = a.speed;
    layers = a.layers;
}

} // namespace stage
