// Request scheduling and loading: twelve load queues and slots, one download queue and slot, and
// twelve download-request queues and slots, and the four routines that download and load.
//
// A slot is freed only by the end of its routine, which then starts the next request of the same
// kind and priority. A routine that outlives its request (the cleaning pass disposed it) winds
// down without calling anybody and frees its slot only if the slot still holds its request.
#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "resources/asset_caching.h"
#include "resources/download_overlap.h"
#include "resources/res_loader.h"
#include "resources/res_log.h"
#include "resources/www_caching.h"
#include "stage/bundle.h"
#include "util/host_error.h"

namespace game {

namespace {

// Marks a row busy for the life of one download or read, and releases the operation. Routines
// can be stopped at any wait; the guard still clears the mark then, so no other request waits
// on it forever. A disposed request clears its rows' marks at once and another routine may take
// a row up again before this one winds down: the guard then leaves the new owner's mark alone.
class BusyRow {
public:
    explicit BusyRow(std::shared_ptr<ResInfo> row) : row(std::move(row))
    {
        this->row->isDownloadOrLoad = true;
        Owners()[this->row.get()] = this;
    }
    ~BusyRow()
    {
        if (operation)
            operation->Dispose();
        auto& owners = Owners();
        if (auto it = owners.find(row.get()); it != owners.end() && it->second == this) {
            owners.erase(it);
            row->isDownloadOrLoad = false;
        }
    }
    BusyRow(const BusyRow&) = delete;
    BusyRow& operator=(const BusyRow&) = delete;

    stage::Ref<WWWCaching> operation;

private:
    static std::unordered_map<const ResInfo*, const BusyRow*>& Owners()
    {
        static std::unordered_map<const ResInfo*, const BusyRow*> owners;  // main thread only
        return owners;
    }
    std::shared_ptr<ResInfo> row;
};

// Writes a row's downloaded bit into the cached table file, when the row still belongs to the
// current table and has a place in its file (rows of a diff get one when the table is re-read).
void WriteTag(const std::shared_ptr<ResInfo>& row)
{
    if (row->tagPos <= 0 || ResLoader::FindRow(row->url) != row)
        return;
    AssetCaching::SetFileDownloaded(row->tagPos, row->GetNewTag());
}

// The next rows of a download walk fetched while the walk waits on the current one: up to
// `DownloadOverlap::current.parallelDownloads` run at once (over separate connections of the one transfer thread),
// so the server's and the network's latency overlap each other and the writer thread's work,
// and the writer can put several files on the disk with one sync. The walk still takes the
// rows in order: it marks, counts and reports each row when it reaches it, exactly as if it had
// fetched it then. A row fetched ahead is busy like any other, so other requests wait on it.
// A walk that stops at an error or an abort still lets the downloads it started ahead finish
// (another request may be waiting on one of those rows) and marks the rows that arrived whole;
// a disposed request (the cleaning pass) or a stopped routine drops them: their downloads are
// disposed and their rows stay not downloaded.
class FetchAhead {
public:
    explicit FetchAhead(AssetPriority priority) : priority(priority) {}

    // Starts downloads for the rows after the current one, in order, until the limit is
    // reached. `rows` are the walk's rows from the current one on; `running` counts the walk's
    // own current download.
    void Fill(const std::vector<std::shared_ptr<ResInfo>>& rows, bool running)
    {
        const std::size_t limit = std::max<std::size_t>(DownloadOverlap::current.parallelDownloads, 1);
        for (std::size_t i = 1; i < rows.size() && started.size() + (running ? 1 : 0) < limit; ++i) {
            const std::shared_ptr<ResInfo>& row = rows[i];
            if (row->localCached() || row->isDownloadOrLoad || Has(row.get()))
                continue;
            auto busy = std::make_unique<BusyRow>(row);
            busy->operation = WWWCaching::Download(priority, row->url, row->hashCode, row->size,
                                                   row->raw ? AssetDecompressType::None : AssetDecompressType::Lzma);
            started.emplace_back(row, std::move(busy));
        }
    }
    // Advances every download started ahead (their hand-over to the writer happens here);
    // whether any is still running.
    bool Poll()
    {
        bool running = false;
        for (auto& [row, busy] : started)
            running |= busy->operation->keepWaiting();
        return running;
    }
    // Marks the rows whose downloads ended without error (their files are whole on the disk),
    // then drops every download.
    void MarkFinished()
    {
        for (auto& [row, busy] : started) {
            if (!busy->operation->keepWaiting() && !busy->operation->disposed() && busy->operation->error().empty()) {
                row->downloaded = true;
                WriteTag(row);
            }
        }
        Drop();
    }
    // The download started ahead for `row`, with its busy mark; none when there is none.
    std::unique_ptr<BusyRow> Take(const ResInfo* row)
    {
        auto it = std::find_if(started.begin(), started.end(), [row](const auto& e) { return e.first.get() == row; });
        if (it == started.end())
            return nullptr;
        std::unique_ptr<BusyRow> busy = std::move(it->second);
        started.erase(it);
        return busy;
    }
    // Disposes every download started ahead and clears their rows' busy marks.
    void Drop() { started.clear(); }
    // The bytes the downloads started ahead have received, by their rows' sizes and progress.
    std::int64_t ReceivedBytes() const
    {
        std::int64_t bytes = 0;
        for (const auto& [row, busy] : started)
            bytes += static_cast<std::int64_t>(static_cast<float>(row->size) * busy->operation->progress());
        return bytes;
    }

private:
    bool Has(const ResInfo* row) const
    {
        return std::any_of(started.begin(), started.end(), [row](const auto& e) { return e.first.get() == row; });
    }
    AssetPriority priority;
    std::vector<std::pair<std::shared_ptr<ResInfo>, std::unique_ptr<BusyRow>>> started;
};

// Continues once every download started ahead has ended (at once when none runs). Built here,
// outside the routines: see the note on lambdas in co_await expressions in stage/routine.h.
stage::detail::WaitAwaiter AheadFinished(FetchAhead& ahead)
{
    return stage::WaitUntil([&ahead] { return !ahead.Poll(); });
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// "No error", named: coroutine bodies here build no temporaries for arguments (see Fetch).
const std::string NO_ERROR;
const std::string DOWNLOAD_FAILED = "download failed";

} // namespace

// ---- queue checks ----

namespace {

void RequireQueuePriority(AssetPriority priority)
{
    if (!IsValidPriority(static_cast<std::int32_t>(priority)))
        throw HostError("invalid asset priority " + std::to_string(static_cast<std::int32_t>(priority)) +
                        " (0 … 11 expected)");
}

} // namespace

void ResLoader::LoadNewAssetCheck(AssetPriority priority)
{
    RequireQueuePriority(priority); // scripts call this with any number
    const int p = PriorityIndex(priority);
    if (loadingRequestList[p])
        return;
    auto& queue = loadQueueList[p];
    while (!queue.empty()) {
        stage::Ref<AssetRequest> request = queue.front();
        queue.pop_front();
        if (!request->hasCallback()) {
            // Aborted while waiting: dropped, but its assets are released from the request.
            request->EndLoad();
            continue;
        }
        loadingRequestList[p] = request;
        if (!Run(LoadAssetsRoutine(request))) {
            loadingRequestList[p] = nullptr;
            queue.push_front(request);
        }
        return;
    }
}

void ResLoader::DownloadNewAssetCheck()
{
    if (downloadingRequest)
        return;
    while (!downloadQueue.empty()) {
        stage::Ref<AssetRequest> request = downloadQueue.front();
        downloadQueue.pop_front();
        if (!request->hasCallback()) {
            request->EndLoad();
            continue;
        }
        downloadingRequest = request;
        if (!Run(DownloadAssetsRoutine(request))) {
            downloadingRequest = nullptr;
            downloadQueue.push_front(request);
        }
        return;
    }
}

void ResLoader::DownloadNewCheck(AssetPriority priority)
{
    RequireQueuePriority(priority);
    const int p = PriorityIndex(priority);
    if (downloadRequestList[p])
        return;
    auto& queue = downloadList[p];
    while (!queue.empty()) {
        stage::Ref<DownloadRequest> request = queue.front();
        queue.pop_front();
        if (!request->hasCallback()) {
            request->EndLoad();
            continue;
        }
        downloadRequestList[p] = request;
        if (!Run(DownloadRequestRoutine(request))) {
            downloadRequestList[p] = nullptr;
            queue.push_front(request);
        }
        return;
    }
}

// ---- routines ----

stage::Routine ResLoader::DownloadAssetsRoutine(stage::Ref<AssetRequest> request)
{
    // The pass's progress line: the rows to fetch and their bytes are known before it starts.
    PassProgressLine line;
    PassProgress pass;
    std::unordered_set<const ResInfo*> toFetch;
    for (int i = request->loadCount(); i < request->maxCount(); ++i) {
        const std::shared_ptr<ResInfo>& row = request->requestList[static_cast<std::size_t>(i)]->info();
        if (!row->localCached() && toFetch.insert(row.get()).second) {
            pass.total += row->size;
            ++pass.filesTotal;
        }
    }
    // A row of the pass that is cached now (fetched here or by another request) counts as done.
    auto rowDone = [&](const std::shared_ptr<ResInfo>& row) {
        if (toFetch.erase(row.get()) != 0) {
            pass.done += row->size;
            ++pass.filesDone;
        }
    };
    auto report = [&](const std::shared_ptr<ResInfo>& row, float part, bool finished) {
        PassProgress now = pass;
        if (row)
            now.done += static_cast<std::int64_t>(static_cast<float>(row->size) * part);
        line.Report(now, finished, request->error());
    };
    report(nullptr, 0.0f, false);
    FetchAhead ahead(request->priority);
    bool disposed = false;
    // The walk's rows from entry `from` on, for the downloads started ahead.
    auto rowsFrom = [&request](int from) {
        std::vector<std::shared_ptr<ResInfo>> rows;
        for (int j = from; j < request->maxCount(); ++j)
            rows.push_back(request->requestList[static_cast<std::size_t>(j)]->info());
        return rows;
    };
    for (int i = request->loadCount(); i < request->maxCount(); ++i) {
        stage::Ref<Asset> asset = request->requestList[static_cast<std::size_t>(i)];
        std::shared_ptr<ResInfo> row = asset->info();
        if (row->isBuildin() || row->downloaded) {
            rowDone(row);
            continue;
        }
        std::unique_ptr<BusyRow> fetched = ahead.Take(row.get());
        if (!fetched && row->isDownloadOrLoad) {
            // Another routine fetches or reads it: wait for its outcome.
            while (row->isDownloadOrLoad && request->isLoading()) {
                ahead.Poll();
                report(nullptr, 0.0f, false);
                co_await stage::NextFrame();
            }
            if (!request->isLoading())
                break;
            if (!row->downloaded) {
                request->LoadNextOver(i, DOWNLOAD_FAILED);
                break;
            }
            rowDone(row);
            continue;
        }
        {
            if (!fetched) {
                fetched = std::make_unique<BusyRow>(row);
                fetched->operation =
                    WWWCaching::Download(request->priority, row->url, row->hashCode, row->size,
                                         row->raw ? AssetDecompressType::None : AssetDecompressType::Lzma);
            }
            BusyRow& busy = *fetched;
            const std::vector<std::shared_ptr<ResInfo>> rest = rowsFrom(i);
            ahead.Fill(rest, true);
            // An aborted request goes on unobserved; a disposed one (the cleaning pass before a
            // new table) stops its download, so that no late write of old content can land over
            // a newer download of the same key.
            while (request->isLoading() && busy.operation->keepWaiting()) {
                ahead.Poll();
                report(row, busy.operation->progress(), false);
                co_await stage::NextFrame();
            }
            if (!request->isLoading()) {
                busy.operation->Dispose();
            } else if (!busy.operation->error().empty()) {
                request->LoadNextOver(i, busy.operation->error());
            } else {
                row->downloaded = true;
                WriteTag(row);
                rowDone(row);
            }
            fetched.reset();
        }
        if (!request->error().empty() || !request->hasCallback())
            break;
    }
    disposed = !request->isLoading();
    if (disposed)
        ahead.Drop();
    // The walk's marks on the disk together.
    AssetCaching::SyncTableFile();

    if (request->isLoading())
        report(nullptr, 0.0f, true);
    const AssetPriority p = request->priority;
    if (!request->error().empty() || !request->hasCallback()) {
        request->EndLoad();
    } else if (request->isLoading()) {
        loadQueueList[PriorityIndex(p)].push_back(request);
    }
    // After an error or an abort: the downloads started ahead finish and what arrived is kept.
    if (!disposed)
        co_await AheadFinished(ahead);
    ahead.MarkFinished();
    AssetCaching::SyncTableFile();
    if (downloadingRequest == request)
        downloadingRequest = nullptr;
    DownloadNewAssetCheck();
    LoadNewAssetCheck(p);
}

stage::Routine ResLoader::DownloadRequestRoutine(stage::Ref<DownloadRequest> request)
{
    request->ReportProgress(false);
    FetchAhead ahead(request->priority);
    bool disposed = false;
    auto rowsFrom = [&request](int from) {
        return std::vector<std::shared_ptr<ResInfo>>(request->requestList.begin() + from, request->requestList.end());
    };
    while (request->loadCount() < request->maxCount()) {
        std::shared_ptr<ResInfo> row = request->requestList[static_cast<std::size_t>(request->loadCount())];
        std::unique_ptr<BusyRow> fetched;
        if (!row->isBuildin() && !row->downloaded)
            fetched = ahead.Take(row.get());
        if (row->isBuildin() || row->downloaded) {
            request->LoadNextOver(NO_ERROR);
        } else if (!fetched && row->isDownloadOrLoad) {
            while (row->isDownloadOrLoad) {
                ahead.Poll();
                request->SetAheadLoadSize(ahead.ReceivedBytes());
                request->ReportProgress(false);
                co_await stage::NextFrame();
            }
            request->LoadNextOver(row->downloaded ? NO_ERROR : DOWNLOAD_FAILED);
        } else {
            if (!fetched) {
                fetched = std::make_unique<BusyRow>(row);
                fetched->operation =
                    WWWCaching::Download(request->priority, row->url, row->hashCode, row->size,
                                         row->raw ? AssetDecompressType::None : AssetDecompressType::Lzma);
            }
            BusyRow& busy = *fetched;
            request->LoadNextBegin(busy.operation);
            if (request->isLoading()) {
                const std::vector<std::shared_ptr<ResInfo>> rest = rowsFrom(request->loadCount());
                ahead.Fill(rest, true);
            }
            request->SetAheadLoadSize(ahead.ReceivedBytes());
            while (busy.operation->keepWaiting()) {
                if (request->isLoading()) {
                    ahead.Poll();
                    request->SetAheadLoadSize(ahead.ReceivedBytes());
                    request->ReportProgress(false);
                } else {
                    ahead.Drop();
                }
                co_await stage::NextFrame();
            }
            std::string error = busy.operation->error();
            if (error.empty()) {
                row->downloaded = true;
                WriteTag(row);
            }
            if (request->isLoading())
                request->LoadNextOver(error);
            fetched.reset();
        }
        if (!request->error().empty() || !request->hasCallback())
            break;
    }
    disposed = !request->isLoading();
    if (disposed)
        ahead.Drop();
    request->SetAheadLoadSize(0);
    AssetCaching::SyncTableFile();
    if (request->isLoading())
        request->ReportProgress(true);
    request->EndLoad();
    // After an error or an abort: the downloads started ahead finish and what arrived is kept.
    if (!disposed)
        co_await AheadFinished(ahead);
    ahead.MarkFinished();
    AssetCaching::SyncTableFile();
    const AssetPriority p = request->priority;
    if (downloadRequestList[PriorityIndex(p)] == request)
        downloadRequestList[PriorityIndex(p)] = nullptr;
    DownloadNewCheck(p);
}

stage::Routine ResLoader::LoadAssetsRoutine(stage::Ref<AssetRequest> request)
{
    if (request->multiLoad) {
        for (int i = request->loadCount(); i < request->maxCount(); ++i)
            Run(LoadAssetRoutine(i, request, request->requestList[static_cast<std::size_t>(i)]));
        while (request->loadCount() != request->maxCount() && request->error().empty() && request->hasCallback())
            co_await stage::NextFrame();
    } else {
        for (int i = request->loadCount(); i < request->maxCount(); ++i) {
            co_await LoadAssetRoutine(i, request, request->requestList[static_cast<std::size_t>(i)]);
            if (!request->error().empty() || !request->hasCallback())
                break;
        }
    }
    request->EndLoad();
    const AssetPriority p = request->priority;
    if (loadingRequestList[PriorityIndex(p)] == request)
        loadingRequestList[PriorityIndex(p)] = nullptr;
    LoadNewAssetCheck(p);
}

stage::Routine ResLoader::LoadAssetRoutine(int index, stage::Ref<AssetRequest> request, stage::Ref<Asset> asset)
{
    std::shared_ptr<ResInfo> row = asset->info();
    while (row->isDownloadOrLoad || !asset->isDependencyReady()) {
        // Nobody waits for an ended request: stop instead of polling forever.
        if (!request->isLoading())
            co_return;
        co_await stage::NextFrame();
    }
    if (asset->loaded) {
        request->LoadNextOver(index, NO_ERROR);
        co_return;
    }

    std::string error;
    {
        BusyRow busy(row);
        const bool buildin = row->isBuildin();
        busy.operation = buildin ? WWWCaching::LoadFromBuildin(request->priority, row->url, row->raw)
                                 : WWWCaching::LoadFromCache(request->priority, row->url, row->raw);
        stage::Ref<WWWCaching> read = busy.operation;
        request->LoadNextBegin(index, read);
        while (read->keepWaiting())
            co_await stage::NextFrame();

        auto forgetDownload = [&] {
            row->downloaded = false;
            WriteTag(row);
            AssetCaching::SyncTableFile();
        };
        // A cached file that is there but damaged (a cut or bit-flipped bundle failing its
        // checks, a raw file of the wrong size) takes the path of a missing one: its downloaded
        // bit is cleared so the next request fetches it again. Told once, here.
        auto damaged = [&](const std::string& why) {
            read->Dispose();
            res_log::Warning("asset:" + asset->path() + " is damaged in the cache (" + why +
                             ") and is downloaded again. isRemote:" + TrueFalse(isRemote));
            forgetDownload();
            error = "file miss: " + why;
        };
        if (!read->error().empty()) {
            error = read->error();
            if (error.starts_with("Couldn't read")) {
                read->Dispose();
                res_log::Warning("asset:" + asset->path() + " Couldn't read. isRemote:" + TrueFalse(isRemote));
                if (!buildin)
                    forgetDownload();
            } else if (read->contentDamaged() && !buildin) {
                damaged(error);
            }
        } else if (row->raw && !buildin && row->size > 0 &&
                   static_cast<std::int64_t>(read->readSize()) != row->size) {
            damaged("raw file of " + std::to_string(read->readSize()) + " bytes, " + std::to_string(row->size) +
                    " expected");
        } else if (row->raw) {
            asset->OnLoad(read->GetWWWBytes());
        } else if (!read->assetBundle()) {
            read->Dispose();
            res_log::Warning("asset:" + asset->path() + " already been deleted but still try to load from file. isRemote:" +
                             TrueFalse(isRemote));
            if (!buildin)
                forgetDownload();
            error = "file miss";
        } else {
            stage::Ref<stage::Bundle> bundle = read->assetBundle();
            auto all = bundle->LoadAllAssetsAsync(ConvertEnginePriority(read->priority()));
            while (!all->isDone())
                co_await stage::NextFrame();
            if (read->disposed()) {
                // The request was disposed meanwhile; the read unloaded its bundle.
                error = "canceled";
            } else {
                asset->OnLoad(bundle);
                asset->OnLoad(all->asset());
                asset->MarkLoaded();
                read->DetachBundle();
            }
        }
    }
    request->LoadNextOver(index, error);
}

} // namespace game
