#pragma once
// How much of a request's downloading may overlap. The defaults are the resource layer's own
// limits: a request downloads its files one after another, and the cache writer thread decodes
// and writes each file. A host with cores and bandwidth to spare may raise them for a faster
// first start (main thread only, before the resource manager starts): the walk still takes,
// marks, counts and reports its rows in order, and every file is still written, synced and
// renamed by the one writer thread in queue order.
#include <cstddef>

namespace game {

struct DownloadOverlap {
    // Downloads one request keeps in flight, its current row included (1: one after another).
    std::size_t parallelDownloads = 1;
    // Threads that decode queued files ahead of the writer thread (0: the writer decodes).
    std::size_t decodeHelpers = 0;

    static DownloadOverlap current;
};

} // namespace game
