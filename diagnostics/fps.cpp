#include "diagnostics/fps.h"

#include "stage/application.h"
#include "stage/time.h"
#include "stage/ui/immediate_label.h"

namespace game {

void FPS::Start()
{
    lastInterval = stage::Time::realtimeSinceStartupAsDouble();
    frames = 0;
}

void FPS::Update()
{
    ++frames;
    const double now = stage::Time::realtimeSinceStartupAsDouble();
    if (now < lastInterval + static_cast<double>(interval))
        return;
    const double elapsed = now - lastInterval;
    // No real time passed (an interval of 0 on a stopped clock): keep the last figure.
    if (elapsed <= 0)
        return;
    fps = static_cast<int>(static_cast<double>(frames) / elapsed);
    frames = 0;
    lastInterval = now;
}

std::string FPS::LabelText() const
{
    return "<color=#" + color + ">" + std::to_string(fps) + "</color>";
}

void FPS::LateUpdate()
{
    if (!showGUI)
        return;
    // The rectangle is given from the top left; the label takes it from the bottom left.
    const float screenHeight = static_cast<float>(stage::Screen::height());
    const stage::Rect r{guiRect.x, screenHeight - guiRect.y - guiRect.height, guiRect.width, guiRect.height};
    stage::ImmediateLabel::Draw(r, LabelText(), fontSize);
}

void FPS::CopyFrom(const stage::Component& source)
{
    GameBehaviour::CopyFrom(source);
    const auto& s = static_cast<const FPS&>(source);
    interval = s.interval;
    guiRect = s.guiRect;
    fontSize = s.fontSize;
    color = s.color;
    showGUI = s.showGUI;
}

} // namespace game
