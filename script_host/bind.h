#pragma once
// Stack-level operations on bound objects: push a host object, fetch the host object at a stack
// index or behind `this`, and the generic reader of any script value.
#include <cstddef>

#include "rix/rix.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bind_script_error.h"
#include "script_host/bind_value.h"

namespace game {

class Bind {
public:
    // Pushes the script object of a host object. With a type name, an existing script object is
    // reused; otherwise (or when there is none) a new one is made and bound. None, and an engine
    // object destroyed on the engine side, push null.
    static void PushCsObject(rix_state* ctx, const HostObject& csObject, const char* typeName);

    // The host object bound to the value at `index`, or nullptr.
    static const HostObject* RequireCsObject(rix_state* ctx, int index)
    {
        return BindObjectsMgr::GetCsObject(getptr(ctx, index));
    }

    // The host object behind `this` of the current host-function call, or nullptr.
    static const HostObject* RequireThis(rix_state* ctx)
    {
        pushself(ctx);
        void* ptr = getptr(ctx, -1);
        pop(ctx);
        return BindObjectsMgr::GetCsObject(ptr);
    }

    // The same for the wrapper stubs: `this` stays pushed on top (a host function's frame is
    // dropped when it returns, and its result, if any, is pushed above).
    static const HostObject* PeekThis(rix_state* ctx)
    {
        pushself(ctx);
        return BindObjectsMgr::GetCsObject(getptr(ctx, -1));
    }

    // Generic reading: boolean, number (double), string, array (element by element), bound host
    // object; a function, an unbound object and every other kind read as none.
    // Arrays nested deeper than `maxArrayDepth` (a cycle, for one) or holding more than
    // `maxArrayElements` elements in all raise a RangeError instead of being read.
    static VarValue GetVarObject(rix_state* ctx, int index);

    // Bounds on array arguments (main thread; settings of the host).
    static inline std::size_t maxArrayElements = 1u << 20;
    static inline int maxArrayDepth = 64;
    // Raises the RangeError for an array argument of `length` elements when it is too long.
    static void CheckArrayLength(std::size_t length);
};

// `this` of a constructor call, given the binding finalizer; its heap pointer.
class Native {
public:
    static void* reqself(rix_state* ctx)
    {
        pushself(ctx);
        // A proxy would never be finalized, and its entry would outlive it.
        if (!isobj(ctx, -1) || isproxy(ctx, -1)) {
            pop(ctx);
            throw ScriptError("TypeError: a constructor needs an ordinary object as this");
        }
        BindObjectsMgr::SetFinalizer(ctx);
        void* ptr = getptr(ctx, -1);
        pop(ctx);
        return ptr;
    }
};

} // namespace game
