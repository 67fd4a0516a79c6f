// Fuzzes the diff reader: no input may crash it, and every diff it accepts writes back to the
// same bytes after one round (the written form is canonical).
#include <cstdlib>

#include "resources/table_diff.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TableDiff diff;
    try {
        diff = TableDiff::Read(std::span<const std::uint8_t>(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    Bytes once = diff.Write();
    TableDiff back = TableDiff::Read(once);
    if (back.Write() != once)
        std::abort();
    return 0;
}
