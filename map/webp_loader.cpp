/*
 * Decodes WebP pictures into fixed buffers on one worker thread. A job's BeginLoad stores the
 * input, marks the job unfinished and queues it; the worker takes it from the queue, decodes
 * without holding a lock and publishes the result through the atomic flags. A generation number,
 * changed by every start and every cancellation, lets a decode find out that its result is no
 * longer wanted. The job lock and the queue lock are never held together, so neither side can
 * deadlock the other. Init has to run before queued jobs make progress.
 */
#include "map/webp_loader.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <webp/decode.h>

namespace game {

// outputStride is the distance between row starts in bytes, and libwebp returns null when the
// output is too small for it. The leading :: below picks the library function; the bare name would
// find this member and recurse.
std::uint8_t* WebP::WebPDecodeRGBInto(const std::uint8_t* data, std::int32_t dataSize,
                                      std::uint8_t* output, std::int32_t outputSize,
                                      std::int32_t outputStride)
{
    if (!data || dataSize <= 0 || !output || outputSize <= 0)
        return nullptr;
    return ::WebPDecodeRGBInto(data, static_cast<std::size_t>(dataSize), output,
                               static_cast<std::size_t>(outputSize), outputStride);
}

std::uint8_t* WebP::WebPDecodeRGBAInto(const std::uint8_t* data, std::int32_t dataSize,
                                       std::uint8_t* output, std::int32_t outputSize,
                                       std::int32_t outputStride)
{
    if (!data || dataSize <= 0 || !output || outputSize <= 0)
        return nullptr;
    return ::WebPDecodeRGBAInto(data, static_cast<std::size_t>(dataSize), output,
                                static_cast<std::size_t>(outputSize), outputStride);
}

bool WebP::WebPGetInfo(const std::uint8_t* data, std::size_t dataSize, int& width, int& height)
{
    // With null data width and height are left untouched.
    return data && ::WebPGetInfo(data, dataSize, &width, &height) != 0;
}

// -- WebPLoader

WebPLoader::WebPLoader(std::int32_t size, bool alpha)
    : cellSize(std::max<std::int32_t>(size, 1)), hasAlpha(alpha),
      output(static_cast<std::size_t>(cellSize) * static_cast<std::size_t>(cellSize) * (alpha ? 4u : 3u))
{
}

WebPLoader::Data WebPLoader::data() const
{
    std::lock_guard lock(locker);
    return _data;
}

void WebPLoader::BeginLoad(Data input)
{
    // An unfinished job is not restarted; the caller has to run EndLoad first to replace its
    // input.
    if (!end.load(std::memory_order_relaxed) || !input)
        return;
    {
        std::lock_guard lock(locker);
        _data = std::move(input);
        ++generation;
        // Cleared before the job is queued. The other way round a quick worker could finish while
        // end was still true, skip its report, and leave the job unfinished for good.
        end.store(false, std::memory_order_relaxed);
    }
    WebpLoaderThread::AddLoader(shared_from_this());
}

void WebPLoader::EndLoad()
{
    if (end.load(std::memory_order_relaxed))
        return;
    // The worker may have taken the job already, in which case nothing is found here and the
    // generation change below silences the decode.
    WebpLoaderThread::RemoveLoader(this);
    std::lock_guard lock(locker);
    // A newer start compares unequal to a decode that is still running, so it cannot report.
    ++generation;
    // A running decode holds its own share of the input, so dropping this one does not pull the
    // bytes away from it.
    _data.reset();
    ok.store(false, std::memory_order_relaxed);
    end.store(true, std::memory_order_release);
}

void WebPLoader::ThreadDo()
{
    Data d;
    std::uint64_t started;
    {
        // Input and generation are read under one lock so that they belong to the same start. The
        // decode itself runs unlocked, so BeginLoad and EndLoad never wait for it.
        std::lock_guard lock(locker);
        d = _data;
        started = generation;
    }
    bool decoded = false;
    if (d && !d->empty() && d->size() <= static_cast<std::size_t>(INT32_MAX)) {
        int width = 0;
        int height = 0;
        const auto size = static_cast<std::int32_t>(d->size());
        if (WebP::WebPGetInfo(d->data(), d->size(), width, height) && width <= cellSize &&
            height <= cellSize) {
            const int channels = hasAlpha ? 4 : 3;
            // The stride follows the cell, not the picture, so a narrower picture still lands at
            // the left of each cell row.
            const std::int32_t stride = cellSize * channels;
            const auto outSize = static_cast<std::int32_t>(output.size());
            std::uint8_t* result =
                hasAlpha ? WebP::WebPDecodeRGBAInto(d->data(), size, output.data(), outSize, stride)
                         : WebP::WebPDecodeRGBInto(d->data(), size, output.data(), outSize, stride);
            decoded = result != nullptr;
            if (decoded && (width < cellSize || height < cellSize)) {
                // A picture smaller than the cell (the map's last column or row): the rest of the
                // cell is cleared rather than left showing an earlier tile.
                const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
                // With a 256 pixel RGB cell and a 100 x 60 picture, stride is 768 and rowBytes
                // 300: 468 bytes are cleared at the end of each of the 60 rows, then the 150528
                // bytes from offset 46080 on.
                for (int y = 0; y < height; ++y)
                    std::memset(output.data() + y * stride + rowBytes, 0, stride - rowBytes);
                std::memset(output.data() + static_cast<std::size_t>(height) * stride, 0,
                            output.size() - static_cast<std::size_t>(height) * stride);
            }
        }
    }
    std::lock_guard lock(locker);
    // Begin, end and begin again during one decode take generation from 1 to 3; the decode started
    // with 1 and drops its result. Otherwise ok is stored before the release store of end, so a
    // reader that sees end true also sees ok and the pixels.
    if (generation == started && !end.load(std::memory_order_relaxed)) {
        ok.store(decoded, std::memory_order_relaxed);
        end.store(true, std::memory_order_release);
    }
}

// -- WebpLoaderThread

namespace {

// Destroy must have joined the thread before this state goes away at program exit, since
// destroying a joinable std::thread terminates the program.
struct WorkerState {
    std::mutex lock;
    std::condition_variable wake;
    std::vector<std::shared_ptr<WebPLoader>> loaderList; // guarded by `lock`
    bool stop = false;                                   // guarded by `lock`
    std::thread thread;                                  // main thread only
    WorkerState() { loaderList.reserve(WebpLoaderThread::INITIAL_CAPACITY); }
};

WorkerState& State()
{
    static WorkerState state;
    return state;
}

} // namespace

void WebpLoaderThread::Init()
{
    WorkerState& s = State();
    if (s.thread.joinable())
        return;
    {
        std::lock_guard lock(s.lock);
        // Still true after an earlier Destroy; a new worker would return at once.
        s.stop = false;
    }
    s.thread = std::thread(&WebpLoaderThread::ThreadDo);
}

void WebpLoaderThread::Destroy()
{
    WorkerState& s = State();
    if (!s.thread.joinable())
        return;
    {
        std::lock_guard lock(s.lock);
        s.stop = true;
    }
    s.wake.notify_all();
    // Joining also makes the thread unjoinable, which is what lets Init start another one.
    s.thread.join();
}

bool WebpLoaderThread::isRunning()
{
    return State().thread.joinable();
}

void WebpLoaderThread::AddLoader(std::shared_ptr<WebPLoader> loader)
{
    WorkerState& s = State();
    {
        std::lock_guard lock(s.lock);
        s.loaderList.push_back(std::move(loader));
    }
    s.wake.notify_one();
}

void WebpLoaderThread::RemoveLoader(const WebPLoader* loader)
{
    WorkerState& s = State();
    std::lock_guard lock(s.lock);
    auto it = std::find_if(s.loaderList.begin(), s.loaderList.end(),
                           [loader](const auto& l) { return l.get() == loader; });
    if (it != s.loaderList.end())
        s.loaderList.erase(it);
}

std::size_t WebpLoaderThread::QueuedCount()
{
    WorkerState& s = State();
    std::lock_guard lock(s.lock);
    return s.loaderList.size();
}

void WebpLoaderThread::ThreadDo()
{
    WorkerState& s = State();
    for (;;) {
        std::shared_ptr<WebPLoader> job;
        {
            std::unique_lock lock(s.lock);
            if (s.stop)
                return;
            if (s.loaderList.empty()) {
                // The wait gives up the lock while it sleeps. Whatever ended it, the loop starts
                // over and checks stop and the queue again, so a timeout or spurious wakeup does
                // no harm.
                s.wake.wait_for(lock, std::chrono::milliseconds(IDLE_SLEEP_MS));
                continue;
            }
            // The share is moved out so the job stays alive after its queue entry is erased and
            // the lock released.
            job = std::move(s.loaderList.front());
            s.loaderList.erase(s.loaderList.begin());
        }
        job->ThreadDo();
        // `job` may hold the last share of a disposed tile's job: released here, on the worker,
        // which only frees the buffer.
    }
}

} // namespace game
