#pragma once
// Delayed callbacks in real time, keyed per scene object, and callbacks run when an object is
// destroyed.
//
// `Invoker` is a component added on demand to the object it serves; all operations are static
// and take that object. A later `BeginInvoke` with the same key replaces the pending one
// (debouncing); calls without a key are never replaced and are cancelled only all together.
// Due calls run from the component's Update, last added first; a callback that schedules a new
// call on the same object never sees it run in the same frame, and a callback may cancel other
// pending calls safely (each pending call is looked at once per frame). Real time is used, so a
// stopped time scale does not delay them. With nothing pending the component disables itself.
// Main thread only.
#include "stage/behaviour.h"
#include "stage/scenode.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

using InvokerCallback = std::function<void()>;

struct InvokerElement {
    std::optional<std::string> key; // none: never replaced
    float time = 0;                 // real time after which it runs
    InvokerCallback callback;
    std::uint64_t serial = 0;       // identity during the per-frame walk
};

class Invoker : public stage::GameBehaviour {
    STAGE_COMPONENT(Invoker, stage::GameBehaviour)
public:
    // Gets or adds the object's Invoker; with a key, drops the first pending call of that key;
    // appends a call due `time` seconds of real time from now; enables the component.
    // Nothing happens for a destroyed object or an empty callback.
    static void BeginInvoke(stage::Scenode* object, const std::optional<std::string>& key,
                            float time, InvokerCallback callback);
    // With key none, cancels every pending call; otherwise the first one with that key.
    static void EndInvoke(stage::Scenode* object, const std::optional<std::string>& key);
    // With key none: whether any call is pending; otherwise whether one with that key is.
    static bool IsInvoking(stage::Scenode* object, const std::optional<std::string>& key);
    // Gets or adds the object's Invoker and appends a callback run when the object is destroyed.
    static void AddDestroyInvoke(stage::Scenode* object, InvokerCallback callback);

    void Update() override;
    void OnDestroy() override;

    // Pending calls, in insertion order.
    const std::vector<InvokerElement>& elements() const { return pending; }

protected:
    void OnDetaching() override;

private:
    static Invoker* Get(stage::Scenode* object, bool create);
    void RunDestroyCallbacks();

    std::vector<InvokerElement> pending;
    std::optional<std::vector<InvokerCallback>> destroyCallback; // created on first use
    std::uint64_t nextSerial = 0;
};

} // namespace game
