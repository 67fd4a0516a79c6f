#pragma once
// The component that drives the host's per-step work once the engine runs: each fixed step it
// runs the timer list (the script engine's update and the output panel join it as they land).
#include "stage/behaviour.h"

namespace game {

class HostDriver : public stage::GameBehaviour {
    STAGE_COMPONENT(HostDriver, stage::GameBehaviour)
public:
    void FixedUpdate() override;
    void OnDestroy() override;
};

} // namespace game
