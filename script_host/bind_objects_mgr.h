#pragma once
// The two-way association between host objects and the script objects that stand for them.
//
// `_tsMapCs` maps a script object's heap pointer (the full pointer: two objects never share a key)
// to the host object; `_csMapTs` maps a host object's address to its newest script object. The
// entry in `_tsMapCs` owns one reference, so a host object lives at least as long as any script
// object bound to it. The association ends when the script engine collects the script object and
// calls the binding finalizer `dtor`, or at `Clear`. Main thread only; the tables have no lock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "rix/rix.h"
#include "script_host/bind_value.h"

namespace game {

class BindObjectsMgr {
public:
    // Records the pair in both tables; a later pair for the same host object takes over the
    // reverse entry, the earlier script object keeps its own entry.
    static void Bind(void* tsObjectPtr, HostObject csObject);

    // The host object bound to a script object, or nullptr when `ptr` is null or unknown. The
    // pointer stays valid until the tables change.
    static const HostObject* GetCsObject(void* ptr)
    {
        if (ptr == nullptr)
            return nullptr;
        // Scripts tend to call several members of one object in a row.
        if (ptr == lastPtr)
            return lastObj;
        auto it = TsMapCs().find(ptr);
        if (it == TsMapCs().end())
            return nullptr;
        lastPtr = ptr;
        lastObj = &it->second.obj;
        return lastObj;
    }

    // The newest script object of a host object, or nullptr.
    static void* GetTsObjectPtr(const void* csObject)
    {
        auto it = CsMapTs().find(csObject);
        return it == CsMapTs().end() ? nullptr : it->second;
    }

    // Pushes a new script object (with the class's prototype when `typeName` is given) carrying
    // the binding finalizer and returns its heap pointer. An unknown class name raises the script
    // error "push type : <name> failed! err:<code>" (as a HostError the stubs pass on unprefixed).
    static void* AllocTsObject(rix_state* ctx, const char* typeName);

    // Gives the object on top the binding finalizer as its own.
    static void SetFinalizer(rix_state* ctx);

    // The binding finalizer: called with the dying object at index 0.
    static int dtor(rix_state* ctx);

    // Text report of the bound objects by type, for the output panel's memory dump.
    static std::string Dump();
    // Bound scene objects that the engine has destroyed but scripts still hold.
    static int DumpCacheCount();
    static std::size_t Count() { return TsMapCs().size(); }

    static void Clear();

private:
    struct Entry {
        HostObject obj;
        std::uint64_t order; // when it was bound, for reports in order of appearance
    };
    static std::unordered_map<void*, Entry>& TsMapCs();
    static std::unordered_map<const void*, void*>& CsMapTs();
    static std::uint64_t nextOrder;
    // The last lookup; map nodes stay put until erased, so only erasing forgets it.
    static inline void* lastPtr = nullptr;
    static inline const HostObject* lastObj = nullptr;
};

} // namespace game
