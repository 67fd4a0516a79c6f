#include "script_host/bind_objects_mgr.h"

#include <algorithm>
#include <vector>

#include "script_host/bind_script_error.h"

namespace game {

std::uint64_t BindObjectsMgr::nextOrder = 0;

std::unordered_map<void*, BindObjectsMgr::Entry>& BindObjectsMgr::TsMapCs()
{
    static std::unordered_map<void*, Entry> map(2048);
    return map;
}

std::unordered_map<const void*, void*>& BindObjectsMgr::CsMapTs()
{
    static std::unordered_map<const void*, void*> map(2048);
    return map;
}

void BindObjectsMgr::Bind(void* tsObjectPtr, HostObject csObject)
{
    const void* address = csObject.Address();
    // A host object replaced under the same heap pointer (a rebind) drops its old reverse entry.
    auto& ts = TsMapCs();
    auto it = ts.find(tsObjectPtr);
    if (it != ts.end()) {
        auto back = CsMapTs().find(it->second.obj.Address());
        if (back != CsMapTs().end() && back->second == tsObjectPtr)
            CsMapTs().erase(back);
        it->second = Entry{std::move(csObject), nextOrder++};
    } else {
        ts.emplace(tsObjectPtr, Entry{std::move(csObject), nextOrder++});
    }
    CsMapTs()[address] = tsObjectPtr;
}

void* BindObjectsMgr::AllocTsObject(rix_state* ctx, const char* typeName)
{
    pushobj(ctx);
    if (typeName != nullptr) {
        int err = push_type(ctx, typeName);
        if (err < 0) {
            pop(ctx);
            throw ScriptError(std::string("push type : ") + typeName + " failed! err:" + std::to_string(err));
        }
        getmeta(ctx, -1);
        setmeta(ctx, -3);
        pop(ctx);
    }
    SetFinalizer(ctx);
    return getptr(ctx, -1);
}

void BindObjectsMgr::SetFinalizer(rix_state* ctx)
{
    // Always the object's own: one inherited from its class would be lost when a script changes
    // the object's prototype, and the entry would outlive the object (a later object at the same
    // address would then pass for the host object). The own finalizer sits under an internal key
    // that scripts cannot name.
    setcfin(ctx, -1, &BindObjectsMgr::dtor);
}

int BindObjectsMgr::dtor(rix_state* ctx)
{
    void* ptr = toptr(ctx, 0);
    auto& ts = TsMapCs();
    auto it = ts.find(ptr);
    if (it == ts.end())
        return 0;
    // Only the reverse entry that still names this script object goes: a newer script object of
    // the same host object keeps its association.
    auto back = CsMapTs().find(it->second.obj.Address());
    if (back != CsMapTs().end() && back->second == ptr)
        CsMapTs().erase(back);
    // Release the host object after the tables are consistent: its destructor may run host code.
    HostObject released = std::move(it->second.obj);
    if (lastPtr == ptr)
        lastPtr = nullptr, lastObj = nullptr;
    ts.erase(it);
    return 0;
}

namespace {

bool IsDestroyedSceneObject(const HostObject& obj)
{
    static const stage::TypeInfo* scenode = stage::TypeInfo::Find("Scenode");
    if (scenode == nullptr)
        scenode = stage::TypeInfo::Find("Scenode");
    return scenode != nullptr && obj.IsEngineObject() && obj.IsA(*scenode) && obj.IsNone();
}

} // namespace

std::string BindObjectsMgr::Dump()
{
    std::vector<const Entry*> entries;
    entries.reserve(TsMapCs().size());
    for (const auto& [ptr, entry] : TsMapCs())
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });

    std::vector<std::pair<std::string, int>> byType;
    int cached = 0;
    for (const Entry* e : entries) {
        std::string name = e->obj.Type() ? e->obj.Type()->Name() : "?";
        auto found = std::find_if(byType.begin(), byType.end(), [&](const auto& p) { return p.first == name; });
        if (found == byType.end())
            byType.emplace_back(std::move(name), 1);
        else
            ++found->second;
        if (IsDestroyedSceneObject(e->obj))
            ++cached;
    }
    std::string out = "count:" + std::to_string(entries.size()) + "\n";
    for (const auto& [name, count] : byType)
        out += name + ":" + std::to_string(count) + "\n";
    out += "---------------\n";
    out += "cache object\n" + std::to_string(cached);
    return out;
}

int BindObjectsMgr::DumpCacheCount()
{
    int cached = 0;
    for (const auto& [ptr, entry] : TsMapCs())
        if (IsDestroyedSceneObject(entry.obj))
            ++cached;
    return cached;
}

void BindObjectsMgr::Clear()
{
    // Move the tables out first: releasing host objects may run host code that looks here.
    lastPtr = nullptr;
    lastObj = nullptr;
    auto ts = std::move(TsMapCs());
    TsMapCs().clear();
    CsMapTs().clear();
    ts.clear();
}

} // namespace game
