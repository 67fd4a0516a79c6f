/*
 * Implements seekable byte streams over a memory buffer and over a C stdio file. Memory reads and
 * writes share one position, and the logical length is kept apart from the buffer size. File
 * writes pass through stdio's buffer, so a failure may surface only in Flush, Sync or Close. A
 * process-wide hook can supply an errno value that makes a write, flush, sync or close report
 * failure.
 */
#include "util/stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <unistd.h>

#include "util/host_error.h"

namespace game {

// data is declared before length, so it already holds the moved bytes when its size is read.
MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes, bool fixedCapacity)
    : data(std::move(bytes)), length(fixedCapacity ? 0 : data.size()), fixed(fixedCapacity)
{
    // A fixed write area starts empty at position 0; a read source starts full.
    if (fixed)
        length = 0;
}

std::size_t MemoryStream::Read(std::uint8_t* dst, std::size_t count)
{
    // A position past the length is allowed and reads nothing; without the test the unsigned
    // subtraction would wrap.
    const std::size_t n = position < length ? std::min(count, length - position) : 0;
    if (n > 0)
        std::memcpy(dst, data.data() + position, n);
    position += n;
    return n;
}

void MemoryStream::Write(const std::uint8_t* src, std::size_t count)
{
    const std::size_t end = position + count;
    if (end > data.size()) {
        if (fixed)
            throw HostError("Memory stream is not expandable.");
        // Doubling keeps repeated small writes cheap. With 4 bytes held, writing 2 at position 3
        // gives end 5, a buffer of 8 and a length of 5.
        data.resize(std::max(end, data.size() * 2));
    }
    if (count > 0)
        std::memcpy(data.data() + position, src, count);
    position = end;
    length = std::max(length, end);
}

void MemoryStream::SetPosition(std::int64_t p)
{
    if (p < 0)
        throw HostError("Stream position must not be negative.");
    position = static_cast<std::size_t>(p);
}

std::vector<std::uint8_t> MemoryStream::ToArray() const
{
    // Growth can leave spare bytes behind the length, so the copy stops there and not at the
    // buffer's end.
    return std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
}

namespace {

std::mutex& HookLock()
{
    static std::mutex m;
    return m;
}
std::shared_ptr<FileStream::FaultHook>& Hook() // guarded by HookLock()
{
    static std::shared_ptr<FileStream::FaultHook> hook;
    return hook;
}
std::atomic<bool>& HookSet()
{
    static std::atomic<bool> set{false};
    return set;
}

// The errno value the test hook injects for this step, or 0.
int InjectedFault(const std::string& path, FileStream::Op op)
{
    if (!HookSet().load(std::memory_order_acquire))
        return 0;
    // The shared copy keeps the hook alive after the lock is released, so it runs unlocked and may
    // itself call SetFaultHook without deadlock.
    std::shared_ptr<FileStream::FaultHook> hook;
    {
        std::lock_guard lock(HookLock());
        hook = Hook();
    }
    return hook && *hook ? (*hook)(path, op) : 0;
}

} // namespace

void FileStream::SetFaultHook(FaultHook hook)
{
    std::lock_guard lock(HookLock());
    // An empty function is stored as null, which clears the flag and restores the early return in
    // InjectedFault.
    Hook() = hook ? std::make_shared<FaultHook>(std::move(hook)) : nullptr;
    HookSet().store(Hook() != nullptr, std::memory_order_release);
}

FileStream::FileStream(const std::string& path_, const char* mode) : path(path_)
{
    file = std::fopen(path.c_str(), mode);
    if (file == nullptr)
        throw HostError("Cannot open file " + path + ": " + std::strerror(errno));
}

FileStream::~FileStream()
{
    if (file)
        std::fclose(file);
}

std::size_t FileStream::Read(std::uint8_t* dst, std::size_t count)
{
    if (file == nullptr)
        throw HostError("File stream is closed: " + path);
    return std::fread(dst, 1, count, file);
}

void FileStream::Write(const std::uint8_t* src, std::size_t count)
{
    if (file == nullptr)
        throw HostError("File stream is closed: " + path);
    if (int fault = InjectedFault(path, Op::Write))
        throw HostError("Cannot write file " + path + ": " + std::strerror(fault));
    if (std::fwrite(src, 1, count, file) != count)
        throw HostError("Cannot write file " + path + ": " + std::strerror(errno));
}

std::int64_t FileStream::Length() const
{
    if (file == nullptr)
        return 0;
    // Seeks to the end and back, so the file position moves briefly even though the method is
    // const.
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end;
}

std::int64_t FileStream::Position() const { return file ? std::ftell(file) : 0; }

void FileStream::SetPosition(std::int64_t p)
{
    if (file == nullptr || std::fseek(file, static_cast<long>(p), SEEK_SET) != 0)
        throw HostError("Cannot seek in file " + path);
}

void FileStream::Flush()
{
    if (file == nullptr)
        return;
    if (int fault = InjectedFault(path, Op::Flush))
        throw HostError("Cannot write file " + path + ": " + std::strerror(fault));
    if (std::fflush(file) != 0)
        throw HostError("Cannot write file " + path + ": " + std::strerror(errno));
}

void FileStream::Sync()
{
    if (file == nullptr)
        throw HostError("File stream is closed: " + path);
    // fsync covers only what the system already has, so stdio's buffer must go out first. The hook
    // is therefore asked twice, for Op::Flush and then Op::Sync.
    Flush();
    if (int fault = InjectedFault(path, Op::Sync))
        throw HostError("Cannot sync file " + path + ": " + std::strerror(fault));
    if (::fsync(::fileno(file)) != 0)
        throw HostError("Cannot sync file " + path + ": " + std::strerror(errno));
}

void FileStream::Close()
{
    std::FILE* f = file;
    if (f == nullptr)
        return;
    // fclose ends the handle's life even when it fails, so the pointer is cleared first; a second
    // Close or the destructor then does nothing.
    file = nullptr;
    const int fault = InjectedFault(path, Op::Close);
    const int result = std::fclose(f);
    if (fault != 0)
        throw HostError("Cannot write file " + path + ": " + std::strerror(fault));
    if (result != 0)
        throw HostError("Cannot write file " + path + ": " + std::strerror(errno));
}

} // namespace game
