#pragma once
// Byte streams: a small interface over memory and files, used by ByteArray and by code that reads
// or updates binary files in place.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to `count` bytes; returns how many were read (fewer at the end).
    virtual std::size_t Read(std::uint8_t* dst, std::size_t count) = 0;
    // Writes all `count` bytes or throws HostError.
    virtual void Write(const std::uint8_t* src, std::size_t count) = 0;
    virtual std::int64_t Length() const = 0;
    virtual std::int64_t Position() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    // Pushes buffered bytes to the system; throws HostError when that fails.
    virtual void Flush() {}
    // Releases the stream; throws HostError when the last bytes could not be written (a full
    // disk often shows only here). The stream is closed either way.
    virtual void Close() {}
};

// A stream over bytes in memory. Growable by default; with a fixed capacity (a caller's write
// area) writing past the end is an error and the area never grows.
class MemoryStream : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes, bool fixedCapacity = false);

    std::size_t Read(std::uint8_t* dst, std::size_t count) override;
    void Write(const std::uint8_t* src, std::size_t count) override;
    std::int64_t Length() const override { return static_cast<std::int64_t>(length); }
    std::int64_t Position() const override { return static_cast<std::int64_t>(position); }
    void SetPosition(std::int64_t position) override;

    const std::vector<std::uint8_t>& Buffer() const { return data; }
    // The bytes from 0 to Length().
    std::vector<std::uint8_t> ToArray() const;

private:
    std::vector<std::uint8_t> data;
    std::size_t length = 0;
    std::size_t position = 0;
    bool fixed = false;
};

// A stream over a file, opened with a C stdio mode ("rb", "r+b", "wb", ...). Every write, flush,
// sync and close result is checked; a failure throws HostError with the system's reason. The
// destructor closes silently: callers that must know whether their bytes reached the file call
// Close() (and Sync() before replacing another file with this one).
class FileStream : public Stream {
public:
    enum class Op { Write, Flush, Sync, Close };
    // Test seam: asked before each write, flush, sync and close; a non-zero errno value (ENOSPC,
    // EIO) makes that step fail as the system would, after which a close still releases the file.
    // Unset (the default) costs one relaxed load per step. Any thread; set it while no file
    // stream is in use.
    using FaultHook = std::function<int(const std::string& path, Op op)>;
    static void SetFaultHook(FaultHook hook);

    // Throws HostError naming the path when the file cannot be opened.
    FileStream(const std::string& path, const char* mode);
    ~FileStream() override;

    std::size_t Read(std::uint8_t* dst, std::size_t count) override;
    void Write(const std::uint8_t* src, std::size_t count) override;
    std::int64_t Length() const override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t position) override;
    void Flush() override;
    // Flushes and asks the system to put the file's bytes on the disk (fsync).
    void Sync();
    void Close() override;
    bool IsOpen() const { return file != nullptr; }
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::FILE* file = nullptr;
};

} // namespace game
