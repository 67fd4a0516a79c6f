/*
 * Gives scripts length, read and write access to host arrays whose element type is unknown here,
 * by casting the handle to the common array base and calling its virtual methods.
 */
#include "script_host/array_helper.h"

namespace game {

namespace {

HostArrayBase& RequireArray(const HostObject& array)
{
    HostArrayBase* a = array.As<HostArrayBase>();
    if (a == nullptr)
        throw HostError(array.Empty() ? "array is none" : std::string("not a host array: ") + array.Type()->Name());
    return *a;
}

} // namespace

std::int32_t ArrayHelper::GetArrayLength(const HostObject& array)
{
    // Only the length query accepts none; element access on none throws.
    if (array.Empty())
        return 0;
    return RequireArray(array).Length();
}

VarValue ArrayHelper::GetArrayValue(const HostObject& array, std::int32_t index)
{
    return RequireArray(array).Get(index);
}

void ArrayHelper::SetArrayValue(const HostObject& array, std::int32_t index, const VarValue& value)
{
    RequireArray(array).Set(index, value);
}

} // namespace game
