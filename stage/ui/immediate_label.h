#pragma once
// The immediate-mode label: a string drawn at a screen rectangle for one frame, over everything
// else, with the default font (the frame-rate counter uses it).
//
// Each `Draw` queues the label for the next frame drawn; the queue is emptied once that frame
// is drawn, so a label shows as long as it is drawn every frame. At most `MAX_LABELS` labels a
// frame (later ones are dropped). Main thread only.
#include <string>

#include "stage/ui/text_generator.h"
#include "util/math.h"

namespace stage {

class ImmediateLabel {
public:
    static constexpr std::size_t MAX_LABELS = 1024;
    // `screenRect` in screen pixels, origin bottom left.
    static void Draw(Rect screenRect, std::string text, int fontSize = 14, Color color = Color::white(),
                     TextAnchor alignment = TextAnchor::UpperLeft);
    static std::size_t queuedCount();
};

} // namespace stage
