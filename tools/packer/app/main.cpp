// packer: builds the server tree and the package folder from a content folder.
//   packer --content <folder> [--content <more>]... --out <folder> --version <n> [--scripts <folder>]
//          [--builtin <key prefix>]... [--raw <key prefix>]... [--platform <name>]
//          [--freeze <app version,app version,...>] [--preset <0-9>] [--quiet]
//   --next-version (instead of --version) writes the latest version when nothing changed, else
//   the one after it: handy for development.
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "tools/packer/packer.h"

namespace {
int Usage()
{
    std::cerr << "usage: packer --content <folder> --out <folder> --version <n> [--scripts <folder>]\n"
                 "              [--builtin <key prefix>]... [--raw <key prefix>]... [--platform <name>]\n"
                 "              [--freeze <versions,...>] [--preset <0-9>] [--quiet] [--next-version]\n";
    return 2;
}

bool ParseInt(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' && out >= low && out <= high;
}
} // namespace

int main(int argc, char** argv)
{
    game::PackOptions options;
    bool quiet = false;
    bool rawGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long n = 0;
        if (arg == "--content" && hasValue) {
            if (options.contentDir.empty())
                options.contentDir = argv[++i];
            else
                options.extraContentDirs.push_back(argv[++i]);
        } else if (arg == "--out" && hasValue) {
            options.outDir = argv[++i];
        } else if (arg == "--scripts" && hasValue) {
            options.scriptsDir = argv[++i];
        } else if (arg == "--version" && hasValue) {
            if (!ParseInt(argv[++i], 1, 0x7FFFFFFF, n)) {
                std::cerr << "packer: the version must be a whole number of 1 or more\n";
                return 2;
            }
            options.version = static_cast<std::int32_t>(n);
        } else if (arg == "--builtin" && hasValue) {
            options.builtinPrefixes.push_back(argv[++i]);
        } else if (arg == "--raw" && hasValue) {
            if (!rawGiven)
                options.rawPrefixes.clear();
            rawGiven = true;
            options.rawPrefixes.push_back(argv[++i]);
        } else if (arg == "--platform" && hasValue) {
            options.platform = argv[++i];
        } else if (arg == "--freeze" && hasValue) {
            std::stringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                if (!item.empty())
                    options.freezeVersions.push_back(item);
        } else if (arg == "--preset" && hasValue) {
            if (!ParseInt(argv[++i], 0, 9, n)) {
                std::cerr << "packer: the preset is 0 ... 9\n";
                return 2;
            }
            options.lzmaPreset = static_cast<std::uint32_t>(n);
        } else if (arg == "--next-version") {
            options.nextVersion = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else {
            return Usage();
        }
    }
    if (options.contentDir.empty() || options.outDir.empty() || (options.version == 0 && !options.nextVersion))
        return Usage();
    if (!quiet)
        options.onProgress = [](int done, int total, const std::string& key, bool rebuilt) {
            std::cerr << "[" << done << "/" << total << "] " << key << (rebuilt ? " (built)" : " (unchanged)") << "\n";
        };

    const game::PackResult result = game::Pack(options);
    for (const std::string& w : result.warnings)
        std::cerr << "packer: warning: " << w << "\n";
    for (const std::string& e : result.errors)
        std::cerr << "packer: error: " << e << "\n";
    if (!result.ok) {
        if (result.written.empty())
            std::cerr << "packer: nothing was written\n";
        for (const std::string& f : result.written)
            std::cerr << "packer: written before the failure: " << f << "\n";
        return 1;
    }
    std::cout << "version " << result.version << ": " << result.rowCount << " rows (" << result.rowsRebuilt
              << " built, " << result.rowsReused << " unchanged), " << result.written.size() << " files written, "
              << result.filesUnchanged << " already in place\n"
              << "server tree: " << result.serverRoot << "\npackage: " << result.packageRoot << "\n";
    return 0;
}
