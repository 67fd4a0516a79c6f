#pragma once
// A desktop window that shows the renderer's frames and feeds the mouse, touches and keys into
// `Input` (SDL2).
//
// `Open` returns nullptr where no display is reachable (headless machines, CI without Xvfb);
// callers then run headless. The window shows whatever `Present` hands it, scaled to the window;
// input positions are converted to the presented frame's pixels with y up from the bottom
// edge, as `Input` reports them. Main thread only; one window at a time.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stage/input.h"

namespace stage {

// The window's input, polled by `Input` once per frame: keys and buttons held, the mouse, the
// scroll of the frame, and touches with phases worked out from the events since the last poll.
class WindowInput final : public InputBackend {
public:
    void Poll(int frame, InputSnapshot& snapshot) override;

    // Fed by the window from its events (positions already in frame pixels, y up).
    void KeyChanged(KeyCode key, bool down);
    void MouseMoved(Vector2 position);
    void MouseButtonChanged(int button, bool down);
    void Scrolled(Vector2 delta);
    // Text typed (UTF-8), "\b" for a backspace and "\n" for a return.
    void Typed(const std::string& text) { typed += text; }
    void FingerDown(int fingerId, Vector2 position);
    void FingerMoved(int fingerId, Vector2 position);
    void FingerUp(int fingerId, Vector2 position);

private:
    struct Finger {
        int fingerId = 0;
        Vector2 position;
        Vector2 lastPolledPosition;
        bool began = true;   // not yet reported
        bool ended = false;  // lifted since the last poll
        bool reportedEnd = false;
    };
    Finger* FindFinger(int fingerId);

    std::set<KeyCode> keys;
    std::string typed;
    Vector2 mouse;
    bool buttons[3] = {false, false, false};
    Vector2 scroll;
    std::vector<Finger> fingers;
};

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A window of the given client size, or nullptr without a display (the reason is logged
    // once as a warning).
    static std::unique_ptr<Window> Open(int width, int height, std::string title);

    // Shows one frame: `rgba` is width × height pixels of RGBA bytes (not premultiplied), top
    // row first, rows `strideBytes` apart. False when the frame could not be shown.
    bool Present(const std::uint8_t* rgba, int width, int height, int strideBytes);
    // Reads back what the window shows now (RGBA, top row first, the window's pixel size).
    bool Screenshot(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Handles the window's pending events, feeding `input()`. False once the window was closed.
    bool PumpEvents();

    bool closed() const { return isClosed; }
    // The backend to install with `Input::SetBackend` for live input.
    const std::shared_ptr<WindowInput>& input() const { return liveInput; }

private:
    Window() = default;
    Vector2 ToFramePixels(float windowX, float windowY) const;
    Vector2 NormalizedToFramePixels(float x, float y) const;

    struct Handles;
    std::unique_ptr<Handles> sdl;
    std::shared_ptr<WindowInput> liveInput = std::make_shared<WindowInput>();
    int frameWidth = 0;
    int frameHeight = 0;
    bool isClosed = false;
};

// SDL's key symbol to our key code; KeyCode::None for keys we do not know.
KeyCode KeyCodeFromSdl(int sdlKeycode);

} // namespace stage
