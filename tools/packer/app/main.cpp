// packer: builds the server tree and the package folder from a content folder.
//   packer --content <folder> [--content <more>]... --out <folder> --version <n> [--scripts <folder>]
//          [--builtin <key prefix>]... [--raw <key prefix>]... [--platform <name>]
//          [--freeze <app version,app version,...>] [--preset <0-9>] [--quiet]
//   --next-version (instead of --version) writes the latest version when nothing changed, else
//   the one after it: handy for development. `packer --help` describes every option.
#include <iostream>
#include <string>
#include <vector>

#include "tools/packer/packer.h"
#include "tools/packer/packer_cli.h"

int main(int argc, char** argv)
{
    game::PackOptions options;
    bool quiet = false;
    const int parsed = game::ParsePackerCommandLine(std::vector<std::string>(argv + 1, argv + argc), options, quiet,
                                                    std::cout, std::cerr);
    if (parsed >= 0)
        return parsed;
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
