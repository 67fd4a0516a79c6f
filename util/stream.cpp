#include "util/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/host_error.h"

namespace game {

MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes, bool fixedCapacity)
    : data(std::move(bytes)), length(fixedCapacity ? 0 : data.size()), fixed(fixedCapacity)
{
    // A fixed write area starts empty at position 0; a read source starts full.
    if (fixed)
        length = 0;
}

std::size_t MemoryStream::Read(std::uint8_t* dst, std::size_t count)
{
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
    return std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
}

FileStream::FileStream(const std::string& path_, const char* mode) : path(path_)
{
    file = std::fopen(path.c_str(), mode);
    if (file == nullptr)
        throw HostError("Cannot open file " + path + ": " + std::strerror(errno));
}

FileStream::~FileStream() { Close(); }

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
    if (std::fwrite(src, 1, count, file) != count)
        throw HostError("Cannot write file " + path + ": " + std::strerror(errno));
}

std::int64_t FileStream::Length() const
{
    if (file == nullptr)
        return 0;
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
    if (file)
        std::fflush(file);
}

void FileStream::Close()
{
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

} // namespace game
