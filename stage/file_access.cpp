/*
 * Reads and writes whole files, reporting failure as a false result plus a text. ReadAsync posts a
 * job that runs ReadAll on the background loader and finishes the request through Run, while
 * bytes() hands out the content only once the request is done without error. WriteAll fills a
 * temporary file beside the target and renames it as the last step, so the earlier steps can fail
 * without touching the target.
 */
#include "stage/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stage {

namespace {
// bytes() returns a reference, so its empty answer has to be an object that outlives the call.
const std::vector<std::uint8_t> NO_BYTES;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

FileReadRequest::FileReadRequest(std::string path, LoadPriority priority)
    : LoadOperation(priority), filePath(std::move(path))
{
}

const std::vector<std::uint8_t>& FileReadRequest::bytes() const
{
    return isDone() && error().empty() ? content : NO_BYTES;
}

// Runs as the posted job. Both the normal and the throwing path reach Complete, which gets an
// empty text on success because ReadAll leaves the error string alone then.
void FileReadRequest::Run()
{
    std::string failure;
    try {
        if (!FileAccess::ReadAll(filePath, content, failure))
            content.clear();
    } catch (const std::exception& e) { // out of memory on a huge file, say
        content.clear();
        failure = "Couldn't read file: " + filePath + " (" + e.what() + ")";
    }
    Complete(std::move(failure));
}

Ref<FileReadRequest> FileAccess::ReadAsync(const std::string& path, LoadPriority priority)
{
    Ref<FileReadRequest> request = MakeRef<FileReadRequest>(path, priority);
    // The job captures its own Ref, so it does not depend on the caller keeping the returned one.
    BackgroundLoader::Instance().Post(priority, [request] { request->Run(); });
    return request;
}

bool FileAccess::ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                         std::int64_t maxBytes)
{
    // Opened without blocking (a pipe would wait for a writer for ever) and checked on the opened
    // file, so the answer is about what is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "Couldn't read file: " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = "Couldn't read file: " + path + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    // A successful fdopen hands the descriptor to the stream, and closing the stream closes it
    // too. When the pointer is null the descriptor is still ours to close.
    FilePtr file(S_ISREG(info.st_mode) ? ::fdopen(fd, "rb") : nullptr);
    if (!file) {
        ::close(fd);
        error = S_ISDIR(info.st_mode)   ? "Couldn't read file: " + path + " (is a folder)"
                : !S_ISREG(info.st_mode) ? "Couldn't read file: " + path + " (not a regular file)"
                                         : "Couldn't read file: " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    auto tooLarge = [&] {
        error = "Couldn't read file: " + path + " (larger than " + std::to_string(maxBytes) + " bytes)";
        out.clear();
        return false;
    };
    // The size check refuses an oversized file before anything is read; a cap of 0 turns both
    // checks off.
    if (maxBytes > 0 && static_cast<std::int64_t>(info.st_size) > maxBytes)
        return tooLarge();
    out.clear();
    // The reported size only sizes the reservation. The loop reads to the real end, so a file that
    // reports 0 bytes but has content is still read.
    if (info.st_size > 0)
        out.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        // A file that grows while it is read still stops at the cap.
        if (maxBytes > 0 && static_cast<std::int64_t>(out.size() + n) > maxBytes)
            return tooLarge();
        out.insert(out.end(), buffer, buffer + n);
        // fread comes back short only at the end or on an error, and ferror tells the two apart. A
        // file of 100000 bytes takes reads of 65536 and 34464; one of exactly 65536 needs a second
        // read that returns 0.
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) {
                error = "Couldn't read file: " + path + " (read error)";
                return false;
            }
            return true;
        }
    }
}

bool FileAccess::WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // A bare file name has no parent path, and there is no folder to create.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            error = "Couldn't create folder " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    const std::string temp = path + ".tmp";
    {
        FilePtr file(std::fopen(temp.c_str(), "wb"));
        if (!file) {
            error = "Couldn't write file: " + temp + " (" + std::strerror(errno) + ")";
            return false;
        }
        // An empty vector may have a null data pointer, so the write is skipped; the result is
        // still an empty file.
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
            // The text is built before the stream is closed and the file removed, since either
            // call may change errno.
            error = "Couldn't write file: " + temp + " (" + std::strerror(errno) + ")";
            file.reset();
            fs::remove(temp, ec);
            return false;
        }
        // Small writes may still sit in the stream's buffer; flushing makes their failure show up
        // here.
        if (std::fflush(file.get()) != 0) {
            error = "Couldn't write file: " + temp + " (" + std::strerror(errno) + ")";
            file.reset();
            fs::remove(temp, ec);
            return false;
        }
        // The close can still fail (a full disk, a network file system): never rename a file
        // whose last bytes did not land.
        if (std::fclose(file.release()) != 0) {
            // release() gave up ownership before the close, so the deleter does not close the
            // stream a second time.
            error = "Couldn't write file: " + temp + " (" + std::strerror(errno) + ")";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "Couldn't replace " + path + ": " + ec.message();
        // This call overwrites ec, so the rename's message has to be taken first.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool FileAccess::Exists(const std::string& path)
{
    std::error_code ec;
    // Any failure to query the path counts as false, and so does a folder.
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace stage
