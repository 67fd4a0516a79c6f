#pragma once
// Where drawn frames go: PNG files in a folder (every N frames, or at listed frame numbers)
// and a window when one was asked for and a display exists.
//
// The host calls `AfterFrame()` once after each engine frame: it draws the scene when some
// output wants this frame, writes or presents it, and pumps the window's events. It returns
// false when the window was closed (the host then stops). Main thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stage/input.h"
#include "stage/render/raster.h"

namespace stage {

class Window;

struct FrameOutputOptions {
    std::string folder;            // PNG files "frame_<number>.png" go here ("" : none)
    int every = 0;                 // save every N-th frame (0: only the listed ones)
    std::set<int> frames;          // frame numbers (Time::frameCount) to save
    bool window = false;           // open a window and show every frame
    int width = 0, height = 0;     // frame size (0: the screen size)
    std::string title = "Quvane";

    // Parses a frame list "1,30,60" into `frames`; false on anything but numbers and commas.
    bool ParseFrameList(const std::string& list);
    bool wantsFrames() const { return !folder.empty() || window; }
};

class FrameOutput {
public:
    // Creates the folder when PNGs are asked for; opens the window when asked for (headless:
    // a warning, and the run goes on without it). False when the folder cannot be made.
    bool Start(const FrameOutputOptions& options, std::string& error);
    bool AfterFrame();
    void Stop();
    FrameOutput();
    ~FrameOutput();

    int savedCount() const { return saved; }
    const std::vector<std::string>& savedFiles() const { return files; }
    bool hasWindow() const { return window != nullptr; }
    // The open window's live input (Start installs it); none without a window.
    std::shared_ptr<InputBackend> windowInput() const;
    const RenderFrame& lastFrame() const { return frame; }

private:
    FrameOutputOptions opts;
    std::unique_ptr<Window> window;
    RenderFrame frame;
    std::vector<std::uint8_t> scratch;
    std::vector<std::string> files;
    int saved = 0;
    bool started = false;
};

} // namespace stage
