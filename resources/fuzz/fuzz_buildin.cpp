// Fuzzes the built-in index reader.
#include <cstdlib>

#include "resources/buildin_index.h"

using namespace game;

// Entries the reader accepts must come back equal after being written and read again; input
// refused with an exception simply ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        auto entries = BuildinIndex::Read(std::span<const std::uint8_t>(data, size));
        if (BuildinIndex::Read(BuildinIndex::Write(entries)) != entries)
            std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
