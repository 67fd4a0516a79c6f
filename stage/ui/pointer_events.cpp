#include "stage/ui/pointer_events.h"

#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/time.h"

#include <algorithm>

namespace stage {

// The event system runs on the main thread only (inside the frame, from Input's state).

namespace ExecuteEvents::detail {

void ReportHandlerFailure(const Scenode* target, const char* what)
{
    std::string name = IsNone(target) ? std::string("(destroyed object)") : target->name();
    EngineLog::LogException("A pointer event handler on " + name + " failed: " + what);
}

} // namespace ExecuteEvents::detail

namespace {

constexpr float DOUBLE_CLICK_SECONDS = 0.3f;

using Data = std::shared_ptr<PointerEventData>;

// Topmost first: higher sorting layer, then higher sorting order, then drawn later within the
// canvas, then nearer.
bool Topmost(const RaycastResult& a, const RaycastResult& b)
{
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth)
        return a.depth > b.depth;
    return a.distance < b.distance;
}

Scenode* FindCommonRoot(Scenode* a, Scenode* b)
{
    for (Scenode* x = a; x != nullptr; x = x->parent())
        for (Scenode* y = b; y != nullptr; y = y->parent())
            if (x == y)
                return x;
    return nullptr;
}

template <class H>
void Send(const Ref<Scenode>& target, PointerEventData& data, void (H::*fn)(PointerEventData&))
{
    if (target) {
        Ref<Scenode> keep = target;
        ExecuteEvents::Execute<H>(keep.Get(), data, fn);
    }
}

// The handler object for H at or above `target`, held.
template <class H>
Ref<Scenode> HandlerOf(const Ref<Scenode>& target)
{
    return Ref<Scenode>(target ? ExecuteEvents::GetEventHandler<H>(target.Get()) : nullptr);
}

} // namespace

struct EventSystem::Impl {
    std::map<int, Raycaster> raycasters;
    std::map<int, ChangeToken> tokens;  // of the raycasters that have one
    int nextRaycasterId = 1;
    // The raycasters' tokens when the mouse's hits were last found (valid: all were known).
    std::vector<std::pair<int, std::uint64_t>> mouseTokens;
    bool mouseTokensValid = false;

    // Every raycaster's token, by id; false when one has none or cannot tell.
    bool Tokens(std::vector<std::pair<int, std::uint64_t>>& out) const
    {
        out.clear();
        for (const auto& [id, r] : raycasters) {
            const auto t = tokens.find(id);
            if (t == tokens.end() || !t->second)
                return false;
            std::uint64_t value = 0;
            try {
                value = t->second();
            } catch (...) {
                return false;
            }
            if (value == 0)
                return false;
            out.emplace_back(id, value);
        }
        return true;
    }
    std::map<int, Data> pointers; // by pointer id
    Ref<Scenode> selected;
    bool processing = false;
    std::vector<RaycastResult> scratch;

    Data GetPointer(int id, bool& created)
    {
        auto it = pointers.find(id);
        created = it == pointers.end();
        if (created) {
            auto data = std::make_shared<PointerEventData>();
            data->pointerId = id;
            it = pointers.emplace(id, data).first;
        }
        return it->second;
    }
};

EventSystem::EventSystem() : impl(std::make_shared<Impl>()) {}

EventSystem& EventSystem::current()
{
    static EventSystem* system = new EventSystem(); // lives for the process
    return *system;
}

int EventSystem::AddRaycaster(Raycaster raycaster, ChangeToken token)
{
    int id = impl->nextRaycasterId++;
    impl->raycasters.emplace(id, std::move(raycaster));
    if (token)
        impl->tokens.emplace(id, std::move(token));
    return id;
}

void EventSystem::RemoveRaycaster(int id)
{
    impl->raycasters.erase(id);
    impl->tokens.erase(id);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results)
{
    results.clear();
    // A raycaster may add or remove raycasters: call a copy.
    std::vector<Raycaster> all;
    all.reserve(impl->raycasters.size());
    for (auto& [id, r] : impl->raycasters)
        all.push_back(r);
    std::vector<RaycastResult> one;
    for (Raycaster& r : all) {
        one.clear();
        try {
            r(data, one);
        } catch (const std::exception& e) {
            EngineLog::LogException(std::string("A raycaster failed: ") + e.what());
            continue;
        } catch (...) {
            EngineLog::LogException("A raycaster failed");
            continue;
        }
        for (RaycastResult& hit : one)
            if (hit.isValid())
                results.push_back(std::move(hit));
    }
    std::stable_sort(results.begin(), results.end(), Topmost);
}

namespace {

// One pointer's frame: the pieces of dispatch shared by touches and mouse buttons.
class Dispatch {
public:
    Dispatch(EventSystem& system, int threshold) : system(system), threshold(threshold) {}

    void Raycast(PointerEventData& data, std::vector<RaycastResult>& scratch)
    {
        system.RaycastAll(data, scratch);
        data.pointerCurrentRaycast = scratch.empty() ? RaycastResult{} : scratch.front();
        data.enterEventCamera = data.pointerCurrentRaycast.camera;
    }

    // Exits the objects the pointer left and enters the ones it came over, below their common
    // ancestor only.
    void ExitAndEnter(PointerEventData& data, const Ref<Scenode>& newEnter)
    {
        if (!newEnter || !data.pointerEnter) {
            std::vector<Ref<Scenode>> left;
            left.swap(data.hovered);
            for (Ref<Scenode>& h : left)
                Send<IPointerExitHandler>(h, data, &IPointerExitHandler::OnPointerExit);
            if (!newEnter) {
                data.pointerEnter = nullptr;
                return;
            }
        }
        if (data.pointerEnter == newEnter)
            return;
        Scenode* root = data.pointerEnter ? FindCommonRoot(data.pointerEnter.Get(), newEnter.Get()) : nullptr;
        if (data.pointerEnter) {
            for (Ref<Scenode> t(data.pointerEnter.Get()); t && t.Get() != root; t = Ref<Scenode>(t->parent())) {
                Send<IPointerExitHandler>(t, data, &IPointerExitHandler::OnPointerExit);
                auto& h = data.hovered;
                h.erase(std::remove(h.begin(), h.end(), t), h.end());
            }
        }
        data.pointerEnter = newEnter;
        for (Ref<Scenode> t = newEnter; t && t.Get() != root; t = Ref<Scenode>(t->parent())) {
            Send<IPointerEnterHandler>(t, data, &IPointerEnterHandler::OnPointerEnter);
            data.hovered.push_back(t);
        }
    }

    void Press(PointerEventData& data)
    {
        Ref<Scenode> over = data.pointerCurrentRaycast.gameObject;
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        data.pressEventCamera = data.pointerCurrentRaycast.camera;
        data.used = false;

        // A press that lands outside the selected object (and its children) deselects it; a
        // control pressed selects itself again in its handler.
        if (Scenode* selected = system.currentSelectedGameObject()) {
            bool inside = false;
            for (Scenode* n = over ? over.Get() : nullptr; !IsNone(n) && !inside; n = n->parent())
                inside = n == selected;
            if (!inside)
                system.SetSelectedGameObject(nullptr);
        }

        Ref<Scenode> pressed = HandlerOf<IPointerDownHandler>(over);
        if (pressed)
            Send<IPointerDownHandler>(pressed, data, &IPointerDownHandler::OnPointerDown);
        else
            pressed = HandlerOf<IPointerClickHandler>(over);
        float now = Time::unscaledTime();
        if (pressed && pressed == data.lastPress && now - data.clickTime < DOUBLE_CLICK_SECONDS)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = pressed;
        data.rawPointerPress = over;
        data.pointerDrag = HandlerOf<IDragHandler>(over);
        if (data.pointerDrag)
            Send<IInitializePotentialDragHandler>(data.pointerDrag, data,
                                                  &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }

    // Begins a drag once the pointer moved past the threshold from its press, then sends drag
    // events while it moves. A press that became a drag no longer clicks.
    void Drag(PointerEventData& data, bool pressed)
    {
        if (!pressed)
            return;
        if (!data.dragging && data.IsPointerMoving()) {
            float dx = data.position.x - data.pressPosition.x, dy = data.position.y - data.pressPosition.y;
            float limit = static_cast<float>(threshold);
            if (!data.useDragThreshold || dx * dx + dy * dy >= limit * limit) {
                data.dragging = true;
                data.eligibleForClick = false;
                if (data.pointerDrag)
                    Send<IBeginDragHandler>(data.pointerDrag, data, &IBeginDragHandler::OnBeginDrag);
                // Another object took the drag: the press ends for the one that had it.
                if (data.pointerDrag && data.pointerPress && data.pointerPress != data.pointerDrag) {
                    Ref<Scenode> press = data.pointerPress;
                    Send<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
                    data.pointerPress = nullptr;
                    data.rawPointerPress = nullptr;
                }
                return; // the first drag event comes with the next movement
            }
        }
        if (data.dragging && data.IsPointerMoving() && data.pointerDrag)
            Send<IDragHandler>(data.pointerDrag, data, &IDragHandler::OnDrag);
    }

    void Release(PointerEventData& data)
    {
        Ref<Scenode> over = data.pointerCurrentRaycast.gameObject;
        Ref<Scenode> press = data.pointerPress;
        Send<IPointerUpHandler>(press, data, &IPointerUpHandler::OnPointerUp);
        Ref<Scenode> clickHandler = HandlerOf<IPointerClickHandler>(over);
        if (press && press == clickHandler && data.eligibleForClick)
            Send<IPointerClickHandler>(press, data, &IPointerClickHandler::OnPointerClick);
        else if (data.pointerDrag && data.dragging) {
            Ref<Scenode> drop = HandlerOf<IDropHandler>(over);
            Send<IDropHandler>(drop, data, &IDropHandler::OnDrop);
        }
        data.eligibleForClick = false;
        data.lastPress = press;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        if (data.pointerDrag && data.dragging)
            Send<IEndDragHandler>(data.pointerDrag, data, &IEndDragHandler::OnEndDrag);
        data.dragging = false;
        data.pointerDrag = nullptr;
    }

private:
    EventSystem& system;
    int threshold;
};

} // namespace

void EventSystem::Process()
{
    if (impl->processing)
        return; // a handler that asks for another pass inside this one gets none
    std::shared_ptr<Impl> keep = impl; // survives a Reset from inside a handler
    keep->processing = true;
    Dispatch dispatch(*this, pixelDragThreshold);
    std::vector<RaycastResult>& scratch = keep->scratch;

    const std::vector<Touch>& touches = Input::touches();
    if (!touches.empty()) {
        keep->mouseTokensValid = false;
        std::vector<Touch> frame = touches; // handlers cannot change Input, but stay safe
        for (const Touch& touch : frame) {
            bool created = false;
            Data data = keep->GetPointer(touch.fingerId, created);
            bool began = touch.phase == TouchPhase::Began || created;
            bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
            data->delta = began ? Vector2{} : Vector2{touch.position.x - data->position.x, touch.position.y - data->position.y};
            data->position = touch.position;
            data->button = InputButton::Left;
            data->scrollDelta = {};
            dispatch.Raycast(*data, scratch);
            if (began) {
                // A finger enters what it touches as it comes down.
                dispatch.ExitAndEnter(*data, data->pointerCurrentRaycast.gameObject);
                dispatch.Press(*data);
            }
            if (ended) {
                dispatch.Release(*data);
                dispatch.ExitAndEnter(*data, nullptr);
                keep->pointers.erase(touch.fingerId);
            } else {
                if (!began)
                    dispatch.ExitAndEnter(*data, data->pointerCurrentRaycast.gameObject);
                dispatch.Drag(*data, true);
            }
        }
        // Fingers that vanished without an end phase are released.
        for (auto it = keep->pointers.begin(); it != keep->pointers.end();) {
            int id = it->first;
            bool present = id >= 0 && std::any_of(frame.begin(), frame.end(), [&](const Touch& t) { return t.fingerId == id; });
            if (id < 0 || present) {
                ++it;
                continue;
            }
            Data data = it->second;
            it = keep->pointers.erase(it);
            dispatch.Release(*data);
            dispatch.ExitAndEnter(*data, nullptr);
        }
    } else {
        // Fingers still known from an earlier frame ended without notice.
        for (auto it = keep->pointers.begin(); it != keep->pointers.end();) {
            if (it->first < 0) {
                ++it;
                continue;
            }
            Data data = it->second;
            it = keep->pointers.erase(it);
            dispatch.Release(*data);
            dispatch.ExitAndEnter(*data, nullptr);
        }
        // The mouse: the left button's record also carries enter/exit and scrolling; all three
        // share one raycast.
        Vector2 mouse = Input::mousePosition();
        bool created = false;
        Data left = keep->GetPointer(-1, created);
        left->delta = created ? Vector2{} : Vector2{mouse.x - left->position.x, mouse.y - left->position.y};
        const bool moved = created || mouse.x != left->position.x || mouse.y != left->position.y;
        left->position = mouse;
        left->button = InputButton::Left;
        // A mouse at rest over unchanged targets keeps its hits: nothing could enter or exit.
        bool anyButton = false;
        for (int b = 0; b < 3; ++b)
            anyButton = anyButton || Input::GetMouseButton(b) || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
        const Vector2 wheel = Input::mouseScrollDelta();
        std::vector<std::pair<int, std::uint64_t>> tokens;
        const bool known = keep->Tokens(tokens);
        const bool still = !moved && !anyButton && wheel.x == 0.0f && wheel.y == 0.0f;
        if (!(still && known && keep->mouseTokensValid && tokens == keep->mouseTokens))
            dispatch.Raycast(*left, scratch);
        keep->mouseTokens = std::move(tokens);
        keep->mouseTokensValid = known;
        const InputButton buttons[3] = {InputButton::Left, InputButton::Right, InputButton::Middle};
        for (int b = 0; b < 3; ++b) {
            Data data = left;
            if (b > 0) {
                bool made = false;
                data = keep->GetPointer(-1 - b, made);
                data->delta = left->delta;
                data->position = left->position;
                data->button = buttons[b];
                data->pointerCurrentRaycast = left->pointerCurrentRaycast;
                data->enterEventCamera = left->enterEventCamera;
            }
            // The pointer arrives over an object before it presses or releases there.
            if (b == 0)
                dispatch.ExitAndEnter(*data, data->pointerCurrentRaycast.gameObject);
            if (Input::GetMouseButtonDown(b))
                dispatch.Press(*data);
            if (Input::GetMouseButtonUp(b))
                dispatch.Release(*data);
            dispatch.Drag(*data, Input::GetMouseButton(b));
        }
        Vector2 scroll = Input::mouseScrollDelta();
        left->scrollDelta = scroll;
        if (scroll.x != 0.0f || scroll.y != 0.0f) {
            Ref<Scenode> target = HandlerOf<IScrollHandler>(left->pointerCurrentRaycast.gameObject);
            Send<IScrollHandler>(target, *left, &IScrollHandler::OnScroll);
        }
    }

    // Submit goes to the selected object when Return or keypad Enter goes down.
    if (keep->selected && (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter))) {
        PointerEventData submit;
        Ref<Scenode> target = keep->selected;
        Send<ISubmitHandler>(target, submit, &ISubmitHandler::OnSubmit);
    }
    keep->processing = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    auto it = impl->pointers.find(pointerId);
    return it != impl->pointers.end() && static_cast<bool>(it->second->pointerEnter);
}

Scenode* EventSystem::currentSelectedGameObject() const
{
    return impl->selected ? impl->selected.Get() : nullptr;
}

void EventSystem::SetSelectedGameObject(Scenode* selected)
{
    impl->selected = Ref<Scenode>(selected);
}

void EventSystem::Reset()
{
    if (!impl->processing) {
        impl->pointers.clear();
        impl->selected = nullptr;
        impl->mouseTokensValid = false;
        return;
    }
    // Called from a handler: the pass in progress finishes over the old records (which it
    // holds), and the next frame starts from fresh ones.
    auto fresh = std::make_shared<Impl>();
    fresh->raycasters = impl->raycasters;
    fresh->tokens = impl->tokens;
    fresh->nextRaycasterId = impl->nextRaycasterId;
    impl = fresh;
}

} // namespace stage
