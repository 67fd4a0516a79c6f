#pragma once
// Where files lie: the remote bundle tree on the resource server, the writable data folder (the
// local cache) and the read-only package folder. Builds download URLs, keeps the cached table's
// version in the local "version.txt" and flips a row's downloaded bit inside the cached table file.
//
// Remote layout under `remoteAssetBundleRoot`:
//   "version.txt?v=<ticks>", "tishen.txt?v=<ticks>",
//   "assetbundleconfiglist_<version>.ab" (compressed table),
//   "vupdates/<new>/<old>.ab" (compressed diff),
//   "<key without .ab>_<hash>.ab" (a row's content).
// Local layout (data folder): "version.txt", "assetbundleconfiglist.ab" (decompressed), and each
// row's file under its key. Main thread only, except the read-only path helpers.
#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include "util/stream.h"

namespace game {

class AssetCaching {
public:
    // The table format version written and required.
    static constexpr std::int32_t version = 2;
    static constexpr const char* TABLE_FILE_NAME = "assetbundleconfiglist.ab";
    static constexpr const char* VERSION_FILE_NAME = "version.txt";
    static constexpr const char* FREEZE_FILE_NAME = "tishen.txt";
    static constexpr const char* BUILDIN_INDEX_NAME = "buildin.bytes";

    // Key of the scrambling of built-in files; unset in this build, which switches every
    // unscrambling step off.
    static std::optional<std::string> buildinKey;
    static std::string platformStr;  // "android"
    // Check each downloaded file against its row's content digest before it is marked
    // downloaded. On by default.
    static bool verifyDownloads;

    // The writable data folder and the package folder: fetched from the engine on first use and
    // kept, unless set here.
    static const std::string& persistentDataPath();
    static const std::string& streamingAssetsPath();
    static void SetPersistentDataPath(std::string path);
    static void SetStreamingAssetsPath(std::string path);

    // The resource server's base URL (ending in "/"); the bundle root is it + "assets/" +
    // `platformStr`.
    static void SetRemoteResUrl(std::string url);
    static const std::string& remoteAssetBundleRoot();

    // Root + "/" + (`AppendHash(url, hashCode)` when a hash is given, else `url`), with the path's
    // bytes other than letters, digits, "-._~" and "/" percent-encoded.
    static std::string GetUrl(const std::string& url, const std::string& hashCode = {});
    // `url` without its last three characters, then "_", `hash`, ".ab".
    static std::string AppendHash(const std::string& url, const std::string& hash);
    // Current local time in ticks (100 ns since the year 1), as decimal text.
    static std::string TimeStamp();

    // A key may become a path under the data folder and a URL: relative, "/"-separated, no empty,
    // "." or ".." segment, no backslash, colon or control character.
    static bool IsSafeKey(std::string_view key);
    // Data folder + "/" + key; throws HostError naming the key when it is not safe.
    static std::string CachePath(std::string_view key);
    // Package folder + "/" + key; throws HostError naming the key when it is not safe.
    static std::string BuildinPath(std::string_view key);

    static bool IsCached(const std::string& url);
    static void DeleteFromCache(const std::string& url);
    // Deletes every sub-folder of the data folder; files directly in it only when `inEditor`.
    static void CleanCache(bool inEditor = false);

    // The local "version.txt"; 0 with a warning when missing or unreadable.
    static std::int32_t GetVersion();
    // Writes the local "version.txt" (through a synced temporary renamed over it); a failure is
    // logged as a warning and returns false, leaving the old file.
    static bool SetVersion(std::int32_t value);

    // Writes the byte `value` at `offset` of the cached table file and flushes it. Errors are
    // logged as a warning and otherwise ignored. The byte is put on the disk by the next
    // `SyncTableFile`, which runs here too once `MAX_UNSYNCED_FLAGS` bytes or
    // `MAX_UNSYNCED_SECONDS` wait, so a batch of marks costs one sync. A mark is only ever
    // written after its row's file is on the disk, so an unsynced mark lost in a power cut
    // costs a download again, never a row marked downloaded without its file.
    static void SetFileDownloaded(std::int32_t offset, std::uint8_t value);
    // Puts the in-place flag writes made since the last sync on the disk (fsync of the open
    // table file). Nothing to do when none is pending. Errors are logged like a mark's.
    static void SyncTableFile();
    static bool HasUnsyncedFlags() { return unsyncedFlags > 0; }
    static constexpr int MAX_UNSYNCED_FLAGS = 64;
    static constexpr double MAX_UNSYNCED_SECONDS = 1.0;
    // Opens the existing cached table file for in-place writes, if not open yet.
    static void OnInit();
    // Syncs pending flag writes and closes the in-place handle; every whole-file reader or
    // writer of the table calls it first.
    static void OnDestroy();
    static bool IsTableFileOpen() { return abFileStream != nullptr; }

    // Writes `bytes` as the cached table file (closing the in-place handle first) and, with
    // `version`, the local "version.txt" with it. Every write, flush, sync and close is checked,
    // and both files are synced before the renames that replace the old ones, so on failure
    // (HostError) the old table and version stay as they were.
    static void WriteTableFile(std::span<const std::uint8_t> bytes,
                               std::optional<std::int32_t> version = std::nullopt);

private:
    // Creates the data folder if missing; HostError on failure.
    static void CreateDataFolder();
    static std::unique_ptr<FileStream> abFileStream;
    static int unsyncedFlags;            // flag writes since the last sync
    static std::int64_t firstUnsyncedAt;  // CacheStats::Now() of the oldest of them
};

} // namespace game
