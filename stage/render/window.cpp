/*
 * Shows finished frames in an SDL window and turns that window's events into input that is polled
 * once per frame. PumpEvents drains SDL's queue into WindowInput, which gathers the changes until
 * Poll copies them to a snapshot and clears the per-frame parts, so a frame sees just the events
 * pumped before its poll. Present also records the size of the frame, and later pointer positions
 * are converted with that size. Once a close event has set isClosed, presenting, taking
 * screenshots and pumping all return false.
 */
#include "stage/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "stage/engine_log.h"

namespace stage {

// ---- live input ----------------------------------------------------------------------------

void WindowInput::KeyChanged(KeyCode key, bool down)
{
    // Every unmapped key arrives as None; storing it would make unrelated keys share one held
    // entry.
    if (key == KeyCode::None)
        return;
    if (down)
        keys.insert(key);
    else
        keys.erase(key);
}

void WindowInput::MouseMoved(Vector2 position) { mouse = position; }

void WindowInput::MouseButtonChanged(int button, bool down)
{
    // PumpEvents passes -1 for buttons it does not map, and this range check drops them before
    // they index the array.
    if (button >= 0 && button < 3)
        buttons[button] = down;
}

// Wheel steps add up between polls, so steps of 1 and 2 are reported as 3; Poll then resets the
// sum.
void WindowInput::Scrolled(Vector2 delta) { scroll = scroll + delta; }

// Skips lifted fingers that still wait to be reported, so an id can be used again before the next
// poll. The pointer goes into the vector and is valid only until an entry is added or erased. A
// null result makes moves and lifts of unknown fingers do nothing.
WindowInput::Finger* WindowInput::FindFinger(int fingerId)
{
    for (Finger& f : fingers)
        if (f.fingerId == fingerId && !f.ended)
            return &f;
    return nullptr;
}

void WindowInput::FingerDown(int fingerId, Vector2 position)
{
    if (Finger* f = FindFinger(fingerId)) {  // a repeated down without an up: treat as a move
        f->position = position;
        return;
    }
    Finger f;
    f.fingerId = fingerId;
    // Both positions start equal, so the first delta covers only movement after the touch: down at
    // x = 10 and moved to 15 before the poll gives Began with a delta of 5.
    f.position = f.lastPolledPosition = position;
    fingers.push_back(f);
}

void WindowInput::FingerMoved(int fingerId, Vector2 position)
{
    if (Finger* f = FindFinger(fingerId))
        f->position = position;
}

void WindowInput::FingerUp(int fingerId, Vector2 position)
{
    if (Finger* f = FindFinger(fingerId)) {
        f->position = position;
        // The finger is only marked here; erasing it now would lose its Ended phase, so Poll
        // removes it after reporting that.
        f->ended = true;
    }
}

// Reading uses up state: keys, buttons and the mouse position persist, but scroll and typed text
// are emptied and touch phases move on. A second call in the same frame would therefore see no
// scroll and later phases.
void WindowInput::Poll(int /*frame*/, InputSnapshot& snapshot)
{
    snapshot.keysHeld = keys;
    for (int i = 0; i < 3; ++i)
        snapshot.mouseButtons[i] = buttons[i];
    snapshot.mousePosition = mouse;
    snapshot.mouseScrollDelta = scroll;
    scroll = {};
    snapshot.inputString = std::move(typed);
    // A moved-from string has an unspecified value, so it is cleared to start the next frame's
    // text empty.
    typed.clear();

    snapshot.touches.clear();
    for (Finger& f : fingers) {
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        // Several moves between two polls merge into one delta from the last polled position.
        t.deltaPosition = f.position - f.lastPolledPosition;
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.ended)
            t.phase = TouchPhase::Ended;
        else if (t.deltaPosition.sqrMagnitude() > 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        // A finger that went down and up between two polls is reported as began this frame
        // and ended the next, so no tap is lost.
        f.reportedEnd = t.phase == TouchPhase::Ended;
        f.began = false;
        f.lastPolledPosition = f.position;
        snapshot.touches.push_back(t);
    }
    // Tests reportedEnd and not ended, because a finger that began and ended since the last poll
    // has so far been reported only as Began and must stay for one more poll. Erasing after the
    // loop keeps the iteration valid.
    std::erase_if(fingers, [](const Finger& f) { return f.reportedEnd; });
}

// ---- window ------------------------------------------------------------------------------

struct Window::Handles {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Created by the first Present and replaced when the frame size changes; the two sizes below
    // describe it.
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;

    ~Handles()
    {
        // Destroyed in reverse order of creation: destroying a renderer also frees its textures,
        // so the texture has to go first. The null checks let a partly opened window clean up too.
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        // The video subsystem stays up for the rest of the process: quitting it unloads the
        // window system's libraries, and a later window would load them all again.
    }
};

// Defined here because the unique_ptr to Handles needs the complete type to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(int width, int height, std::string title)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        EngineLog::LogWarning("window: size " + std::to_string(width) + " x " +
                              std::to_string(height) + " refused; running headless");
        return nullptr;
    }
    // Without a display server SDL would try console video drivers; a desktop host runs
    // headless there instead.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An explicit SDL_VIDEODRIVER skips this check, so a driver that needs no display can still be
    // chosen. Only presence counts: a variable set to an empty string passes.
    if (!driver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        EngineLog::LogWarning("window: no display (DISPLAY is not set); running headless");
        return nullptr;
    }
    // Since the subsystem is left running when a window is destroyed, a later Open finds it
    // initialised and skips this step.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        EngineLog::LogWarning(std::string("window: no display (") + SDL_GetError() +
                              "); running headless");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Window> w(new Window());
    w->sdl = std::make_unique<Handles>();
    w->sdl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, SDL_WINDOW_RESIZABLE);
    // Not tried without a window, so SDL_GetError below still tells why the window failed. On
    // either failure the unique_ptr releases whatever was created.
    if (w->sdl->window)
        w->sdl->renderer = SDL_CreateRenderer(w->sdl->window, -1, 0);
    if (!w->sdl->window || !w->sdl->renderer) {
        EngineLog::LogWarning(std::string("window: cannot open (") + SDL_GetError() +
                              "); running headless");
        return nullptr;
    }
    // Until the first Present, pointer positions are converted as if the frame had the requested
    // window size.
    w->frameWidth = width;
    w->frameHeight = height;
    return w;
}

bool Window::Present(const std::uint8_t* rgba, int width, int height, int strideBytes)
{
    // Rows may be padded but not shorter than their pixels: a frame 64 wide needs a stride of at
    // least 256 bytes.
    if (isClosed || !rgba || width <= 0 || height <= 0 || strideBytes < width * 4)
        return false;
    Handles& h = *sdl;
    // The texture is kept while the frame size stays the same. If creating a new one fails, the
    // null pointer makes the next call try again.
    if (!h.texture || h.textureWidth != width || h.textureHeight != height) {
        if (h.texture)
            SDL_DestroyTexture(h.texture);
        // RGBA32 names the byte order in memory on every host.
        h.texture = SDL_CreateTexture(h.renderer, SDL_PIXELFORMAT_RGBA32,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!h.texture) {
            EngineLog::LogWarning(std::string("window: cannot make a frame texture: ") + SDL_GetError());
            return false;
        }
        h.textureWidth = width;
        h.textureHeight = height;
    }
    // From here on, input is converted to this frame's pixels.
    frameWidth = width;
    frameHeight = height;
    if (SDL_UpdateTexture(h.texture, nullptr, rgba, strideBytes) != 0)
        return false;
    SDL_SetRenderDrawColor(h.renderer, 0, 0, 0, 255);
    SDL_RenderClear(h.renderer);
    // With no source or target rectangle the whole frame is stretched over the whole window, so
    // its proportions change if the window's differ.
    SDL_RenderCopy(h.renderer, h.texture, nullptr, nullptr);
    SDL_RenderPresent(h.renderer);
    return true;
}

bool Window::Screenshot(std::vector<std::uint8_t>& rgba, int& width, int& height) const
{
    // The size comes from the renderer's output, which can differ from the last frame's because
    // the window is resizable.
    if (isClosed || SDL_GetRendererOutputSize(sdl->renderer, &width, &height) != 0 || width <= 0 ||
        height <= 0)
        return false;
    // Widened before multiplying, so the byte count is not computed in int.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return SDL_RenderReadPixels(sdl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                width * 4) == 0;
}

// Goes through fractions of the window, as window and frame sizes can differ. With a 128 x 64
// window showing a 64 x 32 frame, (32, 16) becomes (0.25, 0.25) and then (16, 24). A window
// without area gives (0, 0) instead of a division by zero.
Vector2 Window::ToFramePixels(float windowX, float windowY) const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl->window, &ww, &wh);
    if (ww <= 0 || wh <= 0)
        return {};
    return NormalizedToFramePixels(windowX / static_cast<float>(ww), windowY / static_cast<float>(wh));
}

Vector2 Window::NormalizedToFramePixels(float x, float y) const
{
    // Positions outside the window stick to its edge. Both ends are included, so the right edge
    // gives frameWidth itself, one past the last pixel column.
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    return {x * static_cast<float>(frameWidth), (1.0f - y) * static_cast<float>(frameHeight)};
}

bool Window::PumpEvents()
{
    if (isClosed)
        return false;
    WindowInput& in = *liveInput;
    SDL_Event e;
    // A close event does not stop the loop: the events queued behind it are still handled, and the
    // result is given at the end.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            isClosed = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                isClosed = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats change nothing about a held key and are skipped here, but not in the text
            // branch below, so holding Backspace keeps adding "\b".
            if (!e.key.repeat)
                in.KeyChanged(KeyCodeFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            // SDL sends no text event for these keys, so their characters are added by hand.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE)
                in.Typed("\b");
            else if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                in.Typed("\n");
            break;
        case SDL_TEXTINPUT:
            in.Typed(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL can also send mouse events made up from touches; taking them would let a finger
            // move the mouse as well.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                in.MouseMoved(ToFramePixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break;  // touches arrive as finger events too
            // The position is taken from the click itself, so it is right even if no motion event
            // came before it.
            in.MouseMoved(ToFramePixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            // Middle and right trade places: SDL counts left, middle, right, while the indices
            // here are 0 left, 1 right, 2 middle. Other buttons become -1, which
            // MouseButtonChanged ignores.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0
                         : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            in.MouseButtonChanged(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            in.Scrolled({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, so the division by the window
            // size is not needed.
            in.FingerDown(static_cast<int>(e.tfinger.fingerId), NormalizedToFramePixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            in.FingerMoved(static_cast<int>(e.tfinger.fingerId), NormalizedToFramePixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            in.FingerUp(static_cast<int>(e.tfinger.fingerId), NormalizedToFramePixels(e.tfinger.x, e.tfinger.y));
            break;
        default:
            break;
        }
    }
    return !isClosed;
}

KeyCode KeyCodeFromSdl(int sym)
{
    // Printable keys share their ASCII code with ours.
    if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9))
        return static_cast<KeyCode>(sym);
    // Works by offset and so needs F1 to F12 to be consecutive in both enumerations: F3 is F1 + 2.
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sym - SDLK_KP_1));
    switch (sym) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_CLEAR: return KeyCode::Clear;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_PAUSE: return KeyCode::Pause;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    // SDL places keypad 0 after keypad 9, outside the range handled above, so it has its own case.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_MENU: return KeyCode::Menu;
    // KeyChanged drops None, so an unmapped key has no effect on the held keys.
    default: return KeyCode::None;
    }
}

} // namespace stage
