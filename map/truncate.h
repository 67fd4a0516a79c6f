#pragma once
// Float to integer truncation toward zero that is defined for every input: a value that is not a
// number or does not fit in 32 bits becomes INT32_MIN (what the processor's own conversion gives),
// so out-of-range arithmetic on script-supplied points ends outside the grid instead of in
// undefined behaviour.
#include <cstdint>
#include <limits>

namespace game {

inline std::int32_t TruncToInt(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace game
