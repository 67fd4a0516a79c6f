#pragma once
// Host arrays that scripts hold only as objects (an audio buffer to fill, for instance), and
// `ArrayHelper`, bound as "Game.ArrayHelper", through which scripts reach their elements.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script_host/bind_value.h"

namespace game {

// Element access without knowing the element type.
class HostArrayBase {
public:
    virtual ~HostArrayBase() = default;
    virtual std::int32_t Length() const = 0;
    virtual VarValue Get(std::int32_t index) const = 0;
    virtual void Set(std::int32_t index, const VarValue& value) = 0;

protected:
    void CheckIndex(std::int32_t index) const
    {
        if (index < 0 || index >= Length())
            throw HostError("Index was outside the bounds of the array: " + std::to_string(index) + " of " +
                            std::to_string(Length()));
    }
};

template <typename T>
class HostArray;

class ArrayHelper {
public:
    // 0 for none.
    static std::int32_t GetArrayLength(const HostObject& array);
    static VarValue GetArrayValue(const HostObject& array, std::int32_t index);
    static void SetArrayValue(const HostObject& array, std::int32_t index, const VarValue& value);
};

} // namespace game

BIND_HOST_TYPE(game::HostArrayBase, "Array", nullptr)
BIND_HOST_TYPE(game::ArrayHelper, "ArrayHelper", nullptr)
