#include "resources/asset_writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "resources/asset_caching.h"
#include "resources/cache_stats.h"
#include "resources/content_digest.h"
#include "resources/download_overlap.h"
#include "resources/lzma_container.h"
#include "util/host_error.h"
#include "util/stream.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// A write-only file whose every failure, the final sync included, is reported. The bytes go to a
// temporary beside the target; `Sync` puts them on the disk and `Commit` renames the temporary
// over the target. A write cut short (a killed process, a full disk, a power cut) never leaves a
// partial file under the target's name, and once the target's folder is synced too, the caller
// may mark the row downloaded. A file never committed has its temporary removed.
//
// Writes are split from the sync so that the writer thread can write several files and then put
// them on the disk together: one journal commit instead of one per file. `Finish` asks the system
// to start writing the bytes back at once, so the later sync mostly waits for nothing.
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
        if (file)
            std::fclose(file);
        if (!committed) {
            std::error_code ec;
            fs::remove(temp, ec);
        }
    }
    std::size_t Read(std::uint8_t*, std::size_t) override { throw HostError("write-only file"); }
    void Write(const std::uint8_t* src, std::size_t count) override
    {
        CacheStatsTimer timing(CacheStats::Get().writeNs);
        if (std::fwrite(src, 1, count, file) != count)
            throw HostError("cannot write " + path + ": " + std::strerror(errno));
        written += static_cast<std::int64_t>(count);
    }
    std::int64_t Length() const override { return written; }
    std::int64_t Position() const override { return written; }
    void SetPosition(std::int64_t) override { throw HostError("write-only file"); }
    // Every byte handed to the system, and its write-back started.
    void Finish()
    {
        CacheStatsTimer timing(CacheStats::Get().writeNs);
        if (std::fflush(file) != 0)
            throw HostError("cannot write " + path + ": " + std::strerror(errno));
#ifdef SYNC_FILE_RANGE_WRITE
        // Only a hint: the sync below is what promises the bytes are on the disk.
        (void)::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    // The temporary's bytes on the disk, and the file closed.
    void Sync()
    {
        std::FILE* f = std::exchange(file, nullptr);
        const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
        const int flushErrno = errno;
        const bool closed = std::fclose(f) == 0;
        if (!flushed || !closed)
            throw HostError("cannot write " + path + ": " + std::strerror(flushed ? errno : flushErrno));
    }
    // The synced temporary renamed over the target.
    void Commit()
    {
        std::error_code ec;
        fs::rename(temp, path, ec);
        if (ec)
            throw HostError("cannot create " + path + ": " + ec.message());
        committed = true;
    }

private:
    std::string path;
    std::string temp;
    std::FILE* file = nullptr;
    std::int64_t written = 0;
    bool committed = false;
};

// Runs `work(i)` for every i below `count` on up to `MAX_SYNC_THREADS` threads (the caller's
// among them) and returns when all are done. For the syncs of a group: syncs of files of one file
// system issued together join the same journal commit, where one after the other each waits for
// its own. `work` touches only what belongs to its index.
constexpr std::size_t MAX_SYNC_THREADS = 4;
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < std::min(count, MAX_SYNC_THREADS); ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // no thread to be had: the others (this one at least) do the work
        }
    }
    run();
    for (std::thread& t : helpers)
        t.join();
}

// Puts a folder's entries (the renames into it) on the disk; HostError when the system reports
// a failure. A file system that cannot sync folders (EINVAL) keeps what it keeps.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw HostError("cannot open folder " + folder + ": " + std::strerror(errno));
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int syncErrno = errno;
    ::close(fd);
    if (!synced)
        throw HostError("cannot sync folder " + folder + ": " + std::strerror(syncErrno));
}

struct DigestMismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Creates the folder of `path` if missing. Returns the folders whose entries must be synced for
// the file to survive a power cut: its own folder, and the parent of every folder created here.
std::vector<std::string> CreateFolderOf(const std::string& path)
{
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        return {};
    std::vector<std::string> folders{parent.string()};
    std::error_code ec;
    for (fs::path p = parent; !p.empty() && p.has_relative_path() && !fs::exists(p, ec); p = p.parent_path())
        folders.push_back(p.parent_path().string());
    fs::create_directories(parent, ec);
    if (ec)
        throw HostError("cannot create folder " + parent.string() + ": " + ec.message());
    return folders;
}


// At most this many files, and about this many bytes, are put on the disk together; later
// writers wait for the next group, so marks keep flowing during a long download.
constexpr std::size_t MAX_GROUP_FILES = 32;
constexpr std::int64_t MAX_GROUP_BYTES = std::int64_t(64) << 20;
// Decoding helpers, and the largest decoded file they take (bigger ones are decoded by the
// writer thread in chunks straight into their file, never whole in memory).
constexpr std::size_t MAX_DECODE_HELPERS = 16;
constexpr std::int64_t MAX_PREDECODE_BYTES = std::int64_t(32) << 20;

} // namespace

// The decoding of a queued writer's bytes, done ahead by a helper thread while the writer waits
// in the queue. The input moves here from the writer, so a writer dropped meanwhile (closed,
// abandoned) frees nothing the helper still reads.
struct Predecode {
    Bytes input;                         // helper only, once queued
    AssetDecompressType type = AssetDecompressType::None;
    std::string expectedDigest, sourceUrl;
    std::atomic<bool> cancelled{false};  // set by the main thread when the writer is dropped
    std::mutex m;
    std::condition_variable finished;    // signalled under `m`
    bool done = false;                   // guarded by `m`
    Bytes output;                        // written before `done`, read after it
    std::string error;                   // written before `done`, read after it
    bool digestMismatch = false;         // written before `done`, read after it

    void Run()
    {
        {
            CacheStatsTimer timing(CacheStats::Get().decodeNs);
            try {
                if (cancelled.load(std::memory_order_relaxed))
                    throw HostError("canceled");
                if (!expectedDigest.empty()) {
                    std::string got = ContentDigest(input);
                    if (got != expectedDigest) {
                        digestMismatch = true;
                        throw HostError("download check failed: content digest " + got + " does not match hashCode " +
                                        expectedDigest + " url:" + sourceUrl);
                    }
                }
                if (type == AssetDecompressType::Lzma) {
                    std::string why;
                    std::optional<Bytes> decoded = DecodeLzmaContainer(input, why, MAX_PREDECODE_BYTES);
                    if (!decoded)
                        throw HostError(why);
                    output = std::move(*decoded);
                } else {
                    output = std::move(input);
                }
            } catch (const std::exception& e) {
                error = e.what();
                output.clear();
            }
            Bytes().swap(input);
        }
        Finish();
    }
    void Finish()
    {
        std::lock_guard lock(m);
        done = true;
        finished.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m);
        finished.wait(lock, [this] { return done; });
    }
};

namespace {

// Helper threads that decode queued writers' bytes in parallel, so that several downloads
// decode at once on a machine with the cores for it. They only decode into memory: every file is
// still written, synced and renamed by the one writer thread, in queue order.
struct DecodeHelpers {
    std::mutex locker;
    std::condition_variable wake;                    // signalled under `locker`
    std::deque<std::shared_ptr<Predecode>> jobs;     // guarded by `locker`
    bool stopRequested = false;                      // guarded by `locker`
    std::vector<std::thread> threads;                // main thread only

    static std::size_t ThreadCount()
    {
        return std::min(DownloadOverlap::current.decodeHelpers, MAX_DECODE_HELPERS);
    }
    void Start()
    {
        if (!threads.empty())
            return;
        {
            std::lock_guard lock(locker);
            stopRequested = false;
        }
        for (std::size_t i = 0; i < ThreadCount(); ++i)
            threads.emplace_back([this] { Loop(); });
    }
    void Post(std::shared_ptr<Predecode> job)
    {
        {
            std::lock_guard lock(locker);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
    // Stops the helpers after their current jobs; jobs still queued end unrun ("canceled").
    void Stop()
    {
        std::deque<std::shared_ptr<Predecode>> dropped;
        {
            std::lock_guard lock(locker);
            stopRequested = true;
            dropped.swap(jobs);
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
        threads.clear();
        for (auto& job : dropped) {
            job->error = "canceled";
            job->Finish();
        }
    }
    void Loop()
    {
        for (;;) {
            std::shared_ptr<Predecode> job;
            {
                std::unique_lock lock(locker);
                wake.wait(lock, [this] { return stopRequested || !jobs.empty(); });
                if (stopRequested)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job->Run();
        }
    }
    ~DecodeHelpers() { Stop(); }
};

DecodeHelpers& Helpers()
{
    static DecodeHelpers helpers;
    return helpers;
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
    ~WriterThreadState()
    {
        Stop();
        Helpers().Stop();
    }
};

WriterThreadState& Shared()
{
    // The helpers are made first so that they outlive the writer thread's state, whose
    // destructor stops them after the thread.
    Helpers();
    static WriterThreadState state;
    return state;
}

} // namespace

// A writer's file between its write and its commit.
struct AssetWriter::Pending {
    explicit Pending(const std::string& path) : file(path) {}
    CheckedFile file;
    std::vector<std::string> folders;  // to sync after the rename
};

AssetWriter::AssetWriter(AssetDecompressType uncompressType, Bytes bytes, std::string url)
    : uncompressType(uncompressType), bytes(std::move(bytes)), url(std::move(url))
{
}

AssetWriter::~AssetWriter()
{
    if (predecode)
        predecode->cancelled.store(true, std::memory_order_relaxed);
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

void AssetWriter::Close()
{
    // A writer taken off the queue will never run: its decoding need not either.
    if (AssetWriterThread::RemoveWriter(this) && predecode)
        predecode->cancelled.store(true, std::memory_order_relaxed);
}

void AssetWriter::Abandon(const std::string& why)
{
    if (predecode) {
        predecode->cancelled.store(true, std::memory_order_relaxed);
        predecode.reset();
    }
    _error = why;
    Bytes().swap(bytes);
    end.store(true, std::memory_order_release);
}

void AssetWriter::Write()
{
    if (predecode) {
        WritePredecoded();
        return;
    }
    try {
        std::vector<std::string> folders;
        std::unique_ptr<Pending> file;
        {
            CacheStatsTimer timing(CacheStats::Get().decodeNs);
            const std::int64_t writeBefore = CacheStats::Get().writeNs.load(std::memory_order_relaxed);
            if (!expectedDigest.empty()) {
                std::string got = ContentDigest(bytes);
                if (got != expectedDigest)
                    throw DigestMismatch("download check failed: content digest " + got + " does not match hashCode " +
                                         expectedDigest + " url:" + sourceUrl);
            }
            if (uncompressType == AssetDecompressType::Lzma)
                ReadLzmaHeader(bytes);
            folders = CreateFolderOf(url);
            file = std::make_unique<Pending>(url);
            if (uncompressType == AssetDecompressType::Lzma)
                DecodeLzmaContainerTo(bytes, file->file);
            else
                file->file.Write(bytes.data(), bytes.size());
            file->file.Finish();
            // The decode time is what is left when the file writes are taken out.
            CacheStats::Add(CacheStats::Get().decodeNs,
                            writeBefore - CacheStats::Get().writeNs.load(std::memory_order_relaxed));
        }
        file->folders = std::move(folders);
        writtenBytes = file->file.Length();
        pending = std::move(file);
    } catch (const DigestMismatch& e) {
        _error = e.what();
    } catch (const std::exception& e) {
        _error = std::string("AssetWriter ") + e.what();
    }
}

void AssetWriter::WritePredecoded()
{
    std::shared_ptr<Predecode> job = std::move(predecode);
    job->Wait();
    if (!job->error.empty()) {
        _error = job->digestMismatch ? job->error : "AssetWriter " + job->error;
        return;
    }
    try {
        std::vector<std::string> folders = CreateFolderOf(url);
        auto file = std::make_unique<Pending>(url);
        file->file.Write(job->output.data(), job->output.size());
        file->file.Finish();
        file->folders = std::move(folders);
        writtenBytes = file->file.Length();
        pending = std::move(file);
    } catch (const std::exception& e) {
        _error = std::string("AssetWriter ") + e.what();
    }
}

void AssetWriter::Commit(std::span<AssetWriter* const> group)
{
    CacheStatsTimer timing(CacheStats::Get().syncNs);
    auto fail = [](AssetWriter* w, const std::exception& e) {
        w->_error = std::string("AssetWriter ") + e.what();
        w->pending.reset();
    };
    // Every temporary on the disk first, then the renames, then each folder once: a file is
    // durable under its name only when its bytes and its folder's entry both are.
    std::vector<std::string> syncErrors(group.size());
    ParallelFor(group.size(), [&](std::size_t i) {
        if (!group[i]->pending)
            return;
        try {
            group[i]->pending->file.Sync();
        } catch (const std::exception& e) {
            syncErrors[i] = e.what();
        }
    });
    for (std::size_t i = 0; i < group.size(); ++i)
        if (!syncErrors[i].empty())
            fail(group[i], HostError(syncErrors[i]));
    std::vector<std::string> folders;
    for (AssetWriter* w : group) {
        if (!w->pending)
            continue;
        try {
            w->pending->file.Commit();
            for (const std::string& f : w->pending->folders)
                if (std::find(folders.begin(), folders.end(), f) == folders.end())
                    folders.push_back(f);
        } catch (const std::exception& e) {
            fail(w, e);
        }
    }
    // The folders in any order (together): no writer ends before all of its folders are synced.
    std::vector<std::string> folderErrors(folders.size());
    ParallelFor(folders.size(), [&](std::size_t i) {
        try {
            SyncFolder(folders[i]);
        } catch (const std::exception& e) {
            folderErrors[i] = e.what();
        }
    });
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (folderErrors[i].empty())
            continue;
        for (AssetWriter* w : group)
            if (w->pending && std::find(w->pending->folders.begin(), w->pending->folders.end(), folders[i]) !=
                                  w->pending->folders.end())
                fail(w, HostError(folderErrors[i]));
    }
    const std::int64_t now = CacheStats::Now();
    for (AssetWriter* w : group) {
        if (w->pending) {
            CacheStats::Add(CacheStats::Get().files, 1);
            CacheStats::Get().lastFileAt.store(now, std::memory_order_relaxed);
        }
    }
    CacheStats::Add(CacheStats::Get().commits, 1);
}

void AssetWriter::Finish()
{
    pending.reset();
    Bytes().swap(bytes);
    end.store(true, std::memory_order_release);
}

void AssetWriter::Run()
{
    Write();
    AssetWriter* self = this;
    Commit(std::span<AssetWriter* const>(&self, 1));
    Finish();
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
    // Decoding (and the digest check) can start at once on a helper; the writer thread takes the
    // result when the writer's turn comes. Big files stay with the writer thread.
    const bool work = writer->uncompressType == AssetDecompressType::Lzma || !writer->expectedDigest.empty();
    bool small = writer->uncompressType != AssetDecompressType::Lzma;
    if (!small) {
        try {
            small = ReadLzmaHeader(writer->bytes).length <= MAX_PREDECODE_BYTES;
        } catch (const std::exception&) {
            small = false;  // the writer thread reports the bad header
        }
    }
    if (work && small && !writer->predecode && Helpers().ThreadCount() > 0) {
        Helpers().Start();
        auto job = std::make_shared<Predecode>();
        job->input = std::move(writer->bytes);
        job->type = writer->uncompressType;
        job->expectedDigest = writer->expectedDigest;
        job->sourceUrl = writer->sourceUrl;
        writer->predecode = job;
        Helpers().Post(std::move(job));
    }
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
    // The writer thread first: a group it finishes may wait on a helper's decoding.
    for (auto& writer : Shared().Stop())
        writer->Abandon("AssetWriter canceled");
    Helpers().Stop();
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
        std::vector<std::shared_ptr<AssetWriter>> group;
        {
            std::unique_lock lock(s.locker);
            // Waits at most 30 ms at a time, and wakes at once when a writer is added.
            s.wake.wait_for(lock, std::chrono::milliseconds(30),
                            [&] { return s.stopRequested || !s.writerList.empty(); });
            if (s.stopRequested)
                return;
            if (s.writerList.empty())
                continue;
            group.push_back(std::move(s.writerList.front()));
            s.writerList.pop_front();
        }
        // Group commit: the writers queued while this group is written join it, and one sync
        // puts them all on the disk. A lone writer is committed at once.
        std::int64_t groupBytes = 0;
        for (std::size_t i = 0;; ++i) {
            group[i]->Write();
            groupBytes += group[i]->writtenBytes;
            if (group.size() >= MAX_GROUP_FILES || groupBytes >= MAX_GROUP_BYTES)
                break;
            std::lock_guard lock(s.locker);
            if (s.stopRequested || s.writerList.empty())
                break;
            group.push_back(std::move(s.writerList.front()));
            s.writerList.pop_front();
        }
        std::vector<AssetWriter*> members;
        for (const auto& w : group)
            members.push_back(w.get());
        AssetWriter::Commit(members);
        for (const auto& w : group)
            w->Finish();
    }
}

} // namespace game
