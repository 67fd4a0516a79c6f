#pragma once
// One file operation that a routine can wait on: download a row into the cache, read a row from
// the cache or from the package, or download and then read. Poll `keepWaiting()` once per frame;
// each poll advances the operation.
//
//   Download --(received, checked)--> Caching --(written)--> Read --> Completed
//
// Downloads are checked before they are written: a raw file's size against the row's size, and,
// when `AssetCaching::verifyDownloads` is on, the received bytes against the row's content
// digest (on the writer thread, before anything is written). Writes run on the cache writer
// thread. Local reads run on the engine's background loader; their failure texts begin with
// "Couldn't read". Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "resources/asset_priority.h"
#include "resources/asset_writer.h"
#include "stage/object.h"

namespace stage {
class WebRequest;
class Bundle;
class BundleCreateRequest;
class FileReadRequest;
} // namespace stage

namespace game {

enum class CachingStatus : std::int32_t {
    Download = 0,
    Caching = 1,
    Read = 2,
    Completed = 3,
};

class WWWCaching : public stage::Object {
    STAGE_OBJECT(WWWCaching, stage::Object)
public:
    // Fetches GetUrl(fileName, hashCode) and writes it into the cache; no read.
    static stage::Ref<WWWCaching> Download(AssetPriority priority, const std::string& fileName,
                                           const std::string& hashCode, std::int32_t size,
                                           AssetDecompressType decompressType);
    // Reads data folder + "/" + fileName (as bytes with `useWWWLoad`, else as a bundle).
    static stage::Ref<WWWCaching> LoadFromCache(AssetPriority priority, const std::string& fileName,
                                                bool useWWWLoad);
    // Reads package folder + "/" + fileName.
    static stage::Ref<WWWCaching> LoadFromBuildin(AssetPriority priority,
                                                  const std::string& fileName, bool useWWWLoad);
    // Downloads, writes, then reads from the cache.
    static stage::Ref<WWWCaching> LoadFromDownload(AssetPriority priority,
                                                   const std::string& fileName,
                                                   const std::string& hashCode, std::int32_t size,
                                                   bool assetBundleUseWWW,
                                                   AssetDecompressType decompressType);

    ~WWWCaching() override;

    // True while not Completed; advances the state machine by one step. A disposed operation
    // never waits.
    bool keepWaiting();
    float progress() const;
    // Empty on success (and while running).
    const std::string& error() const { return _error; }
    bool willDownload() const { return !hashCode.empty(); }
    bool useWWWLoad() const { return _useWWWLoad; }
    AssetPriority priority() const { return _priority; }
    bool disposed() const { return _disposed; }
    // The file was read but its content is no bundle (a truncated or damaged file failing its
    // checks), as opposed to a file that could not be read at all.
    bool contentDamaged() const { return _contentDamaged; }
    CachingStatus status() const { return _status; }
    const std::string& fileName() const { return _fileName; }

    // The opened bundle (bundle reads), or null.
    const stage::Ref<stage::Bundle>& assetBundle() const { return _assetBundle; }
    // Gives up the opened bundle so that disposing the operation keeps it open.
    stage::Ref<stage::Bundle> DetachBundle();

    // Cancels: a running operation ends with the error "canceled", its queued writer is dropped,
    // a held bundle is unloaded with its objects and the web request is released.
    void Dispose();
    // The fetched bytes (byte reads), unscrambled for package reads when a key is set.
    std::vector<std::uint8_t> GetWWWBytes() const;
    // How many bytes a byte read holds.
    std::size_t readSize() const { return readBytes.size(); }
    // The same bytes moved out (no copy of a large file on the main thread); empty afterwards.
    std::vector<std::uint8_t> TakeWWWBytes();

    // The scrambled package name: every folder segment becomes the MD5 text of
    // segment + "_" + `gameid`, the last segment stays.
    static std::string GetNewFileName(const std::string& fileName);
    // The game id that `GetNewFileName` mixes in.
    static std::string gameid;

private:
    WWWCaching(AssetPriority priority, std::string fileName, std::string hashCode,
               std::int32_t size, bool useWWWLoad, bool readOperation, bool buildinRead,
               AssetDecompressType decompressType);
    void StartDownload();
    void StartRead();
    void StepDownload();
    void StepCaching();
    void StepRead();
    std::string ReadPath() const;

    stage::Ref<stage::WebRequest> www;
    stage::Ref<stage::BundleCreateRequest> abRequest;
    // A read of a local file as bytes (the cache or the package folder).
    stage::Ref<stage::FileReadRequest> fileRead;
    // The scrambled package bundle is read as bytes, then opened from memory.
    bool openAfterRead = false;
    stage::Ref<stage::Bundle> _assetBundle;
    AssetDecompressType decompressType = AssetDecompressType::None;
    std::int32_t size = 0;
    bool _useWWWLoad = false;
    bool readOperation = false;
    std::string hashCode;
    std::string _fileName;
    bool _disposed = false;
    bool _contentDamaged = false;
    bool buildinRead = false;
    std::shared_ptr<AssetWriter> writer;
    std::string _error;
    AssetPriority _priority = AssetPriority::Low1;
    CachingStatus _status = CachingStatus::Completed;
    std::string downloadUrl;
    std::int64_t fetchStart = 0;  // CacheStats::Now() when the download started
    // Bytes of a byte read (kept after the web request is released).
    std::vector<std::uint8_t> readBytes;
};

} // namespace game
