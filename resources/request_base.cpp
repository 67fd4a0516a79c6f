/*
 * Turns a request's counters into a fraction, dividing as doubles so that 3 of 4 entries give
 * 0.75.
 */
#include "resources/request_base.h"

namespace game {

float RequestBase::progress() const
{
    if (_maxSize != 0)
        return static_cast<float>(static_cast<double>(loadSize()) / static_cast<double>(_maxSize));
    const int total = maxCount();
    if (total == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(loadCount()) / static_cast<double>(total));
}

} // namespace game
