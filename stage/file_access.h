#pragma once
// File access off the main thread: whole-file reads queued on the background loader with a
// load priority (the resource manager maps its request priorities onto these), plus the small
// synchronous helpers tools and writers use.
//
// Failure texts of reads begin with "Couldn't read", so callers can tell a missing or unreadable
// file from other failures.
#include <cstdint>
#include <string>
#include <vector>

#include "stage/background_loader.h"

namespace stage {

class FileReadRequest : public LoadOperation {
    STAGE_OBJECT(FileReadRequest, LoadOperation)
public:
    FileReadRequest(std::string path, LoadPriority priority);

    const std::string& path() const { return filePath; }
    // The file's content once done without error; empty before.
    const std::vector<std::uint8_t>& bytes() const;

private:
    friend class FileAccess;
    void Run();

    std::string filePath;
    std::vector<std::uint8_t> content; // written by the worker before Complete()
};

class FileAccess {
public:
    // Reads the whole file at `path` on the background loader.
    static Ref<FileReadRequest> ReadAsync(const std::string& path, LoadPriority priority);

    // Reads the whole file now. Only regular files are read (a folder, device or pipe is refused),
    // and with `maxBytes` above 0 a file larger than that is refused ("... larger than N bytes")
    // before or while it is read. On failure returns false and sets `error`.
    static bool ReadAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                        std::int64_t maxBytes = 0);
    // Creates the parent folders and writes `bytes` to `path` through a temporary file that is
    // renamed over the target, so a failed write never leaves a half-written file behind.
    static bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error);
    static bool Exists(const std::string& path);
};

} // namespace stage
