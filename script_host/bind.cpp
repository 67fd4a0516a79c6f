/*
 * Converts between host objects and values on the script stack. Pushing reuses the script object
 * already tied to a host address when it may, and otherwise allocates and binds one. Generic
 * reading turns a stack value into a host value; arrays are copied recursively, with one nesting
 * count and one element budget carried through the whole tree.
 */
#include "script_host/bind.h"

#include <string>

#include "script_host/bind_script_error.h"
#include "script_host/bind_stack_guard.h"

namespace game {

void Bind::PushCsObject(rix_state* ctx, const HostObject& csObject, const char* typeName)
{
    // A destroyed engine object is null even while an older script object still stands for it.
    if (csObject.IsNone()) {
        pushnull(ctx);
        return;
    }
    // Without a type name the lookup is skipped, so such a push makes a new script object even if
    // one exists.
    if (typeName != nullptr) {
        if (void* ptr = BindObjectsMgr::GetTsObjectPtr(csObject.Address())) {
            pushptr(ctx, ptr);
            return;
        }
    }
    void* ptr = BindObjectsMgr::AllocTsObject(ctx, typeName);
    BindObjectsMgr::Bind(ptr, csObject);
}

namespace {

// Reading of one value; `depth` arrays enclose it, `left` elements may still be read in all.
VarValue ReadVar(rix_state* ctx, int index, int depth, std::size_t& left);

VarValue ReadArray(rix_state* ctx, int index, int depth, std::size_t& left)
{
    // The outermost array has depth 0, so with a limit of 64 depths 0 to 63 are read and a 65th
    // level throws.
    if (depth >= Bind::maxArrayDepth)
        throw ScriptError("RangeError: array argument nested deeper than " + std::to_string(Bind::maxArrayDepth) +
                          " levels (or holding itself)");
    BindStackGuard guard(ctx);
    // Each element is pushed during the loop, which would shift a relative index; with three
    // values on the stack, -1 becomes 2 and stays valid.
    int abs = index < 0 ? gettop(ctx) + index : index;
    std::size_t len = getlen(ctx, abs);
    Bind::CheckArrayLength(len);
    if (len > left)
        throw ScriptError("RangeError: array argument holds more than " + std::to_string(Bind::maxArrayElements) +
                          " elements in all");
    // Charged before the elements are read and shared by reference, so sibling arrays draw on one
    // budget. An outer array of 3 leaves 1048573 of the default 1048576 for everything inside it.
    left -= len;
    VarArray items;
    items.reserve(len);
    for (std::size_t k = 0; k < len; ++k) {
        getfieldidx(ctx, abs, static_cast<std::int32_t>(k));
        items.push_back(ReadVar(ctx, -1, depth + 1, left));
        pop(ctx);
    }
    return VarValue(std::move(items));
}

VarValue ReadVar(rix_state* ctx, int index, int depth, std::size_t& left)
{
    // Nested arrays must not go through GetVarObject, which would start again at depth 0 with a
    // full budget.
    if (gettype(ctx, index) == RIX_TYPE_OBJ && isarr(ctx, index))
        return ReadArray(ctx, index, depth, left);
    return Bind::GetVarObject(ctx, index);
}

} // namespace

void Bind::CheckArrayLength(std::size_t length)
{
    if (length > maxArrayElements)
        throw ScriptError("RangeError: array argument of " + std::to_string(length) +
                          " elements is longer than the limit of " + std::to_string(maxArrayElements));
}

VarValue Bind::GetVarObject(rix_state* ctx, int index)
{
    switch (gettype(ctx, index)) {
    case RIX_TYPE_BOOL:
        return VarValue(reqbool(ctx, index) != 0);
    case RIX_TYPE_NUMBER:
        return VarValue(reqnum(ctx, index));
    case RIX_TYPE_ING: {
        size_t len = 0;
        const char* text = reqlstr(ctx, index, &len);
        return VarValue(std::string(text, len));
    }
    case RIX_TYPE_OBJ: {
        if (isarr(ctx, index)) {
            // A refused array leaves the stack as it was (at host level no frame drops it).
            const int top = gettop(ctx);
            std::size_t left = maxArrayElements;
            try {
                return ReadArray(ctx, index, 0, left);
            } catch (...) {
                popn(ctx, gettop(ctx) - top);
                throw;
            }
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
