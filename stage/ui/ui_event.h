#pragma once
// Events of UI controls: an ordered list of listeners raised together. A listener that throws is
// logged and the others still run. Raising while listeners are added or removed calls the list
// as it was when raised. Main thread only.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "stage/engine_log.h"
#include "stage/object.h"
#include "util/math.h"

namespace stage {

template <typename... A>
class UIEventOf : public Object {
public:
    using Listener = std::function<void(A...)>;
    void AddListener(Listener listener)
    {
        if (listener)
            listeners.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return static_cast<int>(listeners.size()); }
    void Invoke(A... args) const
    {
        std::vector<Listener> snapshot = listeners;
        for (const Listener& l : snapshot) {
            try {
                l(args...);
            } catch (const std::exception& e) {
                EngineLog::LogError(std::string("UI event listener failed: ") + e.what());
            } catch (...) {
                EngineLog::LogError("UI event listener failed: unknown exception");
            }
        }
    }

private:
    std::vector<Listener> listeners;
};

class UIEvent final : public UIEventOf<> {
    STAGE_OBJECT(UIEvent, Object)
};
class BoolEvent final : public UIEventOf<bool> {
    STAGE_OBJECT(BoolEvent, Object)
};
class FloatEvent final : public UIEventOf<float> {
    STAGE_OBJECT(FloatEvent, Object)
};
class IntEvent final : public UIEventOf<int> {
    STAGE_OBJECT(IntEvent, Object)
};
class Vector2Event final : public UIEventOf<Vector2> {
    STAGE_OBJECT(Vector2Event, Object)
};
class StringEvent final : public UIEventOf<std::string> {
    STAGE_OBJECT(StringEvent, Object)
};

} // namespace stage
