#pragma once
// Light counters of the download and cache-write path, so that a boot can say where its time
// went: fetching row files from the server, decoding them, writing them, putting them on the
// disk, and writing the cached table file. Each counter is a sum over the run until `Reset`;
// fetches run in parallel and overlap the writer thread's work, so the sums are busy times, not
// slices of one wall-clock span. A few clock reads per file; nothing per byte.
//
// Threads: the fetch and table counters are added on the main thread, the decode, write and
// sync counters on the cache writer thread; every counter is a relaxed atomic (they are figures,
// nothing is ordered by them), read from any thread.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace game {

struct CacheStats {
    std::atomic<std::int64_t> fetches{0};     // row downloads that delivered their bytes
    std::atomic<std::int64_t> fetchBytes{0};  // bytes they delivered
    std::atomic<std::int64_t> fetchNs{0};     // start of each to its bytes being handed on
    std::atomic<std::int64_t> files{0};       // row files written into the cache
    std::atomic<std::int64_t> decodeNs{0};    // digest checks and decompression (writes excluded)
    std::atomic<std::int64_t> writeNs{0};     // writing the decoded bytes to temporaries
    std::atomic<std::int64_t> syncNs{0};      // syncing temporaries, renames, folder syncs
    std::atomic<std::int64_t> commits{0};     // groups of files put on the disk together
    std::atomic<std::int64_t> tableNs{0};     // whole-table writes, flag writes and their syncs
    std::atomic<std::int64_t> tableSyncs{0};  // syncs of the in-place flag writes
    std::atomic<std::int64_t> lastFileAt{0};  // `Now()` when the last row file became durable

    static CacheStats& Get()
    {
        static CacheStats stats;
        return stats;
    }
    // Steady-clock nanoseconds.
    static std::int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static void Add(std::atomic<std::int64_t>& counter, std::int64_t value)
    {
        counter.fetch_add(value, std::memory_order_relaxed);
    }
    void Reset()
    {
        for (auto* c : {&fetches, &fetchBytes, &fetchNs, &files, &decodeNs, &writeNs, &syncNs, &commits, &tableNs,
                        &tableSyncs, &lastFileAt})
            c->store(0, std::memory_order_relaxed);
    }
};

// Adds the time from construction to destruction to a counter.
class CacheStatsTimer {
public:
    explicit CacheStatsTimer(std::atomic<std::int64_t>& counter) : counter(counter), start(CacheStats::Now()) {}
    ~CacheStatsTimer() { CacheStats::Add(counter, CacheStats::Now() - start); }
    CacheStatsTimer(const CacheStatsTimer&) = delete;
    CacheStatsTimer& operator=(const CacheStatsTimer&) = delete;

private:
    std::atomic<std::int64_t>& counter;
    std::int64_t start;
};

} // namespace game
