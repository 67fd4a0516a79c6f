/*
 * Drives asynchronous requests for one file as a state machine that moves only when polled. The
 * static creators record the flags and use the hash to decide whether a download or a local read
 * is started. StartDownload and StartRead set the status and launch a request, and keepWaiting
 * passes each poll to the step function for the current status. A step returns at once while its
 * request is pending; otherwise it stores the result, or an error text, and picks the next status.
 * Dispose ends the operation at any point and lets go of what it still holds.
 */
#include "resources/www_caching.h"

#include "resources/asset_caching.h"
#include "resources/cache_stats.h"
#include "resources/encrypt_ab.h"
#include "resources/fetch_limits.h"
#include "resources/content_digest.h"
#include "stage/bundle.h"
#include "stage/file_access.h"
#include "stage/web_request.h"

namespace game {

std::string WWWCaching::gameid;

WWWCaching::WWWCaching(AssetPriority priority, std::string fileName, std::string hashCode_, std::int32_t size_,
                       bool useWWWLoad, bool readOperation_, bool buildinRead_, AssetDecompressType decompressType_)
    : decompressType(decompressType_), size(size_), _useWWWLoad(useWWWLoad), readOperation(readOperation_),
      hashCode(std::move(hashCode_)), _fileName(std::move(fileName)), buildinRead(buildinRead_), _priority(priority)
{
}

WWWCaching::~WWWCaching()
{
    // A writer still queued is dropped; a bundle still held stays the owner's business only
    // through Dispose, which the owner calls.
    if (writer)
        writer->Close();
}

stage::Ref<WWWCaching> WWWCaching::Download(AssetPriority priority, const std::string& fileName,
                                            const std::string& hashCode, std::int32_t size,
                                            AssetDecompressType decompressType)
{
    // With an empty hash nothing is started: the operation keeps its initial Completed status and
    // an empty error, so the first poll already returns false.
    stage::Ref<WWWCaching> op(new WWWCaching(priority, fileName, hashCode, size, false, false, false, decompressType));
    if (!hashCode.empty())
        op->StartDownload();
    return op;
}

stage::Ref<WWWCaching> WWWCaching::LoadFromCache(AssetPriority priority, const std::string& fileName, bool useWWWLoad)
{
    stage::Ref<WWWCaching> op(new WWWCaching(priority, fileName, {}, 0, useWWWLoad, true, false,
                                             AssetDecompressType::None));
    op->StartRead();
    return op;
}

stage::Ref<WWWCaching> WWWCaching::LoadFromBuildin(AssetPriority priority, const std::string& fileName,
                                                   bool useWWWLoad)
{
    stage::Ref<WWWCaching> op(new WWWCaching(priority, fileName, {}, 0, useWWWLoad, true, true,
                                             AssetDecompressType::None));
    op->StartRead();
    return op;
}

stage::Ref<WWWCaching> WWWCaching::LoadFromDownload(AssetPriority priority, const std::string& fileName,
                                                    const std::string& hashCode, std::int32_t size,
                                                    bool assetBundleUseWWW, AssetDecompressType decompressType)
{
    stage::Ref<WWWCaching> op(
        new WWWCaching(priority, fileName, hashCode, size, assetBundleUseWWW, true, false, decompressType));
    // The hash decides the route: a row with one is fetched, written and then read, while an empty
    // one means reading the cached file as it stands.
    if (!hashCode.empty())
        op->StartDownload();
    else
        op->StartRead();
    return op;
}

void WWWCaching::StartDownload()
{
    _status = CachingStatus::Download;
    // The name goes into both the URL and the cache path, so it is checked before either is built.
    // A refused key completes here with no request made.
    if (!AssetCaching::IsSafeKey(_fileName)) {
        _error = "key \"" + _fileName + "\" is not a safe relative path";
        _status = CachingStatus::Completed;
        return;
    }
    downloadUrl = AssetCaching::GetUrl(_fileName, hashCode);
    fetchStart = CacheStats::Now();
    // Bounded by the row: its size caps the bytes and sets the deadline.
    www = stage::WebRequest::Get(downloadUrl,
                                 FetchLimits::current.ForRow(size, decompressType == AssetDecompressType::None));
}

std::string WWWCaching::ReadPath() const
{
    if (buildinRead) {
        std::string name = AssetCaching::buildinKey ? GetNewFileName(_fileName) : _fileName;
        return AssetCaching::streamingAssetsPath() + "/" + name;
    }
    return AssetCaching::persistentDataPath() + "/" + _fileName;
}

void WWWCaching::StartRead()
{
    _status = CachingStatus::Read;
    // Checked again because cache and package reads get here without passing through
    // StartDownload.
    if (!AssetCaching::IsSafeKey(_fileName)) {
        _error = "Couldn't read \"" + _fileName + "\": not a safe relative path";
        _status = CachingStatus::Completed;
        return;
    }
    stage::LoadPriority enginePriority = ConvertEnginePriority(_priority);
    bool scrambled = buildinRead && AssetCaching::buildinKey.has_value();
    if (!_useWWWLoad && !scrambled) {
        abRequest = stage::Bundle::LoadFromFileAsync(ReadPath(), enginePriority);
    } else {
        // Set only for a bundle under a scrambled name, which has to be decrypted before it can be
        // opened. A byte read of the same file stops once the bytes are in.
        openAfterRead = !_useWWWLoad && scrambled;
        fileRead = stage::FileAccess::ReadAsync(ReadPath(), enginePriority);
    }
}

bool WWWCaching::keepWaiting()
{
    if (_disposed)
        return false;
    // A poll runs one step at most. A status set by a step is acted on at the next poll, even if
    // its request is ready by then.
    switch (_status) {
    case CachingStatus::Download: StepDownload(); break;
    case CachingStatus::Caching: StepCaching(); break;
    case CachingStatus::Read: StepRead(); break;
    case CachingStatus::Completed: break;
    }
    return _status != CachingStatus::Completed;
}

void WWWCaching::StepDownload()
{
    if (!www || !www->isDone())
        return;
    if (!www->error().empty()) {
        _error = www->error() + " url:" + downloadUrl;
        www = nullptr;
        _status = CachingStatus::Completed;
        return;
    }
    std::vector<std::uint8_t> received = www->TakeBytes();
    CacheStats& stats = CacheStats::Get();
    // Counted before the size check, so a fetch of the wrong length still adds to the totals,
    // while a failed request does not. The time runs up to the poll that noticed the end.
    CacheStats::Add(stats.fetches, 1);
    CacheStats::Add(stats.fetchBytes, static_cast<std::int64_t>(received.size()));
    CacheStats::Add(stats.fetchNs, CacheStats::Now() - fetchStart);
    // The size is compared only for files that are not decompressed, and a size of 0 or less skips
    // the test. For example, a row size of 1000 with 990 bytes received ends with an error and
    // nothing is written.
    if (decompressType == AssetDecompressType::None && size > 0 &&
        static_cast<std::int64_t>(size) != static_cast<std::int64_t>(received.size())) {
        _error = "文件下载不完整 local:" + std::to_string(size) + "  server:" + std::to_string(received.size()) +
                 " url:" + downloadUrl;
        www = nullptr;
        _status = CachingStatus::Completed;
        return;
    }
    // An empty hash is passed when verification is off. The web request is kept through the
    // Caching state because progress() still reads from it.
    writer = AssetWriter::Create(decompressType, std::move(received), _fileName, true, _priority,
                                 AssetCaching::verifyDownloads ? hashCode : std::string(), downloadUrl);
    _status = CachingStatus::Caching;
}

void WWWCaching::StepCaching()
{
    if (!writer || !writer->isDone())
        return;
    www = nullptr;
    // The error is copied out first, since the writer is released before the text is used.
    std::string writeError = writer->error();
    writer->Close();
    writer.reset();
    if (!writeError.empty()) {
        _error = writeError;
        _status = CachingStatus::Completed;
    } else if (readOperation) {
        // StartRead sets the status itself, to Read, or to Completed if it refuses the key.
        StartRead();
    } else {
        _status = CachingStatus::Completed;
    }
}

void WWWCaching::StepRead()
{
    // Tested first because a scrambled bundle passes through this function in two stages: the file
    // read below finishes, then later polls wait here for the bundle opened from memory.
    if (abRequest) {
        if (!abRequest->isDone())
            return;
        if (!abRequest->error().empty()) {
            _error = abRequest->error();
            // The start of the text tells the two failures apart: "Couldn't read" means the file
            // was not readable, and any other error counts as damaged content.
            _contentDamaged = !_error.starts_with("Couldn't read");
        } else
            _assetBundle = abRequest->bundle();
        abRequest = nullptr;
        _status = CachingStatus::Completed;
        return;
    }
    if (fileRead) {
        if (!fileRead->isDone())
            return;
        if (!fileRead->error().empty()) {
            _error = fileRead->error();
            fileRead = nullptr;
            _status = CachingStatus::Completed;
            return;
        }
        readBytes = fileRead->bytes();
        fileRead = nullptr;
        // The key is looked at again here, so it must stay as it was at StartRead, which chose the
        // file name by it.
        if (buildinRead && AssetCaching::buildinKey)
            EncryptAB::decrypt(readBytes, *AssetCaching::buildinKey);
        if (openAfterRead) {
            abRequest = stage::Bundle::LoadFromMemoryAsync(std::move(readBytes), ConvertEnginePriority(_priority));
            // Clearing leaves readBytes definitely empty after the move, so readSize() reports 0
            // for a bundle read. The status stays Read until the bundle request is done.
            readBytes.clear();
            return;
        }
        _status = CachingStatus::Completed;
        return;
    }
    // With no request pending there is nothing left to wait for, and completing keeps the caller
    // from polling forever.
    _status = CachingStatus::Completed;
}

float WWWCaching::progress() const
{
    if (_status == CachingStatus::Completed)
        return 1.0f;
    // Each request reports its own progress, so the value can drop back when the operation moves
    // from the download to the read, or from the file read to opening the bundle.
    if (_status == CachingStatus::Download || _status == CachingStatus::Caching)
        return www ? www->progress() : 1.0f;
    if (fileRead)
        return fileRead->progress();
    if (abRequest)
        return abRequest->progress();
    return 0.0f;
}

stage::Ref<stage::Bundle> WWWCaching::DetachBundle()
{
    stage::Ref<stage::Bundle> b = std::move(_assetBundle);
    _assetBundle = nullptr;
    return b;
}

void WWWCaching::Dispose()
{
    if (_disposed)
        return;
    // Only an unfinished operation is marked as canceled; a completed one keeps its own error or
    // success.
    if (_status != CachingStatus::Completed) {
        _status = CachingStatus::Completed;
        _error = "canceled";
    }
    if (abRequest) {
        // Blocks until the bundle request ends. Its bundle is then picked up and unloaded below,
        // where dropping the request early could leave it open.
        abRequest->Wait();
        if (abRequest->error().empty())
            _assetBundle = abRequest->bundle();
        abRequest = nullptr;
    }
    if (writer) {
        writer->Close();
        writer.reset();
    }
    if (_assetBundle) {
        _assetBundle->Unload(true);
        _assetBundle = nullptr;
    }
    if (www) {
        www->Abort();
        www = nullptr;
    }
    fileRead = nullptr;
    _disposed = true;
}

std::vector<std::uint8_t> WWWCaching::GetWWWBytes() const { return readBytes; }

std::vector<std::uint8_t> WWWCaching::TakeWWWBytes() { return std::move(readBytes); }

// Walks the name from slash to slash. "a/b/c.ab" becomes Md5Hex("a_" + gameid) + "/" + Md5Hex("b_"
// + gameid) + "/c.ab", and a name without a slash comes back unchanged. gameid must therefore be
// set before a scrambled read starts.
std::string WWWCaching::GetNewFileName(const std::string& fileName)
{
    std::string result;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = fileName.find('/', start);
        if (slash == std::string::npos) {
            result += fileName.substr(start);
            break;
        }
        result += Md5Hex(fileName.substr(start, slash - start) + "_" + gameid) + "/";
        start = slash + 1;
    }
    return result.empty() ? fileName : result;
}

} // namespace game
