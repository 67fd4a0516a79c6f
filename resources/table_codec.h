#pragma once
// Little-endian reading and writing of the table formats' fields over bytes in memory: int16
// byte-counted UTF-8 strings, int32 counts, single bytes. Every read is bounds-checked; a short
// read throws EndOfDataError naming what was being read.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/host_error.h"

namespace game {

class TableReader {
public:
    TableReader(std::span<const std::uint8_t> data, std::size_t offset = 0) : data(data), pos(offset) {}

    std::size_t Position() const { return pos; }
    std::size_t Remaining() const { return data.size() - pos; }

    std::uint8_t ReadByte(const char* what)
    {
        Need(1, what);
        return data[pos++];
    }
    std::int16_t ReadInt16(const char* what)
    {
        Need(2, what);
        auto v = static_cast<std::uint16_t>(data[pos] | (data[pos + 1] << 8));
        pos += 2;
        return static_cast<std::int16_t>(v);
    }
    std::int32_t ReadInt32(const char* what)
    {
        Need(4, what);
        std::uint32_t v = static_cast<std::uint32_t>(data[pos]) | (static_cast<std::uint32_t>(data[pos + 1]) << 8) |
                          (static_cast<std::uint32_t>(data[pos + 2]) << 16) |
                          (static_cast<std::uint32_t>(data[pos + 3]) << 24);
        pos += 4;
        return static_cast<std::int32_t>(v);
    }
    // A count of 0 or less is no string (empty) and consumes nothing more.
    std::string ReadString(const char* what)
    {
        std::int16_t n = ReadInt16(what);
        if (n <= 0)
            return {};
        Need(static_cast<std::size_t>(n), what);
        std::string s(reinterpret_cast<const char*>(data.data() + pos), static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        return s;
    }
    // As ReadString, as a view into the data.
    std::string_view ReadStringView(const char* what)
    {
        std::int16_t n = ReadInt16(what);
        if (n <= 0)
            return {};
        Need(static_cast<std::size_t>(n), what);
        std::string_view s(reinterpret_cast<const char*>(data.data() + pos), static_cast<std::size_t>(n));
        pos += static_cast<std::size_t>(n);
        return s;
    }
    // A non-negative int32 count of items that each take at least `minItemSize` bytes; a count
    // the remaining data cannot hold is refused before anything is allocated for it.
    std::int32_t ReadCount(const char* what, std::size_t minItemSize)
    {
        std::int32_t n = ReadInt32(what);
        if (n < 0)
            throw HostError(std::string("negative ") + what + ": " + std::to_string(n));
        if (static_cast<std::size_t>(n) > Remaining() / minItemSize)
            throw EndOfDataError(std::string(what) + " " + std::to_string(n) + " exceeds the " +
                                 std::to_string(Remaining()) + " bytes left");
        return n;
    }

private:
    void Need(std::size_t n, const char* what) const
    {
        if (data.size() - pos < n)
            throw EndOfDataError(std::string("unexpected end of data reading ") + what + " at offset " +
                                 std::to_string(pos));
    }

    std::span<const std::uint8_t> data;
    std::size_t pos;
};

inline void AppendByte(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }

inline void AppendInt16(std::vector<std::uint8_t>& out, std::int16_t v)
{
    auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

inline void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
}

// The empty text is written as the count 0. Texts over 32767 bytes cannot be counted in 16 bits.
inline void AppendString(std::vector<std::uint8_t>& out, std::string_view s)
{
    if (s.size() > 32767)
        throw HostError("string of " + std::to_string(s.size()) + " bytes is too long for the table format");
    AppendInt16(out, static_cast<std::int16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

} // namespace game
