#include "resources/asset_caching.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "resources/cache_stats.h"
#include "resources/key_check.h"
#include "resources/res_log.h"
#include "resources/version_file.h"
#include "util/host_error.h"
#ifndef QUVANE_RESOURCES_NO_ENGINE
#include "stage/application.h"
#endif

namespace game {

namespace fs = std::filesystem;

std::optional<std::string> AssetCaching::buildinKey;
std::string AssetCaching::platformStr = "android";
bool AssetCaching::verifyDownloads = true;
std::unique_ptr<FileStream> AssetCaching::abFileStream;
int AssetCaching::unsyncedFlags = 0;
std::int64_t AssetCaching::firstUnsyncedAt = 0;

namespace {

struct Paths {
    std::string persistent;
    std::string streaming;
    bool persistentSet = false;
    bool streamingSet = false;
    // The launcher sets it from its settings at start-up; until then the development server
    // on loopback, as there.
    std::string remoteResUrl = "http://127.0.0.1:8650/";
    std::string root;
};

Paths& State()
{
    static Paths p;
    return p;
}

#ifdef QUVANE_RESOURCES_NO_ENGINE
// Builds without the engine (the fuzz targets): folders under the working directory.
std::string EnginePersistentPath() { return (fs::current_path() / "persistent").string(); }
std::string EngineStreamingPath() { return (fs::current_path() / "streaming").string(); }
#else
std::string EnginePersistentPath() { return stage::Application::persistentDataPath(); }
std::string EngineStreamingPath() { return stage::Application::streamingAssetsPath(); }
#endif

// The smallest valid tag offset: format version, row count, two empty strings and the size.
constexpr std::int64_t MIN_TAG_OFFSET = 4 + 4 + 2 + 2 + 4;

// Writes `bytes` to `temp`, checking every step, and puts them on the disk; on any failure the
// temporary is removed and HostError names the cause.
void WriteSyncedTemp(const std::string& temp, std::span<const std::uint8_t> bytes)
{
    try {
        FileStream out(temp, "wb");
        out.Write(bytes.data(), bytes.size());
        out.Sync();
        out.Close();
    } catch (...) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw;
    }
}

// Renames a synced temporary over its target; HostError (temporary removed) on failure.
void ReplaceWith(const std::string& temp, const std::string& target)
{
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw HostError("cannot replace " + target + ": " + ec.message());
    }
}

// Puts a folder's entries (renames) on the disk. Best effort: a folder that cannot be opened for
// this (some file systems) keeps the renames the system already made.
void SyncFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fsync(fd) != 0 && errno != EINVAL)
        res_log::Warning("cannot sync folder " + folder + ": " + std::strerror(errno));
    ::close(fd);
}

} // namespace

void AssetCaching::CreateDataFolder()
{
    std::error_code ec;
    fs::create_directories(persistentDataPath(), ec);
    if (ec)
        throw HostError("cannot create folder " + persistentDataPath() + ": " + ec.message());
}

const std::string& AssetCaching::persistentDataPath()
{
    auto& s = State();
    if (!s.persistentSet) {
        s.persistent = EnginePersistentPath();
        s.persistentSet = true;
    }
    return s.persistent;
}

const std::string& AssetCaching::streamingAssetsPath()
{
    auto& s = State();
    if (!s.streamingSet) {
        s.streaming = EngineStreamingPath();
        s.streamingSet = true;
    }
    return s.streaming;
}

void AssetCaching::SetPersistentDataPath(std::string path)
{
    State().persistent = std::move(path);
    State().persistentSet = true;
}

void AssetCaching::SetStreamingAssetsPath(std::string path)
{
    State().streaming = std::move(path);
    State().streamingSet = true;
}

void AssetCaching::SetRemoteResUrl(std::string url)
{
    State().remoteResUrl = std::move(url);
    State().root.clear();
}

const std::string& AssetCaching::remoteAssetBundleRoot()
{
    auto& s = State();
    if (s.root.empty())
        s.root = s.remoteResUrl + "assets/" + platformStr;
    return s.root;
}

std::string AssetCaching::AppendHash(const std::string& url, const std::string& hash)
{
    std::string stem = url.size() >= 3 ? url.substr(0, url.size() - 3) : std::string();
    return stem + "_" + hash + ".ab";
}

namespace {

// Percent-encodes every byte of a path but the unreserved ones and "/": a key with a space or
// other text characters still makes a well-formed URL, which servers decode back to the path.
std::string EncodePath(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string AssetCaching::GetUrl(const std::string& url, const std::string& hashCode)
{
    return remoteAssetBundleRoot() + "/" + EncodePath(hashCode.empty() ? url : AppendHash(url, hashCode));
}

std::string AssetCaching::TimeStamp()
{
    // Ticks from 0001-01-01 to 1970-01-01.
    constexpr std::int64_t EPOCH_TICKS = 621355968000000000LL;
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::int64_t offsetSeconds = local.tm_gmtoff;
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    return std::to_string(EPOCH_TICKS + sinceEpoch + offsetSeconds * 10000000LL);
}

bool AssetCaching::IsSafeKey(std::string_view key) { return IsSafeKeyInline(key); }

std::string AssetCaching::CachePath(std::string_view key)
{
    if (!IsSafeKey(key))
        throw HostError("key \"" + std::string(key) + "\" is not a safe relative path");
    return persistentDataPath() + "/" + std::string(key);
}

std::string AssetCaching::BuildinPath(std::string_view key)
{
    if (!IsSafeKey(key))
        throw HostError("key \"" + std::string(key) + "\" is not a safe relative path");
    return streamingAssetsPath() + "/" + std::string(key);
}

bool AssetCaching::IsCached(const std::string& url)
{
    if (!IsSafeKey(url))
        return false;
    std::error_code ec;
    return fs::is_regular_file(persistentDataPath() + "/" + url, ec);
}

void AssetCaching::DeleteFromCache(const std::string& url)
{
    if (!IsSafeKey(url))
        return;
    std::error_code ec;
    fs::path p = persistentDataPath() + "/" + url;
    if (fs::is_regular_file(p, ec))
        fs::remove(p, ec);
}

void AssetCaching::CleanCache(bool inEditor)
{
    std::error_code ec;
    fs::path root = persistentDataPath();
    if (!fs::is_directory(root, ec))
        return;
    std::vector<fs::path> victims;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.is_directory(ec) || inEditor)
            victims.push_back(entry.path());
    }
    if (inEditor)
        OnDestroy();
    for (const auto& p : victims)
        fs::remove_all(p, ec);
}

std::int32_t AssetCaching::GetVersion()
{
    std::string path = persistentDataPath() + "/" + VERSION_FILE_NAME;
    try {
        FileStream in(path, "rb");
        std::int64_t len = in.Length();
        if (len > 64)
            throw HostError("version file " + path + " is " + std::to_string(len) + " bytes long");
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(len));
        bytes.resize(in.Read(bytes.data(), bytes.size()));
        return VersionFile::ParseLocal(bytes);
    } catch (const std::exception& e) {
        res_log::Warning(std::string("首次启动或者版本文件被删除") + e.what());
        return 0;
    }
}

bool AssetCaching::SetVersion(std::int32_t value)
{
    try {
        CreateDataFolder();
        Bytes bytes = VersionFile::WriteLocal(value);
        const std::string path = persistentDataPath() + "/" + VERSION_FILE_NAME;
        WriteSyncedTemp(path + ".tmp", bytes);
        ReplaceWith(path + ".tmp", path);
        SyncFolder(persistentDataPath());
        return true;
    } catch (const std::exception& e) {
        res_log::Warning(e.what());
        return false;
    }
}

void AssetCaching::OnInit()
{
    if (abFileStream)
        return;
    abFileStream = std::make_unique<FileStream>(persistentDataPath() + "/" + TABLE_FILE_NAME, "r+b");
}

void AssetCaching::OnDestroy()
{
    if (abFileStream) {
        SyncTableFile();
        auto stream = std::move(abFileStream);
        try {
            stream->Close();
        } catch (const std::exception& e) {
            // Only in-place flag bytes go through this handle, each flushed when written; a
            // failure here was reported then too.
            res_log::Warning(std::string("SetFileDownloaded:") + e.what());
        }
    }
    unsyncedFlags = 0;
}

void AssetCaching::SyncTableFile()
{
    if (unsyncedFlags == 0 || !abFileStream)
        return;
    CacheStatsTimer timing(CacheStats::Get().tableNs);
    CacheStats::Add(CacheStats::Get().tableSyncs, 1);
    unsyncedFlags = 0;
    try {
        abFileStream->Sync();
    } catch (const std::exception& e) {
        res_log::Warning(std::string("SetFileDownloaded:") + e.what());
    }
}

void AssetCaching::SetFileDownloaded(std::int32_t offset, std::uint8_t value)
{
    try {
        CacheStatsTimer timing(CacheStats::Get().tableNs);
        OnInit();
        // A tag byte always lies past the file header and inside the file; anything else would
        // overwrite the header or grow the file.
        if (offset < MIN_TAG_OFFSET || offset >= abFileStream->Length())
            throw HostError("tag offset " + std::to_string(offset) + " is outside the table file");
        abFileStream->SetPosition(offset);
        abFileStream->Write(&value, 1);
        abFileStream->Flush();
        if (unsyncedFlags++ == 0)
            firstUnsyncedAt = CacheStats::Now();
    } catch (const std::exception& e) {
        res_log::Warning(std::string("SetFileDownloaded:") + e.what());
    }
    if (unsyncedFlags >= MAX_UNSYNCED_FLAGS ||
        (unsyncedFlags > 0 && static_cast<double>(CacheStats::Now() - firstUnsyncedAt) * 1e-9 >= MAX_UNSYNCED_SECONDS))
        SyncTableFile();
}

void AssetCaching::WriteTableFile(std::span<const std::uint8_t> bytes, std::optional<std::int32_t> version)
{
    OnDestroy();
    CacheStatsTimer timing(CacheStats::Get().tableNs);
    CreateDataFolder();
    const std::string tablePath = persistentDataPath() + "/" + TABLE_FILE_NAME;
    const std::string versionPath = persistentDataPath() + "/" + VERSION_FILE_NAME;
    // Both files are written beside their targets and put on the disk before either target is
    // replaced: a failed write (a full disk) leaves the old table and version whole, and a power
    // cut after the renames finds complete files.
    WriteSyncedTemp(tablePath + ".tmp", bytes);
    if (version) {
        try {
            WriteSyncedTemp(versionPath + ".tmp", VersionFile::WriteLocal(*version));
        } catch (...) {
            std::error_code ec;
            fs::remove(tablePath + ".tmp", ec);
            throw;
        }
    }
    ReplaceWith(tablePath + ".tmp", tablePath);
    if (version)
        ReplaceWith(versionPath + ".tmp", versionPath);
    SyncFolder(persistentDataPath());
}

} // namespace game
