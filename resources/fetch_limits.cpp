/*
 * Turns the configured limits into options for a single fetch, raising zero or negative limits to
 * one so that no division by zero occurs.
 */
#include "resources/fetch_limits.h"

#include <algorithm>

namespace game {

FetchLimits FetchLimits::current;

stage::WebRequestOptions FetchLimits::Capped(std::int64_t maxBytes) const
{
    stage::WebRequestOptions o;
    o.maxBytes = std::max<std::int64_t>(1, maxBytes);
    o.connectTimeout = connectTimeout;
    o.minBytesPerSecond = std::max<std::int64_t>(1, minBytesPerSecond);
    o.stallTimeout = std::max(1.0, minRateWindow);
    const double rate = static_cast<double>(std::max<std::int64_t>(1, deadlineBytesPerSecond));
    // With the defaults, a cap of 1 MiB gives 60 + 64 = 124 seconds.
    o.timeout = std::max(1.0, deadlineBaseSeconds) + static_cast<double>(o.maxBytes) / rate;
    return o;
}

stage::WebRequestOptions FetchLimits::ForRow(std::int32_t size, bool raw) const
{
    if (size <= 0)
        return Capped(maxUnsizedDownloadBytes);
    // Widened first, since doubling a size of 1 GiB would overflow 32 bits.
    const std::int64_t declared = size;
    return Capped(raw ? declared : declared * 2 + (64 << 10));
}

} // namespace game
