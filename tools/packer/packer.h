#pragma once
// The content packer: turns a content folder into what the host reads.
//
// Output folder layout (`outDir`):
//   server/assets/<platform>/                    the remote bundle tree, served as it is
//       version.txt                              the table version (byte-order mark + decimal)
//       tishen.txt                               the freeze list (application versions): written
//                                                when versions are given or the file is missing
//       assetbundleconfiglist_<version>.ab       the compressed table of each version built
//       vupdates/<new>/<old>.ab                  compressed diff from every earlier version kept
//       <key without .ab>_<hash>.ab              each row's content: a bundle compressed in the
//                                                LZMA container, a raw file as it is
//   package/                                     what ships inside the application
//       buildin.bytes                            the built-in index
//       assetbundleconfiglist.ab                 the compressed table as built
//       <key>                                    each built-in row's file (bundle decompressed)
//   packer-state.txt                             what the last run built (for incremental runs)
//
// Content folder:
//   - every file is a source; its table key is its path cut at the first ".", lower-cased, with
//     ".ab" appended ("ui/LoadingView.prefab" -> "ui/loadingview.ab"); files sharing a key go
//     into one bundle. Script files under "tsbytes/" follow the script rule instead: a file
//     directly in "tsbytes/" is a bundle of its own, every file in a sub-folder lives in the
//     bundle named after its folder ("tsbytes/ui/main.bytes" -> "tsbytes/ui.ab").
//   - inside a bundle each file is the object "assets/assetsources/<path>": ".prefab" an object
//     template, ".png"/".jpg"/".jpeg" a texture, ".mat" a material, ".shader" a shader, anything
//     else a text asset. Templates, pictures and records are checked while packing.
//   - files whose key starts with a raw prefix ("raw/" unless configured) are raw rows: served
//     and stored as they are.
//   - an optional "packer.txt" at the top (record_text syntax) adds rules:
//       raw <key prefix>                 more raw prefixes
//       builtin <key prefix or key>      rows that ship inside the package (with their
//                                        dependencies)
//       depend <key> <key>...            the bundles a row needs, in load order
//   A material naming a texture of another row ("assets/assetsources/<path>" or the path)
//   depends on that row by itself.
//
// A row's `hashCode` is the content digest of the file as served (resources/content_digest.h),
// which downloads are checked against. Runs are incremental: a row whose sources did not change
// keeps its hash (once its served file is checked against it), and no file whose content is
// already in place is written again. Bad input (a key the host would refuse, a dependency cycle,
// a missing dependency, a broken picture or template, a broken or looping symbolic link) is
// reported and nothing is written. Symbolic links are followed when they lead inside the folder
// packed; links leading out of it are skipped with a warning.
//
// The output is switched in as a whole: new files are written under temporary names (synced),
// then renamed into place, every index after the files it names ("version.txt" after the
// table and diffs, "buildin.bytes" after the package's rows and table). A write that fails
// (a full disk) leaves the old output as it was; so does a rename that fails part-way, after the
// files switched in before it are put back. Only files that cannot be put back are reported as
// `written`; `notWritten` lists the rest.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

struct PackOptions {
    std::string contentDir;
    // Further folders merged into the content as if their files lay in `contentDir` (generated
    // pictures, for instance); their own "packer.txt" files are not read.
    std::vector<std::string> extraContentDirs;
    // Optional folder of compiled script modules ("*.js" or "*.bytes"); each becomes
    // "tsbytes/<path>.bytes" as if it lay in the content folder.
    std::string scriptsDir;
    std::string outDir;
    std::int32_t version = 0; // 1 or more
    // Development: ignore `version` and write the latest version in the output folder when the
    // content is unchanged, else the one after it (1 for an empty folder).
    bool nextVersion = false;
    std::string platform = "android";
    std::vector<std::string> rawPrefixes = {"raw/"};
    std::vector<std::string> builtinPrefixes;
    // Application versions that must not update their table; none given leaves an existing
    // "tishen.txt" as it is.
    std::vector<std::string> freezeVersions;
    std::uint32_t lzmaPreset = 6;
    // Called once per row, in key order: rows done so far, row count, key, and whether the row
    // was rebuilt (false: taken over from the last run).
    std::function<void(int done, int total, const std::string& key, bool rebuilt)> onProgress;
    // The output's two file operations: writing a whole file (a temporary beside its target) and
    // syncing it, and renaming it over its target. Empty: the real file system. Tests replace
    // them to fail like a full or broken disk.
    std::function<bool(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)> writeFile;
    std::function<bool(const std::string& from, const std::string& to, std::string& error)> renameFile;
};

struct PackResult {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // The version written.
    std::int32_t version = 0;
    int rowCount = 0;
    int rowsRebuilt = 0;
    int rowsReused = 0;
    // Paths relative to `outDir`, "/"-separated: the files replaced or added, in the order they
    // were switched in (after a failure, those that could not be put back), and after a failure
    // the files planned that were not written.
    std::vector<std::string> written;
    std::vector<std::string> notWritten;
    int filesUnchanged = 0;
    std::string serverRoot;  // outDir/server/assets/<platform>
    std::string packageRoot; // outDir/package
};

PackResult Pack(const PackOptions& options);

// The table key of a content path ("UI/Main.Panel.png" -> "ui/main.ab"); script paths under
// "tsbytes/" follow the script rule.
std::string ContentKey(const std::string& path);

} // namespace game
