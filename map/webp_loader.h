#pragma once
// Tile decoding off the main thread.
//
// Each tile owns one decoder job (`WebPLoader`) with an output buffer made once for the tile's
// size; one worker thread (`WebpLoaderThread`) takes queued jobs in order and decodes their WebP
// bytes straight into that buffer with libwebp (`WebP`). The main thread polls `isDone` once per
// frame and then reads the buffer (map/webp_map_loader.h uploads it into the tile's texture).
//
// Ownership: jobs are shared (`std::shared_ptr`): the queue and the running decode hold their own
// reference, so a tile disposed while its job runs leaves the buffer alive until the worker is
// through with it. Input bytes are shared and immutable for the same reason.
//
// Threads: every `WebPLoader` member except `ThreadDo` is main-thread only. A job's buffer is
// written by the worker only while a decode of that job runs; the main thread reads it only after
// it has seen `isDone()` true for the job it started last (acquire), and the worker publishes that
// only when no newer start has happened since the decode began (the start generation is compared
// under `locker`), so a restarted job never exposes a buffer that another decode is writing.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace game {

// The decoder library's simple interface, as the host calls it.
struct WebP {
    // The name the decoder library is known by on platforms that load it at run time.
    static constexpr const char* DLL = "webpdecoder";
    // Decode into a caller's buffer; return the buffer on success, nullptr on failure.
    static std::uint8_t* WebPDecodeRGBInto(const std::uint8_t* data, std::int32_t dataSize,
                                           std::uint8_t* output, std::int32_t outputSize,
                                           std::int32_t outputStride);
    static std::uint8_t* WebPDecodeRGBAInto(const std::uint8_t* data, std::int32_t dataSize,
                                            std::uint8_t* output, std::int32_t outputSize,
                                            std::int32_t outputStride);
    // Picture size from the header; false when the bytes are no WebP picture.
    static bool WebPGetInfo(const std::uint8_t* data, std::size_t dataSize, int& width, int& height);
};

// Made with std::make_shared (the queue holds a share of the job).
class WebPLoader : public std::enable_shared_from_this<WebPLoader> {
public:
    using Data = std::shared_ptr<const std::vector<std::uint8_t>>;

    WebPLoader(std::int32_t cellSize, bool hasAlpha);
    WebPLoader(const WebPLoader&) = delete;
    WebPLoader& operator=(const WebPLoader&) = delete;

    const std::int32_t cellSize;
    const bool hasAlpha;

    // The output: cellSize × cellSize pixels, RGBA or RGB, top row first. Read it only after
    // `isDone()` turned true for the job last started and before the next `BeginLoad`.
    const std::vector<std::uint8_t>& bytes() const { return output; }
    // The job is idle or finished (acquire: the buffer written by the decode is visible).
    bool isDone() const { return end.load(std::memory_order_acquire); }
    // The finished job decoded its picture; false after a corrupt picture or one larger than the
    // cell (the buffer then holds what it held before). Valid once `isDone()`.
    bool succeeded() const { return ok.load(std::memory_order_acquire); }

    // Starts a job on `data`. Ignored while a job is unfinished or without data.
    void BeginLoad(Data data);
    // Ends an unfinished job: out of the queue, marked idle. A decode already running finishes on
    // the worker without reporting.
    void EndLoad();

    // The current input (shared; read under `locker`).
    Data data() const;

    // On the worker: decodes the current input into the buffer and reports it finished unless a
    // newer job was started meanwhile.
    void ThreadDo();

private:
    std::vector<std::uint8_t> output; // written by the worker during a decode, see above
    std::atomic<bool> end{true};
    std::atomic<bool> ok{false};
    mutable std::mutex locker;
    Data _data;                  // guarded by `locker`
    std::uint64_t generation = 0; // guarded by `locker`: counts BeginLoad calls
};

// The one decoding worker and its queue (process-wide).
class WebpLoaderThread {
public:
    static constexpr std::size_t INITIAL_CAPACITY = 100;
    // How long the idle worker waits before it looks at the queue again (a new job wakes it).
    static constexpr int IDLE_SLEEP_MS = 30;

    // Starts the worker unless it runs.
    static void Init();
    // Stops the worker and waits for it: a decode in progress completes first. Queued jobs stay
    // queued for the next worker.
    static void Destroy();
    static bool isRunning();

    static void AddLoader(std::shared_ptr<WebPLoader> loader);
    static void RemoveLoader(const WebPLoader* loader);
    // Jobs waiting (not the one decoding).
    static std::size_t QueuedCount();

private:
    static void ThreadDo();
};

} // namespace game
