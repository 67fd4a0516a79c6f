// Writes valid inputs of each format as seed corpora: <dir>/table, <dir>/diff, <dir>/container,
// <dir>/buildin.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "resources/buildin_index.h"
#include "resources/lzma_container.h"
#include "resources/table_diff.h"

using namespace game;

// Creates missing folders itself, so seeds can be saved in any order, and replaces a file of the
// same name.
static void Save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes)
{
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds <corpus folder>\n";
        return 2;
    }
    std::filesystem::path root = argv[1];
    // The two tables differ in each way a row can: one row has changed fields, two exist only in
    // `a` and one only in `b`.
    VersionTable a;
    a.Set(ResInfo("ui/loadingview.ab", "0a1b", 120, {"ui/common.ab"}, 0, 1));
    a.Set(ResInfo("ui/common.ab", "2c3d", 4000, {}, 0, 0));
    a.Set(ResInfo("tsbytes/root.ab", "4e5f", 12, {}, 0, 3));
    VersionTable b;
    b.Set(ResInfo("ui/loadingview.ab", "9999", 121, {"ui/common.ab", "fonts/x.ab"}, 0, 0));
    b.Set(ResInfo("fonts/x.ab", "8888", 7, {}, 0, 0));
    // Kept in a variable because the same bytes are also the payload of the container seed below.
    Bytes tableBytes = WriteTableBytes(a);
    Save(root / "table", "a", tableBytes);
    Save(root / "table", "b", WriteTableBytes(b));
    // Both directions are saved, since a row added one way is removed the other way.
    Save(root / "diff", "ab", TableDiff::Make(a, b).Write());
    Save(root / "diff", "ba", TableDiff::Make(b, a).Write());
    Save(root / "container", "table", CompressLZMA(tableBytes, 0));
    // A payload of length zero covers the container's smallest case.
    Save(root / "container", "empty", CompressLZMA({}, 0));
    Save(root / "buildin", "index", BuildinIndex::Write({{"assetbundleconfiglist.ab", "5"}, {"ui/common.ab", "2c3d"}}));
    return 0;
}
