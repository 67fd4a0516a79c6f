// Fuzzes the table reader: no input may crash it, and every table it accepts writes back to
// bytes that read as the same rows.
#include <cstdlib>

#include "resources/version_table.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes bytes(data, data + size);
    auto table = ReadABConfigData(bytes, nullptr);
    if (!table)
        return 0;
    // Reading against itself only ever sets downloaded bits.
    Bytes again(data, data + size);
    auto carried = ReadABConfigData(again, table.get());
    if (!carried || carried->Count() != table->Count())
        std::abort();

    Bytes written = WriteTableBytes(*table);
    auto back = ReadABConfigData(written, nullptr);
    if (!back || back->Count() != table->Count())
        std::abort();
    auto it = back->begin();
    for (const auto& row : *table) {
        if (!ResInfo::IsSame(*row, **it) || row->downloaded != (*it)->downloaded)
            std::abort();
        ++it;
    }
    return 0;
}
