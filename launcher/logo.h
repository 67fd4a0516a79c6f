#pragma once
// The component of the logo scene that comes before the scene "root": at creation it prepares
// the output panel (through `preparePanel`: by default PrepareOutputPanel), starts the built-in
// unpack and loads "root" at once. `FadeOut` fades the object's raw image to transparent over one
// second of game time. Main thread only.
#include <functional>

#include "launcher/output_panel_widgets.h"
#include "stage/behaviour.h"
#include "stage/routine.h"

namespace game {

class Logo : public stage::GameBehaviour {
    STAGE_COMPONENT(Logo, stage::GameBehaviour)
public:
    // Creates the output panel's interface and registers its log hook.
    static inline std::function<void()> preparePanel = &PrepareOutputPanel;

    void Start() override;
    void FadeOut();

private:
    stage::Routine Fade();
};

} // namespace game
