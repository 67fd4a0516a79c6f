/*
 * Unpacks and builds LZMA containers. Both decoding paths read the header first, return early for
 * a declared length of zero, and otherwise pull output through one RawDecoder, whose position
 * carries over from call to call until the declared length is reached. One path collects the
 * content in a growing buffer and turns exceptions into an error text; the other passes chunks to
 * a stream and lets exceptions through. The compressor writes the same layout back.
 */
#include "resources/lzma_container.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>

#include "resources/res_log.h"
#include "util/host_error.h"

namespace game {
namespace {

constexpr std::int64_t MAX_LENGTH = 0x7FFFFFFF;
// Output chunk of the streaming decoder.
constexpr std::size_t CHUNK = 1 << 20;

const char* LzmaMessage(lzma_ret ret)
{
    switch (ret) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_MEMLIMIT_ERROR: return "memory limit reached";
    case LZMA_FORMAT_ERROR: return "unrecognised format";
    case LZMA_OPTIONS_ERROR: return "invalid coder properties";
    case LZMA_DATA_ERROR: return "corrupt data";
    // The decoder gets its whole input up front, so when it can make no progress the input has run
    // out.
    case LZMA_BUF_ERROR: return "truncated data";
    case LZMA_PROG_ERROR: return "programming error";
    default: return "error";
    }
}

// A raw LZMA1 decoder set up from the container's properties.
class RawDecoder {
public:
    RawDecoder(const LzmaContainerHeader& header, std::span<const std::uint8_t> stream)
    {
        // The LZMA_VLI_UNKNOWN entry terminates the list; liblzma reads filters until it meets it.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        // With a null allocator liblzma takes the options from malloc, hence the plain free below.
        lzma_ret ret = lzma_properties_decode(&filters[0], nullptr, header.properties, 5);
        if (ret != LZMA_OK)
            throw HostError(std::string("LZMA properties: ") + LzmaMessage(ret));
        auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // Matches never reach back beyond the output, so a dictionary larger than the content is
        // never used; capping it keeps a corrupt header from reserving gigabytes.
        auto limit = static_cast<std::uint32_t>(std::max<std::int64_t>(header.length, 4096));
        // With a 64 MiB dictionary in the header, 1 MiB of content gets 1 MiB, and 100 bytes get
        // the floor of 4096.
        options->dict_size = std::min(options->dict_size, limit);
        ret = lzma_raw_decoder(&strm, filters);
        free(options);
        if (ret != LZMA_OK)
            throw HostError(std::string("LZMA decoder: ") + LzmaMessage(ret));
        // The input is borrowed, not copied: the bytes behind the span must outlive the decoder.
        strm.next_in = stream.data();
        strm.avail_in = stream.size();
    }
    ~RawDecoder() { lzma_end(&strm); }
    // A copy would share liblzma's internal state, and both destructors would free it.
    RawDecoder(const RawDecoder&) = delete;
    RawDecoder& operator=(const RawDecoder&) = delete;

    // Decodes into [dst, dst + count); returns how many bytes were produced (less than `count`
    // only when the stream ended). Throws on corrupt or truncated data.
    std::size_t Decode(std::uint8_t* dst, std::size_t count)
    {
        // Only the output window is set anew; input position and dictionary stay in strm, so
        // successive calls continue one stream.
        strm.next_out = dst;
        strm.avail_out = count;
        while (strm.avail_out > 0) {
            lzma_ret ret = lzma_code(&strm, LZMA_FINISH);
            // A stream without an end marker never gets here; its loop ends when dst is full.
            if (ret == LZMA_STREAM_END)
                break;
            if (ret != LZMA_OK)
                throw HostError(std::string("LZMA decode: ") + LzmaMessage(ret));
        }
        return count - strm.avail_out;
    }

private:
    lzma_stream strm = LZMA_STREAM_INIT;
};

[[noreturn]] void ThrowShort(std::int64_t produced, std::int64_t length)
{
    throw HostError("LZMA decode: stream ended after " + std::to_string(produced) + " of " +
                    std::to_string(length) + " bytes");
}

} // namespace

LzmaContainerHeader ReadLzmaHeader(std::span<const std::uint8_t> data)
{
    if (data.size() < LzmaContainerHeader::SIZE)
        throw HostError("LZMA container header needs 13 bytes, got " + std::to_string(data.size()));
    LzmaContainerHeader h;
    std::memcpy(h.properties, data.data(), 5);
    std::uint64_t len = 0;
    // Big-endian: the last three bytes 01 00 00 after five zeros give 65536.
    for (int i = 0; i < 8; ++i)
        len = (len << 8) | data[5 + i];
    h.length = static_cast<std::int64_t>(len);
    // A length with its top bit set turns negative in the cast and is refused here too.
    if (h.length < 0 || h.length > MAX_LENGTH)
        throw HostError("LZMA container length " + std::to_string(h.length) + " is outside 0 … 2^31-1");
    return h;
}

std::optional<Bytes> DecodeLzmaContainer(std::span<const std::uint8_t> data, std::string& error,
                                         std::int64_t maxLength)
{
    try {
        LzmaContainerHeader h = ReadLzmaHeader(data);
        if (h.length > maxLength)
            throw HostError("LZMA container length " + std::to_string(h.length) + " exceeds the limit of " +
                            std::to_string(maxLength) + " bytes");
        Bytes out;
        // Empty content is a success, distinct from nullopt; the stream bytes are not looked at.
        if (h.length == 0)
            return out;
        RawDecoder dec(h, data.subspan(LzmaContainerHeader::SIZE));
        // The output grows only as content is really produced, so a corrupt stream that
        // announces a huge length fails before the memory is taken. The first step is sized from
        // the input so ordinary containers decode without reallocating.
        auto total = static_cast<std::size_t>(h.length);
        // A 20,000-byte container declaring 1,000,000 bytes starts at 160,000, then grows to
        // 320,000, 640,000 and 1,000,000.
        std::size_t size = std::min(total, std::max<std::size_t>(64 << 10, data.size() * 8));
        out.resize(size);
        std::size_t produced = dec.Decode(out.data(), size);
        while (produced == size && size < total) {
            std::size_t next = std::min(total, size * 2);
            out.resize(next);
            // resize may have moved the buffer, so the write position is computed again from the
            // old size.
            produced += dec.Decode(out.data() + size, next - size);
            if (produced != next)
                break;
            size = next;
        }
        if (produced != total)
            ThrowShort(static_cast<std::int64_t>(produced), h.length);
        return out;
    } catch (const std::exception& e) {
        // Written only on failure; after a success the caller's string is unchanged.
        error = e.what();
        return std::nullopt;
    }
}

std::optional<Bytes> DecompressLZMA(std::span<const std::uint8_t> data, std::int64_t maxLength)
{
    std::string error;
    auto out = DecodeLzmaContainer(data, error, maxLength);
    if (!out)
        res_log::Error(error);
    return out;
}

void DecodeLzmaContainerTo(std::span<const std::uint8_t> data, Stream& out)
{
    LzmaContainerHeader h = ReadLzmaHeader(data);
    if (h.length == 0)
        return;
    RawDecoder dec(h, data.subspan(LzmaContainerHeader::SIZE));
    auto total = static_cast<std::size_t>(h.length);
    std::vector<std::uint8_t> chunk(std::min(total, CHUNK));
    std::size_t produced = 0;
    while (produced < total) {
        std::size_t want = std::min(chunk.size(), total - produced);
        std::size_t got = dec.Decode(chunk.data(), want);
        // Written before the short check, so a stream that fails midway leaves its earlier output
        // in `out`.
        out.Write(chunk.data(), got);
        produced += got;
        if (got != want)
            ThrowShort(static_cast<std::int64_t>(produced), h.length);
    }
}

Bytes CompressLZMA(std::span<const std::uint8_t> data, std::uint32_t preset)
{
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, preset))
        throw HostError("LZMA preset " + std::to_string(preset) + " is not supported");
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    Bytes out(LzmaContainerHeader::SIZE);
    if (lzma_properties_encode(&filters[0], out.data()) != LZMA_OK)
        throw HostError("LZMA properties could not be encoded");
    auto len = static_cast<std::uint64_t>(data.size());
    // The most significant byte goes first: i = 0 shifts by 56, i = 7 by 0, mirroring
    // ReadLzmaHeader.
    for (int i = 0; i < 8; ++i)
        out[5 + i] = static_cast<std::uint8_t>(len >> (56 - 8 * i));

    lzma_stream strm = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_encoder(&strm, filters);
    if (ret != LZMA_OK)
        throw HostError(std::string("LZMA encoder: ") + LzmaMessage(ret));
    strm.next_in = data.data();
    strm.avail_in = data.size();
    // First guess with room for incompressible input: 8,000 bytes get 13 + 8,000 + 1,000 + 4,096 =
    // 13,109.
    out.resize(LzmaContainerHeader::SIZE + data.size() + data.size() / 8 + 4096);
    strm.next_out = out.data() + LzmaContainerHeader::SIZE;
    strm.avail_out = out.size() - LzmaContainerHeader::SIZE;
    for (;;) {
        ret = lzma_code(&strm, LZMA_FINISH);
        if (ret == LZMA_STREAM_END)
            break;
        if (ret != LZMA_OK) {
            // strm is a plain struct without a destructor, so its coder memory is released by hand
            // before the throw.
            lzma_end(&strm);
            throw HostError(std::string("LZMA encode: ") + LzmaMessage(ret));
        }
        // Output is full but the stream has not ended: double the buffer and go on at the old end.
        if (strm.avail_out == 0) {
            std::size_t used = out.size();
            out.resize(used * 2);
            strm.next_out = out.data() + used;
            strm.avail_out = out.size() - used;
        }
    }
    // avail_out is the unused tail, so this trims to the header plus the bytes written.
    out.resize(out.size() - strm.avail_out);
    lzma_end(&strm);
    return out;
}

} // namespace game
