// Fuzzes the compressed container: no input may crash the decoder, and the whole-buffer and the
// streaming decoder agree on every input.
#include <cstdlib>

#include "resources/lzma_container.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> in(data, size);
    // A valid stream may legitimately expand to 2 GiB; the fuzzer's memory limit is lower.
    if (size >= LzmaContainerHeader::SIZE) {
        std::uint64_t len = 0;
        for (int i = 0; i < 8; ++i)
            len = (len << 8) | data[5 + i];
        if (len > (64u << 20) && len < 0x80000000u)
            return 0;
    }
    std::string error;
    auto whole = DecodeLzmaContainer(in, error);
    MemoryStream stream;
    bool streamed = true;
    try {
        DecodeLzmaContainerTo(in, stream);
    } catch (const std::exception&) {
        streamed = false;
    }
    if (whole.has_value() != streamed)
        std::abort();
    if (whole && stream.ToArray() != *whole)
        std::abort();
    return 0;
}
