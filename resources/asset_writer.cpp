#include "resources/asset_writer.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include "resources/asset_caching.h"
#include "resources/content_digest.h"
#include "resources/lzma_container.h"
#include "util/host_error.h"
#include "util/stream.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// A write-only file whose every failure, the final close included, is reported. The bytes go to
// a temporary beside the target, which is synced and then renamed over the target at `Close`:
// a write cut short (a killed process, a full disk, a power cut) never leaves a partial file
// under the target's name, and by the time the caller marks the row downloaded its file is
// durable. Without `Close` the temporary is removed.
class CheckedFile : public Stream {
public:
    explicit CheckedFile(const std::string& path) : path(path), temp(path + ".part")
    {
        file = std::fopen(temp.c_str(), "wb");
        if (file == nullptr)
            throw HostError("cannot create " + temp + ": " + std::strerror(errno));
    }
    ~CheckedFile() override
    {
        if (file) {
            std::fclose(file);
            std::error_code ec;
            fs::remove(temp, ec);
        }
    }
    std::size_t Read(std::uint8_t*, std::size_t) override { throw HostError("write-only file"); }
    void Write(const std::uint8_t* src, std::size_t count) override
    {
        if (std::fwrite(src, 1, count, file) != count)
            throw HostError("cannot write " + path + ": " + std::strerror(errno));
    }
    std::int64_t Length() const override { return 0; }
    std::int64_t Position() const override { return 0; }
    void SetPosition(std::int64_t) override { throw HostError("write-only file"); }
    void Close() override
    {
        std::FILE* f = std::exchange(file, nullptr);
        if (f == nullptr)
            return;
        const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
        const int flushErrno = errno;
        const bool closed = std::fclose(f) == 0;
        std::error_code ec;
        if (!flushed || !closed) {
            fs::remove(temp, ec);
            throw HostError("cannot write " + path + ": " + std::strerror(flushed ? errno : flushErrno));
        }
        fs::rename(temp, path, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw HostError("cannot create " + path + ": " + ec.message());
        }
    }

private:
    std::string path;
    std::string temp;
    std::FILE* file = nullptr;
};

struct DigestMismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void CreateFolderOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        return;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
        throw HostError("cannot create folder " + parent.string() + ": " + ec.message());
}

// The writer thread's shared state.
struct WriterThreadState {
    std::mutex locker;
    std::condition_variable wake;                           // signalled under `locker`
    std::list<std::shared_ptr<AssetWriter>> writerList;     // guarded by `locker`
    bool stopRequested = false;                             // guarded by `locker`
    std::thread thread;                                     // main thread only

    // Stops the thread; returns the writers that were still queued.
    std::list<std::shared_ptr<AssetWriter>> Stop()
    {
        std::list<std::shared_ptr<AssetWriter>> dropped;
        if (!thread.joinable())
            return dropped;
        {
            std::lock_guard lock(locker);
            stopRequested = true;
            dropped.swap(writerList);
        }
        wake.notify_all();
        thread.join();
        return dropped;
    }
    // Joins a thread still running at process exit.
    ~WriterThreadState() { Stop(); }
};

WriterThreadState& Shared()
{
    static WriterThreadState state;
    return state;
}

} // namespace

AssetWriter::AssetWriter(AssetDecompressType uncompressType, Bytes bytes, std::string url)
    : uncompressType(uncompressType), bytes(std::move(bytes)), url(std::move(url))
{
}

std::shared_ptr<AssetWriter> AssetWriter::Create(AssetDecompressType uncompressType, Bytes bytes,
                                                 const std::string& targetPath, bool async,
                                                 AssetPriority /*priority*/, std::string expectedDigest,
                                                 std::string sourceUrl)
{
    std::string full;
    std::string refused;
    try {
        full = AssetCaching::CachePath(targetPath);
    } catch (const std::exception& e) {
        refused = e.what();
    }
    std::shared_ptr<AssetWriter> writer(new AssetWriter(uncompressType, std::move(bytes), full));
    writer->expectedDigest = std::move(expectedDigest);
    writer->sourceUrl = std::move(sourceUrl);
    if (!refused.empty()) {
        writer->_error = "AssetWriter " + refused;
        writer->bytes = Bytes();
        writer->end.store(true, std::memory_order_release);
        return writer;
    }
    if (async) {
        AssetWriterThread::Init();
        AssetWriterThread::AddWriter(writer);
    } else {
        writer->Run();
    }
    return writer;
}

std::string AssetWriter::error() const
{
    if (!end.load(std::memory_order_acquire))
        return {};
    return _error;
}

void AssetWriter::Close() { AssetWriterThread::RemoveWriter(this); }

void AssetWriter::Abandon(const std::string& why)
{
    _error = why;
    Bytes().swap(bytes);
    end.store(true, std::memory_order_release);
}

void AssetWriter::Run()
{
    try {
        if (!expectedDigest.empty()) {
            std::string got = ContentDigest(bytes);
            if (got != expectedDigest)
                throw DigestMismatch("download check failed: content digest " + got + " does not match hashCode " +
                                     expectedDigest + " url:" + sourceUrl);
        }
        if (uncompressType == AssetDecompressType::Lzma) {
            ReadLzmaHeader(bytes);
            CreateFolderOf(url);
            CheckedFile out(url);
            DecodeLzmaContainerTo(bytes, out);
            out.Close();
        } else {
            CreateFolderOf(url);
            CheckedFile out(url);
            out.Write(bytes.data(), bytes.size());
            out.Close();
        }
    } catch (const DigestMismatch& e) {
        _error = e.what();
    } catch (const std::exception& e) {
        _error = std::string("AssetWriter ") + e.what();
    }
    Bytes().swap(bytes);
    end.store(true, std::memory_order_release);
}

void AssetWriterThread::Init()
{
    auto& s = Shared();
    if (s.thread.joinable())
        return;
    {
        std::lock_guard lock(s.locker);
        s.stopRequested = false;
    }
    s.thread = std::thread(&AssetWriterThread::Loop);
}

void AssetWriterThread::AddWriter(std::shared_ptr<AssetWriter> writer)
{
    auto& s = Shared();
    {
        std::lock_guard lock(s.locker);
        s.writerList.push_back(std::move(writer));
    }
    s.wake.notify_one();
}

bool AssetWriterThread::RemoveWriter(const AssetWriter* writer)
{
    auto& s = Shared();
    std::lock_guard lock(s.locker);
    for (auto it = s.writerList.begin(); it != s.writerList.end(); ++it) {
        if (it->get() == writer) {
            s.writerList.erase(it);
            return true;
        }
    }
    return false;
}

void AssetWriterThread::Destroy()
{
    for (auto& writer : Shared().Stop())
        writer->Abandon("AssetWriter canceled");
}

bool AssetWriterThread::IsRunning() { return Shared().thread.joinable(); }

std::size_t AssetWriterThread::PendingCount()
{
    auto& s = Shared();
    std::lock_guard lock(s.locker);
    return s.writerList.size();
}

void AssetWriterThread::Loop()
{
    auto& s = Shared();
    for (;;) {
        std::shared_ptr<AssetWriter> next;
        {
            std::unique_lock lock(s.locker);
            // Waits at most 30 ms at a time, and wakes at once when a writer is added.
            s.wake.wait_for(lock, std::chrono::milliseconds(30),
                            [&] { return s.stopRequested || !s.writerList.empty(); });
            if (s.stopRequested)
                return;
            if (s.writerList.empty())
                continue;
            next = std::move(s.writerList.front());
            s.writerList.pop_front();
        }
        next->Run();
    }
}

} // namespace game
