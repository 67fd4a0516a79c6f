#pragma once
// Keys, touches and the mouse.
//
// `Input` answers for the current frame: the player polls the installed `InputBackend` at the
// start of each frame, and GetKeyDown / GetKeyUp / touch phases describe what changed since the
// previous frame. `ScriptedInput` is a backend for tests and headless runs: it replays key, touch
// and mouse events queued for given frame numbers (`Time::frameCount()` of the frame that sees
// them). Main thread only.
#include "util/math.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stage {

// Key codes: printable keys are their lower-case ASCII code; the others follow one fixed table.
enum class KeyCode : int {
    None = 0,
    Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
    Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59, Equals = 61, LeftBracket = 91, Backslash = 92, RightBracket = 93,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8,
    Keypad9, KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    KeypadEquals,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Numlock = 300, CapsLock, ScrollLock, RightShift, LeftShift, RightControl, LeftControl,
    RightAlt, LeftAlt,
    Menu = 319,
    Mouse0 = 323, Mouse1, Mouse2,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

// The raw input of one frame, as a backend reports it.
struct InputSnapshot {
    std::set<KeyCode> keysHeld;
    std::vector<Touch> touches;
    Vector2 mousePosition;
    bool mouseButtons[3] = {false, false, false};
    Vector2 mouseScrollDelta;
    // Text typed this frame (UTF-8); a backspace is "\b" and a return "\n".
    std::string inputString;
};

// A source of input, polled once per frame.
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Fills `snapshot` (which holds the previous frame's state) for frame number `frame`.
    virtual void Poll(int frame, InputSnapshot& snapshot) = 0;
};

// Replays queued events: key and button changes hold until changed again; touches are given per
// frame and are the frame's whole touch list; the mouse stays where it was last moved.
class ScriptedInput final : public InputBackend {
public:
    void PressKey(int frame, KeyCode key);
    void ReleaseKey(int frame, KeyCode key);
    // Pressed at `frame`, released at `frame + 1`.
    void TapKey(int frame, KeyCode key);
    void SetTouches(int frame, std::vector<Touch> touches);
    void MoveMouse(int frame, Vector2 position);
    void PressMouseButton(int frame, int button);
    void ReleaseMouseButton(int frame, int button);
    void Scroll(int frame, Vector2 delta);
    // Text typed at `frame` ("\b" a backspace, "\n" a return).
    void TypeText(int frame, std::string text);

    // Queues the events of an input script, one per line ("#" starts a comment):
    //   <frame> touch <finger> <x> <y> began|moved|stationary|ended|canceled
    //   <frame> mouse <x> <y>          <frame> press <button>      <frame> release <button>
    //   <frame> scroll <dx> <dy>      <frame> type <text>  (the rest of the line; \n a return,
    //                                                       \b a backspace, \\ a backslash)
    // The touch lines of one frame make that frame's touch list, in their order. On a bad line
    // nothing is queued and `error` names the line.
    bool Load(const std::string& text, std::string& error);

    void Poll(int frame, InputSnapshot& snapshot) override;

private:
    struct FrameEvents {
        std::vector<KeyCode> pressed, released;
        bool hasTouches = false;
        std::vector<Touch> touches;
        bool hasMouse = false;
        Vector2 mouse;
        std::vector<int> buttonsDown, buttonsUp;
        Vector2 scroll;
        std::string typed;
    };
    std::map<int, FrameEvents> events; // by frame
    int lastPolled = 0;
};

class Input {
public:
    // Held this frame / went down this frame / went up this frame. Mouse0..2 ask the buttons.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();

    static int touchCount();
    // The touch at `index`; throws game::HostError when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();

    static Vector2 mousePosition();
    static Vector2 mouseScrollDelta();
    // Text typed this frame ("\b" a backspace, "\n" a return).
    static const std::string& inputString();
    // Button 0 left, 1 right, 2 middle; false for others.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // The backend polled each frame (none: no input).
    static void SetBackend(std::shared_ptr<InputBackend> backend);
    // Polls the backend for `frame` (the player calls this).
    static void Update(int frame);
    // Forgets backend and state (Player::Reset).
    static void Reset();
};

} // namespace stage
