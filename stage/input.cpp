/*
 * Keeps the input state of the current frame and of the one before, and answers queries by
 * comparing the two. Input::Update first copies the held keys and buttons into the previous state,
 * then lets the backend change the current snapshot in place; the query methods only read.
 * ScriptedInput is such a backend: its queueing methods and Load fill a map ordered by frame, and
 * Poll replays the part of it that lies after the last polled frame.
 */
#include "stage/input.h"

#include <sstream>

#include "util/host_error.h"

#include <algorithm>
#include <string>

namespace stage {

namespace {

struct InputState {
    std::shared_ptr<InputBackend> backend;
    InputSnapshot now;
    // Only keys and buttons need a previous copy, because only they have down and up queries.
    std::set<KeyCode> previousKeys;
    bool previousButtons[3] = {false, false, false};
};

InputState& State()
{
    static InputState state;
    return state;
}

// Maps the three mouse key codes to button indexes 0 to 2 and any other key to -1. Mouse1 is 324
// and Mouse0 is 323, so it gives 1; code 326 is past the range and gives -1.
int ButtonOf(KeyCode key)
{
    int k = static_cast<int>(key);
    int first = static_cast<int>(KeyCode::Mouse0);
    return k >= first && k < first + 3 ? k - first : -1;
}

// Mouse codes are looked up in the button array, not in the key set, so GetKey and GetMouseButton
// agree on them.
bool Held(const InputState& s, KeyCode key)
{
    int button = ButtonOf(key);
    if (button >= 0)
        return s.now.mouseButtons[button];
    return s.now.keysHeld.count(key) != 0;
}

bool HeldBefore(const InputState& s, KeyCode key)
{
    int button = ButtonOf(key);
    if (button >= 0)
        return s.previousButtons[button];
    return s.previousKeys.count(key) != 0;
}

} // namespace

// ------------------------------------------------------------------------------ ScriptedInput

void ScriptedInput::PressKey(int frame, KeyCode key) { events[frame].pressed.push_back(key); }
void ScriptedInput::ReleaseKey(int frame, KeyCode key) { events[frame].released.push_back(key); }
// With a tap at frame 5 and a poll for each frame, GetKeyDown is true in frame 5 and GetKeyUp in
// frame 6. A poll that jumps from 4 to 6 applies both changes at once, and the key is not seen
// held.
void ScriptedInput::TapKey(int frame, KeyCode key)
{
    PressKey(frame, key);
    ReleaseKey(frame + 1, key);
}
bool ScriptedInput::Load(const std::string& text, std::string& error)
{
    // Parsed into a separate object and merged after the last line, which is how a bad line leaves
    // this object's queue untouched.
    ScriptedInput parsed;
    std::map<int, std::vector<Touch>> touchLists;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The cut comes before the kind is known, so it applies to type lines too: text after a #
        // is not typed.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        int frame = 0;
        std::string kind;
        if (!(in >> frame)) {
            // Blank lines and lines holding only a comment are skipped; anything else without a
            // leading number is an error.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            error = "input script line " + std::to_string(number) + ": no frame number";
            return false;
        }
        in >> kind;
        bool ok = frame >= 0;
        if (kind == "touch") {
            Touch t;
            std::string phase;
            ok = ok && static_cast<bool>(in >> t.fingerId >> t.position.x >> t.position.y >> phase);
            static const std::map<std::string, TouchPhase> PHASES = {
                {"began", TouchPhase::Began}, {"moved", TouchPhase::Moved}, {"stationary", TouchPhase::Stationary},
                {"ended", TouchPhase::Ended}, {"canceled", TouchPhase::Canceled}};
            auto it = PHASES.find(phase);
            ok = ok && it != PHASES.end();
            if (ok) {
                t.phase = it->second;
                // Gathered per frame first, because SetTouches replaces the whole list and a call
                // per line would keep only the last touch.
                touchLists[frame].push_back(t);
            }
        } else if (kind == "mouse" || kind == "scroll") {
            Vector2 v;
            ok = ok && static_cast<bool>(in >> v.x >> v.y);
            if (ok)
                kind == "mouse" ? parsed.MoveMouse(frame, v) : parsed.Scroll(frame, v);
        } else if (kind == "type") {
            std::string rest;
            // Takes everything left on the line, which also leaves nothing for the leftover check
            // below to trip on. Only one separating space is dropped, so further leading spaces
            // are typed.
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
            std::string text;
            for (std::size_t k = 0; k < rest.size(); ++k) {
                // A backslash at the very end stands for itself. Before n or b it makes a return
                // or a backspace, and before any other character it yields that character, so a
                // doubled one gives a single backslash.
                if (rest[k] != '\\' || k + 1 == rest.size()) {
                    text += rest[k];
                    continue;
                }
                const char c = rest[++k];
                text += c == 'n' ? '\n' : c == 'b' ? '\b' : c;
            }
            ok = ok && !text.empty();
            if (ok)
                parsed.TypeText(frame, text);
        } else if (kind == "press" || kind == "release") {
            int button = 0;
            ok = ok && static_cast<bool>(in >> button) && button >= 0 && button <= 2;
            if (ok)
                kind == "press" ? parsed.PressMouseButton(frame, button) : parsed.ReleaseMouseButton(frame, button);
        } else {
            ok = false;
        }
        std::string rest;
        // Extra words make a line bad: "3 press 0 1" is refused because 1 is left over.
        if (!ok || (in >> rest)) {
            error = "input script line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    for (auto& [frame, touches] : touchLists)
        parsed.SetTouches(frame, std::move(touches));
    // Merges into what is already queued. Keys, buttons and typed text are appended and scrolling
    // is added up, while a touch list or mouse position from the script replaces the one queued
    // for that frame.
    for (auto& [frame, e] : parsed.events) {
        FrameEvents& mine = events[frame];
        mine.pressed.insert(mine.pressed.end(), e.pressed.begin(), e.pressed.end());
        mine.released.insert(mine.released.end(), e.released.begin(), e.released.end());
        if (e.hasTouches) {
            mine.hasTouches = true;
            mine.touches = std::move(e.touches);
        }
        if (e.hasMouse) {
            mine.hasMouse = true;
            mine.mouse = e.mouse;
        }
        mine.buttonsDown.insert(mine.buttonsDown.end(), e.buttonsDown.begin(), e.buttonsDown.end());
        mine.buttonsUp.insert(mine.buttonsUp.end(), e.buttonsUp.begin(), e.buttonsUp.end());
        mine.scroll = mine.scroll + e.scroll;
        mine.typed += e.typed;
    }
    return true;
}

void ScriptedInput::SetTouches(int frame, std::vector<Touch> touches)
{
    auto& e = events[frame];
    e.hasTouches = true;
    e.touches = std::move(touches);
}
void ScriptedInput::MoveMouse(int frame, Vector2 position)
{
    auto& e = events[frame];
    // The flag tells a frame that moves the mouse from one that doesn't; without it Poll would
    // apply the default position of every queued frame.
    e.hasMouse = true;
    e.mouse = position;
}
void ScriptedInput::PressMouseButton(int frame, int button)
{
    events[frame].buttonsDown.push_back(button);
}
void ScriptedInput::ReleaseMouseButton(int frame, int button)
{
    events[frame].buttonsUp.push_back(button);
}
void ScriptedInput::Scroll(int frame, Vector2 delta) { events[frame].scroll += delta; }
void ScriptedInput::TypeText(int frame, std::string text) { events[frame].typed += text; }

// Keys, buttons and the mouse position carry over from the last poll, while touches, scrolling and
// typed text start empty. Only events above lastPolled are replayed, so one queued for a frame at
// or below it has no effect.
void ScriptedInput::Poll(int frame, InputSnapshot& snapshot)
{
    snapshot.touches.clear();
    snapshot.mouseScrollDelta = {};
    snapshot.inputString.clear();
    // Apply every frame's changes up to this one, in frame order (frames may be skipped).
    for (auto it = events.upper_bound(lastPolled); it != events.end() && it->first <= frame; ++it) {
        const FrameEvents& e = it->second;
        // Releases go before presses, so a key with both in one frame ends up held, whatever order
        // they were queued in. If it was held before, GetKeyDown stays false, as the two frames
        // look the same.
        for (KeyCode k : e.released)
            snapshot.keysHeld.erase(k);
        for (KeyCode k : e.pressed)
            snapshot.keysHeld.insert(k);
        // The queueing methods accept any number, so the array bounds are checked here.
        for (int b : e.buttonsUp)
            if (b >= 0 && b < 3)
                snapshot.mouseButtons[b] = false;
        for (int b : e.buttonsDown)
            if (b >= 0 && b < 3)
                snapshot.mouseButtons[b] = true;
        if (e.hasMouse)
            snapshot.mousePosition = e.mouse;
        // Momentary input counts only for the exact frame asked for. Polling 2 and then 4 applies
        // a mouse move queued for 3 but drops scrolling queued for 3.
        if (it->first == frame) {
            if (e.hasTouches)
                snapshot.touches = e.touches;
            snapshot.mouseScrollDelta = e.scroll;
            snapshot.inputString = e.typed;
        }
    }
    // A poll for a lower frame does not move the mark back, so events are not replayed.
    lastPolled = std::max(lastPolled, frame);
}

// ------------------------------------------------------------------------------------- Input

bool Input::GetKey(KeyCode key) { return Held(State(), key); }
bool Input::GetKeyDown(KeyCode key)
{
    const auto& s = State();
    return Held(s, key) && !HeldBefore(s, key);
}
bool Input::GetKeyUp(KeyCode key)
{
    const auto& s = State();
    return !Held(s, key) && HeldBefore(s, key);
}

bool Input::anyKey()
{
    const auto& s = State();
    return !s.now.keysHeld.empty() || s.now.mouseButtons[0] || s.now.mouseButtons[1] ||
           s.now.mouseButtons[2];
}

bool Input::anyKeyDown()
{
    const auto& s = State();
    for (KeyCode k : s.now.keysHeld)
        if (!s.previousKeys.count(k))
            return true;
    for (int b = 0; b < 3; ++b)
        if (s.now.mouseButtons[b] && !s.previousButtons[b])
            return true;
    return false;
}

int Input::touchCount() { return static_cast<int>(State().now.touches.size()); }

Touch Input::GetTouch(int index)
{
    const auto& t = State().now.touches;
    // The negative test must come first, since the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= t.size())
        throw game::HostError("Input.GetTouch: index " + std::to_string(index) +
                              " out of range (touchCount " + std::to_string(t.size()) + ")");
    return t[static_cast<std::size_t>(index)];
}

// Refers to the live snapshot, so the contents change with the next Update; copy the list to keep
// it.
const std::vector<Touch>& Input::touches() { return State().now.touches; }
bool Input::touchSupported() { return true; }
Vector2 Input::mousePosition() { return State().now.mousePosition; }
Vector2 Input::mouseScrollDelta() { return State().now.mouseScrollDelta; }
const std::string& Input::inputString() { return State().now.inputString; }

bool Input::GetMouseButton(int button)
{
    // The range is tested before the array is read, so any number may be passed.
    return button >= 0 && button < 3 && State().now.mouseButtons[button];
}
bool Input::GetMouseButtonDown(int button)
{
    const auto& s = State();
    return button >= 0 && button < 3 && s.now.mouseButtons[button] && !s.previousButtons[button];
}
bool Input::GetMouseButtonUp(int button)
{
    const auto& s = State();
    return button >= 0 && button < 3 && !s.now.mouseButtons[button] && s.previousButtons[button];
}

void Input::SetBackend(std::shared_ptr<InputBackend> backend)
{
    // The current snapshot stays, so keys held under the old backend remain held until the new one
    // changes them or Reset is called.
    State().backend = std::move(backend);
}

void Input::Update(int frame)
{
    auto& s = State();
    // Must precede Poll, which edits the current state in place; copying afterwards would make
    // both frames equal and no key would ever go down or up.
    s.previousKeys = s.now.keysHeld;
    std::copy(std::begin(s.now.mouseButtons), std::end(s.now.mouseButtons), s.previousButtons);
    if (s.backend)
        s.backend->Poll(frame, s.now);
}

void Input::Reset()
{
    // Assigning a fresh state lets go of the backend and clears both frames, so a key held before
    // does not count as going up afterwards.
    State() = InputState();
}

} // namespace stage
