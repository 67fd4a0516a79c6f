#pragma once
// Calling script callbacks from pointer handlers: a callback that fails is logged and the
// dispatch goes on (nothing throws out of a handler into the event system).
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "diagnostics/log.h"
#include "stage/object.h"

namespace game {

// Calls `callback` (when set) with `args`; a failure is logged with `what` and `context`.
template <typename... F, typename... A>
void CallListener(const std::function<void(F...)>& callback, const char* what, const stage::Object* context, A&&... args)
{
    if (!callback)
        return;
    try {
        callback(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        Log::logError(std::string(what) + " failed: " + e.what(), context);
    } catch (...) {
        Log::logError(std::string(what) + " failed: unknown exception", context);
    }
}

} // namespace game
