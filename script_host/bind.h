#pragma once
// Stack-level operations on bound objects: push a host object, fetch the host object at a stack
// index or behind `this`, and the generic reader of any script value.
#include "rix/rix.h"
#include "script_host/bind_objects_mgr.h"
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
    static VarValue GetVarObject(rix_state* ctx, int index);
};

// `this` of a constructor call, given the binding finalizer; its heap pointer.
class Native {
public:
    static void* reqself(rix_state* ctx)
    {
        pushself(ctx);
        BindObjectsMgr::SetFinalizer(ctx);
        void* ptr = getptr(ctx, -1);
        pop(ctx);
        return ptr;
    }
};

} // namespace game
