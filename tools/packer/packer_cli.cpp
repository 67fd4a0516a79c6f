/*
 * Declares the packer's options with CLI11, binds many of them straight to fields of
 * `PackOptions`, and turns the outcome into an exit status or -1. The content folders, raw
 * prefixes and freeze list need reworking, so they are collected in locals and copied over only
 * after a successful parse. On an early return the bound fields may therefore have changed while
 * these have not.
 */
#include "tools/packer/packer_cli.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <sstream>

#include "util/version.h"

namespace game {

int ParsePackerCommandLine(const std::vector<std::string>& args, PackOptions& options, bool& quiet,
                           std::ostream& out, std::ostream& err)
{
    CLI::App app{"Builds the server tree and the package folder of a content folder.", "packer"};
    // "--version" is the version to write (as it always was); the tool's own is --tool-version.
    app.set_version_flag("-V,--tool-version", std::string("packer ") + util::QUVANE_VERSION_TEXT,
                         "Print the packer's own version and exit");

    std::vector<std::string> content;
    std::string freeze;
    std::vector<std::string> raw;
    app.add_option("--content", content, "A content folder; repeat to merge more folders into the first")
        ->required();
    app.add_option("--out", options.outDir, "The output folder (server/ and package/ are written inside)")
        ->required();
    CLI::Option* version = app.add_option("--version", options.version, "The version to write (1 or more)")
        ->check(CLI::Range(1, 0x7FFFFFFF));
    app.add_flag("--next-version", options.nextVersion,
                 "Write the latest version when nothing changed, else the one after it (development)")
        ->excludes(version);
    app.add_option("--scripts", options.scriptsDir,
                   "A folder of compiled script modules (*.js or *.bytes), packed as tsbytes/<path>.bytes");
    app.add_option("--builtin", options.builtinPrefixes, "A key prefix whose bundles ship in the package; repeatable");
    app.add_option("--raw", raw, "A key prefix stored uncompressed; repeatable (default raw/)");
    app.add_option("--platform", options.platform, "The platform name of the tree (default android)");
    app.add_option("--freeze", freeze, "Application versions, comma-separated, that must not update their table");
    app.add_option("--preset", options.lzmaPreset, "The compression preset (default 6)")->check(CLI::Range(0, 9));
    app.add_flag("--quiet", quiet, "No progress lines");

    // CLI11's vector overload of `parse` takes arguments from the back, so they are handed over
    // last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
        // The range check refuses 0, so 0 here means `--version` was not given. RequiredError is a
        // ParseError and ends in the last handler with status 2.
        if (options.version == 0 && !options.nextVersion)
            throw CLI::RequiredError("--version or --next-version");
    } catch (const CLI::CallForHelp&) {
        // The help and version exceptions derive from ParseError too, so their handlers must stand
        // before the general one.
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "packer: " << e.what() << "\nRun with --help for the options.\n";
        return 2;
    }
    // `required()` guarantees at least one entry, so `front()` is valid.
    options.contentDir = content.front();
    options.extraContentDirs.assign(content.begin() + 1, content.end());
    // Prefixes given here replace the default "raw/"; they do not add to it.
    if (!raw.empty())
        options.rawPrefixes = raw;
    // Empty items are dropped: "1.0,,1.1" gives two versions. Spaces are kept.
    std::stringstream list(freeze);
    for (std::string item; std::getline(list, item, ',');)
        if (!item.empty())
            options.freezeVersions.push_back(item);
    return -1;
}

} // namespace game
