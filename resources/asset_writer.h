#pragma once
// Cache writes: an `AssetWriter` stores one downloaded file under the data folder, decoding the
// compressed container when asked; `AssetWriterThread` runs queued writers in order on a single
// background thread.
//
// Durability: a writer ends without error only once its file is whole on the disk under its
// name (bytes synced, renamed over the target, folder synced), so a row marked downloaded after
// `isDone` survives a power cut. The thread writes the writers queued behind each other first
// and then syncs them together (one journal commit for the group rather than one per file);
// every writer of a group ends when the group is on the disk. Decoding and the digest check of a
// queued writer start at once on a few helper threads, so several downloads decode in parallel;
// the writer thread still does every file write, in queue order.
//
// A writer's `_error` is written before `end`, which is published with release order and read
// with acquire order, so the main thread sees the error of every finished writer.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "resources/asset_priority.h"

namespace game {

using Bytes = std::vector<std::uint8_t>;

enum class AssetDecompressType : std::int32_t {
    None = 0,  // store the fetched bytes as they are
    Lzma = 1,  // the bytes are a compressed container; store them decoded
};

struct Predecode;

class AssetWriter : public std::enable_shared_from_this<AssetWriter> {
public:
    // The target is data folder + "/" + `targetPath`. With `async` the writer is queued on the
    // writer thread, else it runs at once on the caller's thread. A target path that is not a
    // safe key fails the writer at once with an error (nothing is written).
    //
    // With `expectedDigest`, the bytes are first checked against it (`ContentDigest`) on the
    // writer's thread; a mismatch is an error naming `sourceUrl` and nothing is written.
    static std::shared_ptr<AssetWriter> Create(AssetDecompressType uncompressType, Bytes bytes,
                                               const std::string& targetPath, bool async,
                                               AssetPriority priority = AssetPriority::Low1,
                                               std::string expectedDigest = {},
                                               std::string sourceUrl = {});
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;
    ~AssetWriter();

    bool isDone() const { return end.load(std::memory_order_acquire); }
    // The error once the work is finished; empty before that and on success.
    std::string error() const;
    // Takes the writer off the queue if it has not started.
    void Close();
    const std::string& targetPath() const { return url; }

    // Does the work on the calling thread: `Write`, `Commit` of this writer alone, `Finish`.
    void Run();

private:
    friend class AssetWriterThread;
    struct Pending;
    AssetWriter(AssetDecompressType uncompressType, Bytes bytes, std::string url);
    // Checks the digest and writes the (decoded) bytes to a temporary; a failure sets `_error`.
    void Write();
    // Puts the written temporaries of `group` on the disk and under their names; a failure sets
    // that writer's `_error`.
    static void Commit(std::span<AssetWriter* const> group);
    // `Write` for a writer whose decoding a helper thread did: waits for it, writes the result.
    void WritePredecoded();
    // Releases the bytes and publishes `end`.
    void Finish();
    // Ends a writer that will never run, with the error `why`.
    void Abandon(const std::string& why);

    std::string _error;  // written before `end`
    AssetDecompressType uncompressType;
    Bytes bytes;         // released after the work
    std::string url;     // full target path
    std::string expectedDigest;
    std::string sourceUrl;
    std::unique_ptr<Pending> pending;  // between Write and Commit; the running thread's only
    // The helper's decoding of `bytes` (which moved into it), when one does it. Set by
    // AddWriter before the writer is queued; then the writer thread's.
    std::shared_ptr<Predecode> predecode;
    std::int64_t writtenBytes = 0;
    std::atomic<bool> end{false};
};

class AssetWriterThread {
public:
    // Starts the thread if none runs.
    static void Init();
    static void AddWriter(std::shared_ptr<AssetWriter> writer);
    // Removes the writer if it is still queued; returns whether it was.
    static bool RemoveWriter(const AssetWriter* writer);
    // Stops the thread after the writer it is running; queued writers end unrun with the error
    // "AssetWriter canceled", so nothing waits on them for ever.
    static void Destroy();
    static bool IsRunning();
    static std::size_t PendingCount();

private:
    // The thread, its lock `locker` and the pending `writerList` live in asset_writer.cpp.
    static void Loop();
};

} // namespace game
