#pragma once
// Bounds of every fetch from the resource server, so that a lying, trickling or endless server
// reaches an error in bounded time and memory like any other failure.
//
// Size: each fetch is capped by what it can be: "version.txt" holds one number, "tishen.txt" a
// short list, a table or diff (and what it decompresses to) at most `maxTableBytes`, a row's file
// its declared size. Rate: a transfer whose average stays below `minBytesPerSecond` over
// `minRateWindow` seconds fails (a silent server too). Deadline: every fetch ends by
// `deadlineBaseSeconds` + its expected (or largest) size / `deadlineBytesPerSecond`.
//
// Settings: the host may change `FetchLimits::current` before the resource manager fetches (main
// thread only); the defaults suit a phone on a slow mobile network.
#include <cstdint>

#include "stage/web_request.h"

namespace game {

struct FetchLimits {
    std::int64_t maxVersionBytes = 1024;
    std::int64_t maxFreezeListBytes = 64 << 10;
    // A compressed table or diff, and the length its container may declare.
    std::int64_t maxTableBytes = 64 << 20;
    // A row download whose row gives no size.
    std::int64_t maxUnsizedDownloadBytes = 512 << 20;
    std::int64_t minBytesPerSecond = 1024;
    double minRateWindow = 30;
    double deadlineBaseSeconds = 60;
    std::int64_t deadlineBytesPerSecond = 16 << 10;
    double connectTimeout = 15;

    // Options of a fetch of at most `maxBytes` bytes (its deadline derived from that size).
    stage::WebRequestOptions Capped(std::int64_t maxBytes) const;
    // Options of a row download: a raw file of `size` bytes may be no larger; a compressed
    // bundle (whose size the table is not held to exactly) at most twice that and 64 KiB more;
    // a row without a size by `maxUnsizedDownloadBytes`.
    stage::WebRequestOptions ForRow(std::int32_t size, bool raw) const;

    static FetchLimits current;
};

} // namespace game
