#pragma once
// The on-screen frame-rate counter: frames counted over `interval` seconds of real time, shown
// as an immediate-mode label in `guiRect` (screen pixels from the top left) while `showGUI`.
// Main thread only.
#include <string>

#include "stage/behaviour.h"
#include "util/math.h"

namespace game {

class FPS : public stage::GameBehaviour {
    STAGE_COMPONENT(FPS, stage::GameBehaviour)
public:
    FPS() = default;

    float interval = 0.3f;
    stage::Rect guiRect{200, 40, 100, 30};
    int fontSize = 25;
    std::string color = "FFFFFF";  // hex RRGGBB of the label
    bool showGUI = true;
    double lastInterval = 0;
    int frames = 0;
    int fps = 0;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void CopyFrom(const stage::Component& source) override;

    // The label's rich text, "<color=#RRGGBB>fps</color>".
    std::string LabelText() const;
};

} // namespace game
