#pragma once
// Animator: which state each layer of a character's state machine is in.
//
// The host does not evaluate clips; an animator only keeps, per layer, the current state's name,
// its length and its normalized time, advanced by the frame's scaled delta time. Effects and
// scripts ask which state a layer plays and whether it is still running. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "stage/behaviour.h"

namespace stage {

struct AnimatorStateInfo {
    std::string name;       // "" when the layer plays nothing
    float length = 0;       // seconds; 0 never ends
    bool loop = false;
    float normalizedTime = 0;  // whole cycles played plus the fraction of the current one
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator final : public GameBehaviour {
    STAGE_COMPONENT(Animator, GameBehaviour)
public:
    Animator() = default;
    float speed = 1;

    int layerCount() const { return static_cast<int>(layers.size()); }
    // Starts `state` on `layer` (layers are added as needed; negative layers are refused) at
    // `normalizedTime`; `length` seconds a cycle, `loop` to repeat.
    bool Play(std::string state, int layer = 0, float normalizedTime = 0, float length = 1,
              bool loop = false);
    // The layer's current state; an empty record for an unknown layer.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // True while `layer` plays a state that has not reached its end (looping states never do).
    bool IsPlaying(int layer = 0) const;

    void Update() override;
    void CopyFrom(const Component& source) override;

private:
    std::vector<AnimatorStateInfo> layers;
};

} // namespace stage
