#include "script_host/bind.h"

#include "script_host/bind_stack_guard.h"

namespace game {

void Bind::PushCsObject(rix_state* ctx, const HostObject& csObject, const char* typeName)
{
    // A destroyed engine object is null even while an older script object still stands for it.
    if (csObject.IsNone()) {
        pushnull(ctx);
        return;
    }
    if (typeName != nullptr) {
        if (void* ptr = BindObjectsMgr::GetTsObjectPtr(csObject.Address())) {
            pushptr(ctx, ptr);
            return;
        }
    }
    void* ptr = BindObjectsMgr::AllocTsObject(ctx, typeName);
    BindObjectsMgr::Bind(ptr, csObject);
}

VarValue Bind::GetVarObject(rix_state* ctx, int index)
{
    switch (gettype(ctx, index)) {
    case RIX_TYPE_BOOL:
        return VarValue(reqbool(ctx, index) != 0);
    case RIX_TYPE_NUMBER:
        return VarValue(reqnum(ctx, index));
    case RIX_TYPE_ING: {
        size_t len = getlen(ctx, index);
        return VarValue(std::string(reqstr(ctx, index), len));
    }
    case RIX_TYPE_OBJ: {
        if (isarr(ctx, index)) {
            BindStackGuard guard(ctx);
            int abs = index < 0 ? gettop(ctx) + index : index;
            int len = static_cast<int>(getlen(ctx, abs));
            VarArray items;
            items.reserve(len);
            for (int k = 0; k < len; ++k) {
                getfieldidx(ctx, abs, k);
                items.push_back(GetVarObject(ctx, -1));
                pop(ctx);
            }
            return VarValue(std::move(items));
        }
        if (isfun(ctx, index))
            return VarValue();
        if (const HostObject* obj = RequireCsObject(ctx, index))
            return VarValue(*obj);
        return VarValue();
    }
    default:
        return VarValue();
    }
}

} // namespace game
