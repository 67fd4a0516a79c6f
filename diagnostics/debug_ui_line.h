#pragma once
// Outlines of the pointer hit targets: while a `DebugUILine` is enabled on an active object, or
// while the host runs with the overlay switched on (`SetShowAll`, the host's "--ui-lines"),
// every frame drawn outlines each UI graphic that takes pointer hits (raycast targets under
// canvas groups that block raycasts, as the frame's raycasts see them) by its four world corners
// in `lineColor`, over everything else. Corners of graphics on camera canvases go through their
// canvas's camera; a graphic with a corner behind that camera is left out.
//
// The outlines come from the frame's own draw list, so they show exactly what a press there
// would hit. Main thread only.
#include "stage/behaviour.h"
#include "util/math.h"

namespace game {

class DebugUILine : public stage::GameBehaviour {
    STAGE_COMPONENT(DebugUILine, stage::GameBehaviour)
public:
    DebugUILine() = default;
    ~DebugUILine() override;

    stage::Color lineColor = stage::Color::yellow();
    // Pixels.
    float lineWidth = 1;

    // Switches the outlines on without a component (default colour and width); off by default.
    static void SetShowAll(bool on);
    static bool showAll();

    void OnEnable() override;
    void OnDisable() override;
    void CopyFrom(const stage::Component& source) override;
};

} // namespace game
