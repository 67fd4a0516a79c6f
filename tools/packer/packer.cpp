/*
 * Builds a versioned server tree and a package folder from content folders. Pack collects the
 * sources, groups them into rows by key, resolves dependencies, encodes each row, reuses rows the
 * last run's state file still vouches for, and then makes the table and the diffs from earlier
 * versions. Output files are handed to a StagedOutput in the order they must appear, and its
 * Commit switches them in together. Problems gather in the PackResult that all steps share, and
 * Pack stops at the end of a phase that left errors, so nothing reaches the output folder before
 * Commit.
 */
#include "tools/packer/packer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "resources/asset_caching.h"
#include "resources/buildin_index.h"
#include "resources/content_digest.h"
#include "resources/lzma_container.h"
#include "resources/table_diff.h"
#include "resources/version_file.h"
#include "resources/version_table.h"
#include "stage/bundle_format.h"
#include "stage/file_access.h"
#include "stage/material.h"
#include "stage/object_template.h"
#include "stage/record_text.h"
#include "stage/shader.h"
#include "stage/texture.h"
#include "tools/packer/dependency_graph.h"
#include "util/host_error.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* MANIFEST_NAME = "packer.txt";
constexpr const char* STATE_NAME = "packer-state.txt";
// Must be the first line of the state file. ReadState ignores a file that starts otherwise, so
// changing this text makes the next run build every row again.
constexpr const char* STATE_HEADER = "packer-state 1";
// Put before a content path to form the object's name inside its bundle. Materials may name
// textures with or without it.
constexpr const char* OBJECT_PREFIX = "assets/assetsources/";
// Key of the version table. On the server tree the version number takes the place of the hash in
// its file name; in the package it keeps this plain name.
constexpr const char* TABLE_NAME = "assetbundleconfiglist.ab";

// Changes ASCII letters alone and ignores the locale, so the bytes of a UTF-8 name outside A-Z
// stay as they are and the same content gives the same keys on any machine.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A prefix longer than the text does not match. An empty prefix matches everything, so an empty
// raw or builtin prefix applies to every row.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The host's path rule: cut at the first ".", lower-case, append ".ab".
std::string PathKey(const std::string& path)
{
    // "UI/LoadingView.prefab" gives "ui/loadingview.ab". Without a "." find returns npos and the
    // whole path is kept before ".ab" is added.
    return Lower(path.substr(0, path.find('.'))) + ".ab";
}

// A dependency or builtin name as written in the manifest: a key, or a path turned into one.
std::string NormalizeKey(const std::string& name)
{
    // A name counts as a key when its one "." starts a final ".ab": "UI/Login.ab" becomes
    // "ui/login.ab" as it stands. "ui/Login.prefab" goes through ContentKey, and so does "a.b.ab",
    // which is cut to "a.ab".
    const std::string lower = Lower(name);
    if (lower.size() > 3 && lower.ends_with(".ab") && lower.find('.') == lower.size() - 3)
        return lower;
    return ContentKey(name);
}

// The extension alone decides, in any letter case. It selects both the check in MakePayload and
// the kind stored in the bundle; an unknown or absent extension falls through to TextAsset, which
// is packed without a check.
stage::BundleObjectKind KindOf(const std::string& path)
{
    const std::string ext = Lower(fs::path(path).extension().string());
    if (ext == ".prefab")
        return stage::BundleObjectKind::ObjectTemplate;
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg")
        return stage::BundleObjectKind::Texture;
    if (ext == ".mat")
        return stage::BundleObjectKind::Material;
    if (ext == ".shader")
        return stage::BundleObjectKind::Shader;
    return stage::BundleObjectKind::TextAsset;
}

// One input file. The content path decides the key and the object name, while the file path serves
// for reading and for messages, so a script can be listed under another name than it has on disk.
struct Source {
    std::string path;     // content path, "/"-separated ("ui/LoadingView.prefab")
    fs::path file;        // where it lies
};

// One line of the version table and the file behind it. Sources that share a key are packed into
// one bundle; a raw row may have just one source. The fields fill up phase by phase in Pack, and
// content and served are moved out once the output is planned.
struct Row {
    std::string key;
    bool raw = false;
    std::vector<Source> sources;
    std::vector<std::string> dependencies;
    bool builtin = false;
    // Filled while building.
    Bytes content;     // the row's file as stored locally (bundle decompressed, raw as is)
    // Digest of content before compression, compared with the last run's to see whether the row
    // changed.
    std::string inputDigest;
    // Digest of the bytes as served, after compression for a bundle. It becomes part of the served
    // file's name.
    std::string hash;
    // Length of the served bytes, not of content.
    std::int32_t size = 0;
    Bytes served;      // the file as served, when it had to be made
    bool rebuilt = false;
};

// What the last run recorded for a row. It lets an unchanged row take its hash and size without
// being compressed again.
struct StateEntry {
    std::string inputDigest;
    std::string hash;
    std::int32_t size = 0;
    bool raw = false;
};

// A missing file or another header gives an empty map, which makes every row count as changed.
// Lines that do not parse are skipped, so damage costs a rebuild of the rows concerned and not the
// run.
std::map<std::string, StateEntry> ReadState(const fs::path& file)
{
    std::map<std::string, StateEntry> out;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != STATE_HEADER)
        return out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        StateEntry e;
        int raw = 0;
        // Fields are split at whitespace. Keys fit this format because PathProblem refuses a key
        // with a space in it.
        if (words >> key >> e.inputDigest >> e.hash >> e.size >> raw) {
            e.raw = raw != 0;
            out[key] = e;
        }
    }
    return out;
}

// Where a path lies below the output folder, for messages and `PackResult::written`.
std::string RelativeName(const fs::path& path, const fs::path& outDir)
{
    // Works on the text of the paths without touching the disk, so it also names files that do not
    // exist yet.
    return path.lexically_relative(outDir).generic_string();
}

// Writes a whole file and syncs it to the disk, checking every step.
bool WriteFileSynced(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // O_TRUNC empties a file already there, so no old tail is left behind shorter new content.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before any byte was written; the same range is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes does not set errno, so EIO stands in for the reason. Treating it as a
        // failure also keeps the loop from spinning.
        if (n <= 0) {
            error = "cannot write " + path + ": " + std::strerror(n < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        // write may take fewer bytes than offered; the loop goes on from where it stopped.
        done += static_cast<std::size_t>(n);
    }
    // Synced before the later rename, so that after a crash the target name does not lead to
    // content that had not reached the disk.
    if (::fsync(fd) != 0) {
        error = "cannot sync " + path + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0) {
        error = "cannot close " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// rename replaces an existing target in one step, so a reader sees the old file or the new one.
// This needs both names on one file system, which holds here because temporaries and backups lie
// beside their target.
bool RenameFile(const std::string& from, const std::string& to, std::string& error)
{
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        error = "cannot rename " + from + " to " + to + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A rename is a change to the folder, not to the file, so the folder needs an fsync of its own to
// make the new names last through a crash.
bool SyncFolder(const fs::path& dir, std::string& error)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // The message is built before close runs, since close may overwrite errno.
        error = "cannot sync the folder " + dir.string() + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// RemoveStaleTemporaries finds leftovers by these two endings and deletes any regular file below
// the output folder that has one, so neither may match a name the packer produces for good.
constexpr const char* TEMP_SUFFIX = ".packer-tmp";
constexpr const char* BACKUP_SUFFIX = ".packer-old";

// The run's output, switched in as a whole. Every file to replace is first written under a
// temporary name beside its target and synced; only when all of them are written are they
// renamed over their targets, in the order they were planned (so each index is switched in after
// the files it names), and their folders synced. A failed write removes the temporaries and the
// folders made for them; a failed rename puts back the files already switched in (each replaced
// file keeps a second name, a hard link, until the run is through): either way the old output
// stays as it was. A run killed part-way through the renames leaves the server tree consistent
// (its index is renamed last) and the next run repairs the package.
class StagedOutput {
public:
    // Keeps a reference to the result, which must outlive this object. The write and rename steps
    // can be replaced through the options; where none is given, the functions above are used.
    StagedOutput(fs::path out, const PackOptions& options, PackResult& r)
        : outDir(std::move(out)), result(r), writeFile(options.writeFile), renameFile(options.renameFile)
    {
        if (!writeFile)
            writeFile = WriteFileSynced;
        if (!renameFile)
            renameFile = RenameFile;
    }

    // Plans `bytes` for `path` (below the output folder) unless the same bytes are there.
    void Put(const fs::path& path, Bytes bytes)
    {
        // The comparison is by content, so an output file changed by hand is planned again even if
        // its size is the same. A file that cannot be read counts as different.
        std::vector<std::uint8_t> existing;
        std::string error;
        if (stage::FileAccess::Exists(path.string()) && stage::FileAccess::ReadAll(path.string(), existing, error) &&
            existing == bytes) {
            ++result.filesUnchanged;
            return;
        }
        // The order of Put calls is the order of the renames in Commit, so callers must plan a
        // file before any index that names it.
        planned.push_back({path, std::move(bytes)});
    }

    // Runs in three steps: stage every file, rename them in order, then drop the backups and sync
    // the folders. The lists planned, temps and backups run in parallel, with index i meaning the
    // same file in each. An empty plan returns true without touching the disk. A false return can
    // also mean that all files are in place but a folder could not be synced.
    bool Commit()
    {
        if (planned.empty())
            return true;
        // Comes before staging, because afterwards the new temporaries would match the same
        // endings.
        RemoveStaleTemporaries();
        std::vector<fs::path> madeFolders;
        std::vector<fs::path> temps;
        // Per planned file, the file it replaces under a second name (empty: there was none),
        // kept until the run is through so that a failed switch can put it back.
        std::vector<fs::path> backups;
        // Used while no target has been touched, so deleting what this run made restores the old
        // state. Folders go in reverse order of creation, since an outer one is not empty until
        // the inner one is gone.
        auto undoStaging = [&] {
            std::error_code ec;
            for (const fs::path& t : temps)
                fs::remove(t, ec);
            for (const fs::path& b : backups)
                if (!b.empty())
                    fs::remove(b, ec);
            for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
                fs::remove(*it, ec); // only removes folders left empty
        };
        for (const Planned& p : planned) {
            std::string error;
            if (!MakeFolders(p.target.parent_path(), madeFolders, error)) {
                undoStaging();
                Fail(error);
                return false;
            }
            // The suffix goes after the full name, extension included, which keeps the temporary
            // in the target's own folder.
            const fs::path temp = p.target.string() + TEMP_SUFFIX;
            // Recorded before the write, so that a half-written file is removed too when the write
            // fails.
            temps.push_back(temp);
            if (!writeFile(temp.string(), p.bytes, error)) {
                undoStaging();
                Fail(error);
                return false;
            }
            std::error_code ec;
            fs::path backup;
            // Only an existing file needs a second name. For a new one backup stays empty, which
            // later tells SwitchFailed to delete the target instead of putting something back.
            if (fs::is_regular_file(p.target, ec)) {
                backup = p.target.string() + BACKUP_SUFFIX;
                if (!KeepOld(p.target, backup, error)) {
                    undoStaging();
                    Fail(error);
                    return false;
                }
            }
            // Pushed for new files as well, so that backups[i] keeps matching planned[i].
            backups.push_back(backup);
        }
        // From here on the old output changes, one file at a time. The new content is already on
        // the disk, so a lack of space for it has shown up before this point.
        for (std::size_t i = 0; i < planned.size(); ++i) {
            std::string error;
            if (!renameFile(temps[i].string(), planned[i].target.string(), error)) {
                SwitchFailed(i, error, temps, backups);
                return false;
            }
        }
        std::set<fs::path> folders;
        // Backups are dropped only after the last rename went through, because until then any of
        // them may be needed. One that cannot be removed is worth a warning, as the output itself
        // is complete.
        for (std::size_t i = 0; i < planned.size(); ++i) {
            result.written.push_back(RelativeName(planned[i].target, outDir));
            folders.insert(planned[i].target.parent_path());
            std::error_code ec;
            if (!backups[i].empty() && !fs::remove(backups[i], ec))
                result.warnings.push_back("cannot remove " + RelativeName(backups[i], outDir) + ": " + ec.message());
        }
        bool ok = true;
        // The set names each folder once, however many files went into it. A failed sync is an
        // error but does not undo the renames.
        for (const fs::path& dir : folders) {
            std::string error;
            if (!SyncFolder(dir, error)) {
                result.errors.push_back(error + " (every file is in place, but may not be on the disk yet)");
                ok = false;
            }
        }
        return ok;
    }

private:
    struct Planned {
        fs::path target;
        Bytes bytes;
    };

    // Switching in file `failed` went wrong: the files switched in before it are put back, newest
    // first. When one cannot be put back, it and every file before it stay switched in (they are
    // what it may name) and are reported as written.
    void SwitchFailed(std::size_t failed, const std::string& error, const std::vector<fs::path>& temps,
                      const std::vector<fs::path>& backups)
    {
        // Sorts out a half-done switch. Files from the failed one onward still have their old
        // content, so their temporaries and backups can go at once; those before it are walked
        // back one by one.
        std::error_code ec;
        for (std::size_t j = failed; j < planned.size(); ++j) {
            fs::remove(temps[j], ec);
            if (!backups[j].empty())
                fs::remove(backups[j], ec);
        }
        std::size_t kept = 0; // files 0 .. kept-1 stay switched in
        std::string why;
        // Counts from failed - 1 down to 0. With failed = 3 the order is 2, 1, 0; if file 1 cannot
        // be put back, kept becomes 2, so files 0 and 1 are reported as written and file 2 onward
        // as not written.
        for (std::size_t j = failed; j-- > 0;) {
            // Renaming the backup over the target restores the old content and uses up the backup.
            // A file that had no predecessor is deleted instead.
            const bool restored = backups[j].empty() ? RemoveNew(planned[j].target, why)
                                                     : renameFile(backups[j].string(), planned[j].target.string(), why);
            if (!restored) {
                // Going further back would take away files that file j may refer to, so the walk
                // ends here. The backups of files 0 to j are left where they are.
                kept = j + 1;
                break;
            }
        }
        for (std::size_t j = 0; j < planned.size(); ++j)
            (j < kept ? result.written : result.notWritten).push_back(RelativeName(planned[j].target, outDir));
        if (kept == 0) {
            result.errors.push_back(error + "; the " + std::to_string(failed) +
                                    " files switched in before it were put back: nothing was written, the output "
                                    "folder is as it was");
            return;
        }
        std::string names;
        for (const std::string& name : result.written)
            names += (names.empty() ? "" : ", ") + name;
        // The last entry of written is file kept - 1, the one that could not be put back, because
        // the loop above appended the names in plan order.
        result.errors.push_back(error + "; putting back " + result.written.back() + " failed too (" + why +
                                "), so these files stay written (a replaced file's old content is beside it as <name>" +
                                std::string(BACKUP_SUFFIX) + "): " + names);
    }

    static bool RemoveNew(const fs::path& file, std::string& error)
    {
        std::error_code ec;
        // remove returns false without an error when the file is already gone, which is the state
        // wanted here.
        if (!fs::remove(file, ec) && ec) {
            error = "cannot remove " + file.string() + ": " + ec.message();
            return false;
        }
        return true;
    }

    // Gives the file `target` the second name `backup`: a hard link, or a copy where the file
    // system has none.
    static bool KeepOld(const fs::path& target, const fs::path& backup, std::string& error)
    {
        std::error_code ec;
        // link refuses to replace an existing name, so a leftover backup must go first.
        fs::remove(backup, ec);
        if (::link(target.c_str(), backup.c_str()) == 0)
            return true;
        const int linkError = errno;
        // These codes mean that a hard link is not possible at this place, so a copy does the same
        // job at the cost of space and time. Any other code is a real failure and ends the
        // staging.
        if (linkError == EPERM || linkError == EXDEV || linkError == EMLINK || linkError == ENOTSUP) {
            if (fs::copy_file(target, backup, fs::copy_options::overwrite_existing, ec))
                return true;
            error = "cannot keep the old " + target.string() + " as " + backup.string() + ": " + ec.message();
        } else {
            error = "cannot keep the old " + target.string() + " as " + backup.string() + ": " + std::strerror(linkError);
        }
        // A copy that broke off may have left part of a file under the backup name.
        fs::remove(backup, ec);
        return false;
    }

    // Meant for failures during staging: no rename has happened, so every planned file is listed
    // as not written.
    void Fail(const std::string& error)
    {
        for (const Planned& p : planned)
            result.notWritten.push_back(RelativeName(p.target, outDir));
        result.errors.push_back(error + "; nothing was written: the output folder is as it was");
    }

    // Creates the missing folders of `dir`, remembering them (outermost first) for the undo.
    static bool MakeFolders(const fs::path& dir, std::vector<fs::path>& made, std::string& error)
    {
        std::vector<fs::path> missing;
        std::error_code ec;
        // Climbs until a folder exists. For "out/server/assets" with just "out" present, missing
        // holds "out/server/assets" and then "out/server", and the loop below creates them from
        // the back.
        for (fs::path d = dir; !d.empty() && !fs::exists(d, ec); d = d.parent_path()) {
            missing.push_back(d);
            // The parent of a root path is the path itself, so without this check the climb would
            // not end.
            if (d == d.parent_path())
                break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (!fs::create_directory(*it, ec) && ec) {
                error = "cannot create the folder " + it->string() + ": " + ec.message();
                return false;
            }
            // Recorded one by one in the caller's list, so a failure further in still lets the
            // undo remove the folders already made.
            made.push_back(*it);
        }
        // Catches a path that exists but is a file, which the search for missing folders passes
        // over.
        if (!fs::is_directory(dir, ec)) {
            error = "cannot write into " + dir.string() + ": not a folder";
            return false;
        }
        return true;
    }

    // Temporaries and second names a killed run left behind.
    void RemoveStaleTemporaries()
    {
        std::error_code ec;
        // Gathered first and removed afterwards, so that the folders do not change while the
        // iterator walks them. Errors are ignored here: an output folder that does not exist yet
        // simply gives an empty list.
        std::vector<fs::path> stale;
        for (fs::recursive_directory_iterator it(outDir, fs::directory_options::none, ec), end; !ec && it != end;
             it.increment(ec))
            if ((it->path().filename().string().ends_with(TEMP_SUFFIX) ||
                 it->path().filename().string().ends_with(BACKUP_SUFFIX)) &&
                it->is_regular_file(ec))
                stale.push_back(it->path());
        for (const fs::path& p : stale)
            fs::remove(p, ec);
    }

    fs::path outDir;
    // Warnings, errors and the written and notWritten lists go straight into the caller's result.
    PackResult& result;
    std::function<bool(const std::string&, const std::vector<std::uint8_t>&, std::string&)> writeFile;
    std::function<bool(const std::string&, const std::string&, std::string&)> renameFile;
    std::vector<Planned> planned;
};

// Whether the canonical path `path` lies inside the canonical folder `root`.
bool Inside(const fs::path& root, const fs::path& path)
{
    // Compares whole path components, so "/a/bc" is not inside "/a/b", as a plain text prefix
    // would have it. The root itself counts as inside. Both paths must be canonical, or ".." and
    // links would mislead it.
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r)
            return false;
    return true;
}

// Lists the sources of a folder, skipping hidden files and the manifest. Symbolic links are
// followed when they lead to a file or folder inside the folder packed; a link leading out of
// it is skipped with a warning; a broken link or a loop of links is an error.
void Collect(const fs::path& dir, const std::string& prefix, bool scripts, std::vector<Source>& out,
             PackResult& result)
{
    // Walks the tree with a stack of pending folders. Most problems are recorded and the walk goes
    // on, so one run reports as many as it can; the caller must look at the result's errors.
    std::error_code ec;
    // Everything below is compared with this canonical root, so a content folder that is itself
    // reached through a link still works.
    const fs::path root = fs::canonical(dir, ec);
    if (ec) {
        result.errors.push_back("cannot open " + dir.string() + ": " + ec.message());
        return;
    }
    // Two names travel together: real is used for disk access and for the checks, while rel is
    // built from names as listed, so a file behind a link is packed under the link's name.
    struct Folder {
        fs::path real;                 // its canonical path
        std::string rel;               // as listed, "/"-separated, "" for the top
        std::vector<fs::path> chain;   // canonical paths of the folders walked to reach it
    };
    std::vector<Folder> pending{{root, "", {root}}};
    while (!pending.empty()) {
        const Folder folder = std::move(pending.back());
        pending.pop_back();
        std::vector<fs::path> names;
        for (fs::directory_iterator it(folder.real, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename());
        if (ec) {
            result.errors.push_back("cannot list " + (dir / folder.rel).string() + ": " + ec.message());
            continue;
        }
        // The order in which a folder lists its entries is unspecified; sorting makes messages
        // come out the same on each run.
        std::sort(names.begin(), names.end());
        for (const fs::path& name : names) {
            // Applies to folders as well, so everything below a hidden folder is left out.
            if (name.string()[0] == '.')
                continue; // hidden
            const std::string rel = folder.rel.empty() ? name.generic_string() : folder.rel + "/" + name.generic_string();
            const fs::path shown = dir / rel;
            fs::path real = folder.real / name;
            const fs::file_status linkStatus = fs::symlink_status(real, ec);
            // Only links need resolving: an ordinary entry of a canonical folder already has a
            // canonical path, so real stays canonical in both cases.
            if (!ec && fs::is_symlink(linkStatus)) {
                real = fs::canonical(folder.real / name, ec);
                // A link that leads to itself through other links cannot be resolved at all. A
                // link back to an enclosing folder can be, and is caught by the chain check below.
                if (ec == std::errc::too_many_symbolic_link_levels) {
                    result.errors.push_back(shown.string() + ": a loop of symbolic links");
                    continue;
                }
                if (ec) {
                    result.errors.push_back(shown.string() + ": a broken symbolic link (" + ec.message() + ")");
                    continue;
                }
                if (!Inside(root, real)) {
                    result.warnings.push_back("skipping " + shown.string() + ": a symbolic link to " + real.string() +
                                              ", outside the folder packed");
                    continue;
                }
            }
            const fs::file_status status = fs::status(real, ec);
            if (ec) {
                result.errors.push_back("cannot read " + shown.string() + ": " + ec.message());
                continue;
            }
            if (fs::is_directory(status)) {
                // Only the folders on the way here are compared. Two links to the same folder in
                // different places are therefore allowed, and its files are packed under both
                // names, while a link to an ancestor would repeat without end.
                if (std::find(folder.chain.begin(), folder.chain.end(), real) != folder.chain.end()) {
                    result.errors.push_back(shown.string() + ": a loop of symbolic links (it leads back to " +
                                            real.string() + ", which holds it)");
                    continue;
                }
                Folder sub{real, rel, folder.chain};
                sub.chain.push_back(real);
                pending.push_back(std::move(sub));
                continue;
            }
            if (!fs::is_regular_file(status)) {
                result.warnings.push_back("skipping " + shown.string() + ": not a regular file");
                continue;
            }
            // Only a manifest at the top of a content folder is skipped; a file of that name in a
            // subfolder is content like any other. Extra content folders skip theirs too, though
            // Pack reads just the one in the main folder.
            if (!scripts && rel == MANIFEST_NAME)
                continue;
            std::string path = prefix + rel;
            if (scripts) {
                const fs::path relPath(rel);
                const std::string ext = Lower(relPath.extension().string());
                if (ext != ".js" && ext != ".bytes") {
                    result.warnings.push_back("skipping " + shown.string() + ": script modules end in .js or .bytes");
                    continue;
                }
                // "game/main.js" becomes "tsbytes/game/main.bytes". If "main.bytes" lies beside
                // "main.js" both get the same content path, which Pack then reports as a clash.
                path = prefix + (relPath.parent_path() / relPath.stem()).generic_string() + ".bytes";
            }
            // The path as shown is kept instead of the resolved one, so later errors name the file
            // where the user sees it.
            out.push_back({path, shown});
        }
    }
}

// Checks that the host can address a content path; returns the reason it cannot, or "".
std::string PathProblem(const std::string& path, const std::string& key)
{
    const std::size_t lastSlash = path.find_last_of('/');
    const std::size_t firstDot = path.find('.');
    // "ui.v2/login.png" would be cut to the key "ui.ab", and so would any other file below that
    // folder.
    if (firstDot != std::string::npos && (lastSlash != std::string::npos && firstDot < lastSlash))
        return "a folder name holds a \".\"; the host cuts paths at the first \".\"";
    // Without a slash lastSlash is npos, and adding 1 wraps around to 0, so the whole path is
    // taken as the file name.
    const std::string fileName = path.substr(lastSlash + 1);
    // The first and the last "." coincide when there is just one, and both searches give npos when
    // there is none.
    if (fileName.find('.') != fileName.rfind('.'))
        return "the file name holds more than one \".\"; the host cuts paths at the first \".\"";
    if (!AssetCaching::IsSafeKey(key))
        return "its key \"" + key + "\" is not a safe relative path";
    for (unsigned char c : key)
        if (c == ' ' || c >= 0x80)
            return "its key \"" + key + "\" has blanks or non-ASCII letters, which URLs do not carry as they are";
    if (key.size() > 32767)
        return "its key is too long for the table";
    return {};
}

// Appends to the lists the caller passes, which may already hold prefixes from the options, so
// both sources apply together. A bad line is reported with its number and the reading goes on, to
// show all bad lines in one run.
bool ParseManifest(const fs::path& file, std::vector<std::string>& raw, std::vector<std::string>& builtin,
                   std::map<std::string, std::vector<std::string>>& depends, PackResult& result)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!stage::FileAccess::ReadAll(file.string(), bytes, error)) {
        result.errors.push_back(error);
        return false;
    }
    std::vector<stage::RecordLine> lines;
    if (!stage::SplitRecordLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), lines, error)) {
        result.errors.push_back(file.string() + ": " + error);
        return false;
    }
    bool ok = true;
    for (const stage::RecordLine& line : lines) {
        const std::string& what = line.words[0];
        const std::string at = file.string() + ": line " + std::to_string(line.number) + ": ";
        if (what == "raw" && line.words.size() == 2) {
            raw.push_back(Lower(line.words[1]));
        } else if (what == "builtin" && line.words.size() == 2) {
            builtin.push_back(Lower(line.words[1]));
        } else if (what == "depend" && line.words.size() >= 3) {
            // Several "depend" lines for the same row add up. Keys and paths may be mixed, since
            // both go through NormalizeKey; whether the rows exist is checked later in Pack.
            auto& list = depends[NormalizeKey(line.words[1])];
            for (std::size_t i = 2; i < line.words.size(); ++i)
                list.push_back(NormalizeKey(line.words[i]));
        } else {
            result.errors.push_back(at + "expected \"raw PREFIX\", \"builtin PREFIX\" or \"depend KEY KEY...\"");
            ok = false;
        }
    }
    return ok;
}

// Checks and encodes one source as a bundle object payload.
bool MakePayload(const Source& s, const Bytes& bytes, Bytes& payload, std::string& error)
{
    // Templates, materials and shaders are parsed and written back with ToText, so it is that text
    // which enters the bundle: an edit that leaves it unchanged also leaves the payload unchanged.
    // Pictures and texts keep their file bytes.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    switch (KindOf(s.path)) {
    case stage::BundleObjectKind::ObjectTemplate: {
        auto t = stage::ObjectTemplate::Parse(text, error);
        if (!t)
            return false;
        const std::string canonical = t->ToText();
        payload.assign(canonical.begin(), canonical.end());
        return true;
    }
    case stage::BundleObjectKind::Texture: {
        stage::DecodedImage image;
        // Decoded only to find out now whether the picture can be read; the pixels are thrown away
        // and the file's own bytes are packed.
        if (!stage::DecodeImage(bytes, image, error))
            return false;
        payload = bytes;
        return true;
    }
    case stage::BundleObjectKind::Material: {
        auto m = stage::Material::Parse(text, {}, error);
        if (!m)
            return false;
        const std::string canonical = m->ToText();
        payload.assign(canonical.begin(), canonical.end());
        return true;
    }
    case stage::BundleObjectKind::Shader: {
        auto sh = stage::Shader::Parse(text, {}, error);
        if (!sh)
            return false;
        const std::string canonical = sh->ToText();
        payload.assign(canonical.begin(), canonical.end());
        return true;
    }
    case stage::BundleObjectKind::TextAsset:
        payload = bytes;
        return true;
    }
    return false;
}

} // namespace

// Script modules are grouped by folder: "tsbytes/game/ui/main.bytes" has the key
// "tsbytes/game/ui.ab", shared with the other modules beside it. Other content, and modules
// directly in "tsbytes", get a key from their own path, so "tsbytes/main.bytes" gives
// "tsbytes/main.ab".
std::string ContentKey(const std::string& path)
{
    if (StartsWith(Lower(path), "tsbytes/")) {
        const std::size_t slash = path.find_last_of('/');
        const std::string dir = path.substr(0, slash);
        if (Lower(dir) != "tsbytes")
            return PathKey(dir);
    }
    return PathKey(path);
}

// Each phase depends on the one before having left no errors, which is why the early returns sit
// between phases and not at the first problem. The result's ok flag is set only at the very end,
// so an early return reports failure without further steps. Warnings do not stop the run.
PackResult Pack(const PackOptions& options)
{
    PackResult result;
    const fs::path outDir = options.outDir;
    const fs::path serverRoot = outDir / "server" / "assets" / options.platform;
    const fs::path packageRoot = outDir / "package";
    result.serverRoot = serverRoot.string();
    result.packageRoot = packageRoot.string();
    std::error_code ec;

    // ---- options and sources
    if (options.version < 1 && !options.nextVersion)
        result.errors.push_back("the version must be 1 or more (got " + std::to_string(options.version) + ")");
    if (options.outDir.empty())
        result.errors.push_back("no output folder given");
    // The platform becomes one folder level below "server/assets", so a slash would shift the tree
    // the host expects to find.
    if (options.platform.empty() || !AssetCaching::IsSafeKey(options.platform) ||
        options.platform.find('/') != std::string::npos)
        result.errors.push_back("the platform must be one plain folder name (got \"" + options.platform + "\")");
    if (!fs::is_directory(options.contentDir, ec))
        result.errors.push_back("no content folder at " + options.contentDir);
    for (const std::string& extra : options.extraContentDirs)
        if (!fs::is_directory(extra, ec))
            result.errors.push_back("no content folder at " + extra);
    if (!options.scriptsDir.empty() && !fs::is_directory(options.scriptsDir, ec))
        result.errors.push_back("no scripts folder at " + options.scriptsDir);
    if (!result.errors.empty())
        return result;

    // Prefixes are lower-cased because they are compared with keys, which are lower-case.
    std::vector<std::string> rawPrefixes, builtinPrefixes = options.builtinPrefixes;
    for (const std::string& p : options.rawPrefixes)
        rawPrefixes.push_back(Lower(p));
    for (std::string& p : builtinPrefixes)
        p = Lower(p);
    std::map<std::string, std::vector<std::string>> depends;
    // Only the main content folder has a manifest that is read. Its errors land in the result, and
    // the check before the contents phase stops on them, so the return value is not needed.
    const fs::path manifest = fs::path(options.contentDir) / MANIFEST_NAME;
    if (fs::exists(manifest, ec))
        ParseManifest(manifest, rawPrefixes, builtinPrefixes, depends, result);

    std::vector<Source> sources;
    Collect(options.contentDir, "", false, sources, result);
    for (const std::string& extra : options.extraContentDirs)
        Collect(extra, "", false, sources, result);
    if (!options.scriptsDir.empty())
        Collect(options.scriptsDir, "tsbytes/", true, sources, result);
    // Sorted by content path so that the objects of a row go into its bundle in the same order on
    // each run. Another order could change the digest and rebuild rows whose files did not change.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });

    // ---- rows
    std::map<std::string, Row> rows;
    std::map<std::string, std::string> objectNames; // lower-case object name -> source path
    for (const Source& s : sources) {
        const std::string key = ContentKey(s.path);
        if (const std::string problem = PathProblem(s.path, key); !problem.empty()) {
            result.errors.push_back(s.file.string() + ": the host would refuse this file: " + problem);
            continue;
        }
        // The full path with its extension must be unique regardless of case, since object names
        // are looked up in lower case. Sharing a key is a different matter and allowed for
        // bundles.
        const std::string objectKey = Lower(s.path);
        if (auto [it, fresh] = objectNames.emplace(objectKey, s.path); !fresh) {
            result.errors.push_back("\"" + s.path + "\" and \"" + it->second + "\" differ only in case, or lie in two of the folders packed");
            continue;
        }
        // Creates the row at its first source. "ui/login.prefab" and "ui/login.png" both have the
        // key "ui/login.ab" and end up as two objects of one bundle.
        Row& row = rows[key];
        row.key = key;
        row.raw = std::any_of(rawPrefixes.begin(), rawPrefixes.end(), [&](const std::string& p) { return StartsWith(key, p); });
        row.sources.push_back(s);
        if (row.raw && row.sources.size() > 1)
            result.errors.push_back("raw files \"" + row.sources[0].path + "\" and \"" + s.path +
                                    "\" share the key " + key + "; a raw row holds one file");
    }
    if (rows.count(TABLE_NAME))
        result.errors.push_back("the content holds a file whose key is the table's own name " + std::string(TABLE_NAME));
    // A material that names a texture of another row needs that row loaded first.
    for (auto& [key, row] : rows) {
        for (const Source& s : row.sources) {
            if (row.raw || KindOf(s.path) != stage::BundleObjectKind::Material)
                continue;
            Bytes bytes;
            std::string error;
            if (!stage::FileAccess::ReadAll(s.file.string(), bytes, error))
                continue; // reported with the contents below
            auto material = stage::Material::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), {}, error);
            if (!material)
                continue;
            // Adds the dependencies nobody has to write in the manifest: each texture a material
            // names is looked up in the content and its row is added to the list for the
            // material's row.
            for (const std::string& property : material->TextureProperties()) {
                std::string texture = material->GetTextureName(property);
                if (texture.empty())
                    continue;
                // Cut by length from the original text, so the name keeps its letter case for the
                // messages.
                if (StartsWith(Lower(texture), OBJECT_PREFIX))
                    texture = texture.substr(std::string(OBJECT_PREFIX).size());
                const std::string textureKey = ContentKey(texture);
                if (!objectNames.count(Lower(texture))) {
                    result.errors.push_back(s.file.string() + ": texture " + property + " names \"" + texture +
                                            "\", which the content does not have (missing file?)");
                    continue;
                }
                // The count check stands before rows[textureKey], because indexing a map with an
                // unknown key would add an empty row.
                if (KindOf(texture) != stage::BundleObjectKind::Texture || rows.count(textureKey) == 0 ||
                    rows[textureKey].raw) {
                    result.errors.push_back(s.file.string() + ": texture " + property + " names \"" + texture +
                                            "\", which is not a picture in a bundle");
                    continue;
                }
                auto& list = depends[key];
                // A texture in the material's own row is loaded with it; listing it would make the
                // row depend on itself and show up as a cycle.
                if (textureKey != key && std::find(list.begin(), list.end(), textureKey) == list.end())
                    list.push_back(textureKey);
            }
        }
    }
    // Manifest lines and material textures are merged by now. Both ends must be rows, and a
    // dependency named twice is stored once, in the order first seen.
    for (auto& [key, deps] : depends) {
        auto it = rows.find(key);
        if (it == rows.end()) {
            result.errors.push_back(manifest.string() + ": \"depend\" names " + key + ", which no content file makes (missing file?)");
            continue;
        }
        for (const std::string& dep : deps) {
            if (!rows.count(dep))
                result.errors.push_back(key + " depends on " + dep + ", which no content file makes (missing file?)");
            else if (std::find(it->second.dependencies.begin(), it->second.dependencies.end(), dep) == it->second.dependencies.end())
                it->second.dependencies.push_back(dep);
        }
        if (it->second.dependencies.size() > 255)
            result.errors.push_back(key + " has more than 255 dependencies");
    }
    {
        // Every row goes into the graph, also those without dependencies, so that a built-in row
        // standing alone is found by the closure.
        DependencyMap graph;
        for (const auto& [key, row] : rows)
            graph[key] = row.dependencies;
        for (std::string& cycle : FindDependencyCycles(graph))
            result.errors.push_back(std::move(cycle));
        // Built-in rows bring their dependencies into the package too.
        std::vector<std::string> roots;
        for (const auto& [key, row] : rows)
            if (std::any_of(builtinPrefixes.begin(), builtinPrefixes.end(), [&](const std::string& p) { return StartsWith(key, p); }))
                roots.push_back(key);
        if (result.errors.empty())
            for (const std::string& key : DependencyClosure(graph, roots))
                rows[key].builtin = true;
        for (const std::string& p : builtinPrefixes)
            if (std::none_of(rows.begin(), rows.end(), [&](const auto& kv) { return StartsWith(kv.first, p); }))
                result.warnings.push_back("builtin \"" + p + "\" matches no row");
    }
    if (!result.errors.empty())
        return result;

    // ---- contents (checked before anything is written)
    for (auto& [key, row] : rows) {
        if (row.raw) {
            std::string error;
            if (!stage::FileAccess::ReadAll(row.sources[0].file.string(), row.content, error))
                result.errors.push_back(error);
            else if (row.content.size() > 0x7FFFFFFFu)
                result.errors.push_back(row.sources[0].file.string() + " is larger than the table's 2 GiB size field");
            // For a raw row the digest is that of the file itself. If the read failed, an error is
            // recorded and the phase ends before this digest is used.
            row.inputDigest = ContentDigest(row.content);
            continue;
        }
        // A failed source does not end the loop, so all bad files of all rows are reported
        // together. The bundle made from the remaining ones is dropped when the phase returns.
        stage::BundleWriter writer;
        for (const Source& s : row.sources) {
            Bytes bytes, payload;
            std::string error;
            if (!stage::FileAccess::ReadAll(s.file.string(), bytes, error)) {
                result.errors.push_back(error);
                continue;
            }
            if (!MakePayload(s, bytes, payload, error)) {
                result.errors.push_back(s.file.string() + ": " + error);
                continue;
            }
            if (!writer.Add(OBJECT_PREFIX + s.path, KindOf(s.path), std::move(payload), &error))
                result.errors.push_back(s.file.string() + ": " + error);
        }
        row.content = writer.Finish();
        // Taken before compression, so finding out that a row is unchanged does not cost the slow
        // LZMA step.
        row.inputDigest = ContentDigest(row.content);
    }
    if (!result.errors.empty())
        return result;

    // ---- earlier versions in the output folder
    std::map<std::int32_t, fs::path> earlier;
    // Finds the tables of earlier runs by file name. A server folder that does not exist yet
    // leaves the map empty, as on a first run.
    if (fs::is_directory(serverRoot, ec))
        for (const auto& entry : fs::directory_iterator(serverRoot, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string head = "assetbundleconfiglist_";
            if (!StartsWith(name, head) || !name.ends_with(".ab"))
                continue;
            // Takes what lies between the head and the final ".ab", 3 characters:
            // "assetbundleconfiglist_12.ab" gives "12".
            const std::string digits = name.substr(head.size(), name.size() - head.size() - 3);
            // At most 9 digits are accepted, so stoi cannot overflow an int: 999999999 is below
            // 2147483647. Other names are passed over.
            if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
                continue;
            earlier[std::stoi(digits)] = entry.path();
        }
    // The map is ordered by number, so its last entry is the latest version. An equal number is
    // let through here and compared by content further down.
    if (!options.nextVersion && !earlier.empty() && earlier.rbegin()->first > options.version) {
        result.errors.push_back("version " + std::to_string(options.version) + " is older than version " +
                                std::to_string(earlier.rbegin()->first) + " already in " + serverRoot.string());
        return result;
    }

    // ---- build rows (compress what changed)
    const std::map<std::string, StateEntry> state = ReadState(outDir / STATE_NAME);
    int done = 0;
    const int total = static_cast<int>(rows.size());
    for (auto& [key, row] : rows) {
        auto previous = state.find(key);
        // The input must be the same and so must the raw flag, because the same bytes are served
        // differently as raw and as a bundle. The LZMA preset is not part of the comparison: a new
        // preset affects only rows that are rebuilt for another reason.
        bool reuse = previous != state.end() && previous->second.inputDigest == row.inputDigest &&
                     previous->second.raw == row.raw;
        // The served file must still be what the table says it is: a file damaged or replaced
        // on the server tree is rebuilt, whatever its size.
        if (reuse) {
            // The served name includes the hash, so the file looked for is the one the last run
            // recorded.
            const fs::path served = serverRoot / AssetCaching::AppendHash(key, previous->second.hash);
            Bytes existing;
            std::string error;
            if (!fs::exists(served, ec)) {
                reuse = false;
            } else if (!stage::FileAccess::ReadAll(served.string(), existing, error) ||
                       ContentDigest(existing) != previous->second.hash) {
                reuse = false;
                result.warnings.push_back(RelativeName(served, outDir) +
                                          " does not match its digest (damaged?); its row is built again");
            }
        }
        if (reuse) {
            // Hash and size come from the state, and served stays empty, since the file is already
            // in place.
            row.hash = previous->second.hash;
            row.size = previous->second.size;
            ++result.rowsReused;
        } else {
            try {
                // Raw rows are served byte for byte; only bundles are compressed.
                row.served = row.raw ? row.content : CompressLZMA(row.content, options.lzmaPreset);
            } catch (const HostError& e) {
                result.errors.push_back(key + ": " + e.what());
                return result;
            }
            if (row.served.size() > 0x7FFFFFFFu) {
                result.errors.push_back(key + " is larger than the table's 2 GiB size field");
                return result;
            }
            // The hash covers the bytes as served, unlike inputDigest, so it can be checked
            // against the file on the server tree without unpacking it.
            row.hash = ContentDigest(row.served);
            row.size = static_cast<std::int32_t>(row.served.size());
            row.rebuilt = true;
            ++result.rowsRebuilt;
        }
        ++done;
        if (options.onProgress)
            options.onProgress(done, total, key, row.rebuilt);
    }
    result.rowCount = total;

    // ---- the table
    VersionTable table;
    // Rows go in by key order, with the served hash and size whether they were rebuilt or reused,
    // so unchanged content leads to the same table.
    for (const auto& [key, row] : rows)
        table.Set(ResInfo(key, row.hash, row.size, row.dependencies, 0,
                          row.raw ? ResInfo::TAG_RAW : std::uint8_t{0}));
    Bytes tableBytes;
    Bytes tableCompressed;
    try {
        // The uncompressed bytes are kept for comparison with earlier tables, so a different LZMA
        // preset does not make equal tables look different.
        tableBytes = WriteTableBytes(table);
        tableCompressed = CompressLZMA(tableBytes, options.lzmaPreset);
    } catch (const HostError& e) {
        result.errors.push_back(std::string("the table cannot be written: ") + e.what());
        return result;
    }

    // The version to write: as given, or with `nextVersion` the latest one built when its table
    // is this one, else the one after it.
    std::int32_t version = options.version;
    if (options.nextVersion) {
        // An output folder without earlier tables starts at version 1.
        version = 1;
        if (!earlier.empty()) {
            const auto& [latest, latestPath] = *earlier.rbegin();
            Bytes compressed;
            std::string error;
            std::optional<Bytes> plain;
            if (stage::FileAccess::ReadAll(latestPath.string(), compressed, error))
                plain = DecodeLzmaContainer(compressed, error);
            if (latest == 0x7FFFFFFF && !(plain && *plain == tableBytes)) {
                result.errors.push_back("no version number is left after " + std::to_string(latest));
                return result;
            }
            // With version 7 as the latest, an equal table gives 7 again and a different one gives
            // 8. A latest table that cannot be read or unpacked counts as different, so its number
            // is not reused.
            version = plain && *plain == tableBytes ? latest : latest + 1;
        }
    }
    result.version = version;

    // Old tables, for the same-version check and the diffs.
    std::map<std::int32_t, std::unique_ptr<VersionTable>> oldTables;
    // An earlier table that cannot be used costs only the diff from that version, so it gives a
    // warning and the loop goes on.
    for (const auto& [v, path] : earlier) {
        Bytes compressed;
        std::string error;
        if (!stage::FileAccess::ReadAll(path.string(), compressed, error)) {
            result.warnings.push_back(error + "; no diff from version " + std::to_string(v));
            continue;
        }
        std::optional<Bytes> plain = DecodeLzmaContainer(compressed, error);
        if (!plain) {
            result.warnings.push_back(path.string() + ": " + error + "; no diff from version " + std::to_string(v));
            continue;
        }
        // Building the same version again is allowed as long as the table is equal, which lets a
        // rerun restore missing files. Different content under a published number is refused,
        // because hosts that already have that version would not notice the change.
        if (v == version) {
            if (*plain != tableBytes) {
                result.errors.push_back("version " + std::to_string(v) +
                                        " was already built from other content; give a new version number");
                return result;
            }
            continue;
        }
        auto old = ReadABConfigData(*plain, nullptr);
        if (!old) {
            result.warnings.push_back(path.string() + " is not a readable table; no diff from version " + std::to_string(v));
            continue;
        }
        oldTables[v] = std::move(old);
    }

    // ---- the diffs from every earlier version (made before anything is written)
    std::vector<std::pair<std::int32_t, Bytes>> diffs;
    // Each diff leads straight to the new version, not to the next one: with versions 3 and 4
    // present, building 5 makes "vupdates/5/3.ab" and "vupdates/5/4.ab".
    for (const auto& [v, old] : oldTables) {
        try {
            diffs.emplace_back(v, CompressLZMA(TableDiff::Make(*old, table).Write(), options.lzmaPreset));
        } catch (const HostError& e) {
            result.errors.push_back("diff from version " + std::to_string(v) + ": " + e.what());
            return result;
        }
    }

    // ---- the output, planned in the order it is switched in: the files a table names before
    // the table, the server's "version.txt" after the table and diffs it announces, the package's
    // "buildin.bytes" after the rows and table it lists, the state for the next run last.
    StagedOutput out(outDir, options, result);
    // A reused row's file was compared with its digest above, so it is counted as unchanged
    // without being planned. The served bytes are moved, so row.served must not be read after this
    // loop.
    for (auto& [key, row] : rows) {
        if (row.rebuilt)
            out.Put(serverRoot / AssetCaching::AppendHash(key, row.hash), std::move(row.served));
        else
            ++result.filesUnchanged;
    }
    // Passed as a copy, because the same compressed table goes into the package as well.
    out.Put(serverRoot / AssetCaching::AppendHash(TABLE_NAME, std::to_string(version)), tableCompressed);
    for (auto& [v, diff] : diffs)
        out.Put(serverRoot / "vupdates" / std::to_string(version) / (std::to_string(v) + ".ab"), std::move(diff));
    const std::string freeze = VersionFile::WriteFreezeList(options.freezeVersions);
    // A freeze list edited on the server tree by hand survives runs that give none.
    if (!options.freezeVersions.empty() || !fs::exists(serverRoot / "tishen.txt", ec))
        out.Put(serverRoot / "tishen.txt", Bytes(freeze.begin(), freeze.end()));
    out.Put(serverRoot / "version.txt", VersionFile::WriteLocal(version));

    BuildinIndex::Entries index;
    // The index lists the table first, with the version number where the rows have their hash.
    index.emplace_back(TABLE_NAME, std::to_string(version));
    std::set<fs::path> keep;
    for (auto& [key, row] : rows) {
        if (!row.builtin)
            continue;
        // The index records the hash of the served file although the package holds the unpacked
        // content, so this hash does not match the packaged bytes of a compressed bundle.
        index.emplace_back(key, row.hash);
        const fs::path target = packageRoot / key;
        // Normalized here and in the search below, so that an output folder written as "./out"
        // still gives equal paths. Without it a current file could be taken for a stale one and
        // removed.
        keep.insert(target.lexically_normal());
        out.Put(target, std::move(row.content));
    }
    // The index and the table are not rows, so they have to be named here or the cleanup after
    // Commit would delete them.
    keep.insert((packageRoot / "buildin.bytes").lexically_normal());
    keep.insert((packageRoot / TABLE_NAME).lexically_normal());
    out.Put(packageRoot / TABLE_NAME, tableCompressed);
    out.Put(packageRoot / "buildin.bytes", BuildinIndex::Write(index));

    // Field order must match ReadState. Reused rows are written too, since a row missing here
    // would be built again next time.
    std::string stateText = std::string(STATE_HEADER) + "\n";
    for (const auto& [key, row] : rows)
        stateText += key + " " + row.inputDigest + " " + row.hash + " " + std::to_string(row.size) + " " +
                     (row.raw ? "1" : "0") + "\n";
    out.Put(outDir / STATE_NAME, Bytes(stateText.begin(), stateText.end()));
    // The errors are already in the result. Returning here also leaves old package files alone,
    // which the index still in place may list.
    if (!out.Commit())
        return result;

    // Rows that no longer ship inside the package leave it, now that the index no longer lists
    // them.
    std::vector<fs::path> stale;
    // Collected before the removal so that the walk is not disturbed. Only files are removed;
    // folders left empty stay.
    for (fs::recursive_directory_iterator it(packageRoot, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !keep.count(it->path().lexically_normal()))
            stale.push_back(it->path());
    for (const fs::path& p : stale) {
        if (fs::remove(p, ec))
            result.warnings.push_back("removed " + RelativeName(p, outDir) + " (no longer built in)");
        else
            result.warnings.push_back("cannot remove " + RelativeName(p, outDir) + ", no longer built in: " + ec.message());
    }

    result.ok = result.errors.empty();
    return result;
}

} // namespace game
