/*
 * Tracks one pass over a list of rows. Rows are added first, BeginLoad stores the callback,
 * LoadNextBegin and LoadNextOver bracket the row being fetched, and EndLoad fires the callback.
 * `_loadCount` is the index of the current row and moves on only when a row ends without error, so
 * byte and file counts follow from it. Progress is computed from these on demand and never
 * reported lower than before.
 */
#include "resources/download_request.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "resources/res_log.h"
#include "resources/www_caching.h"

namespace game {

DownloadRequest::DownloadRequest(AssetPriority priority, bool containDownloaded)
    : RequestBase(priority), containDownloaded(containDownloaded)
{
}

DownloadRequest::~DownloadRequest() = default;

std::int64_t DownloadRequest::loadSize() const
{
    // With 1000 bytes done, 200 fetched ahead and a current row of 400 bytes at one half, the
    // result is 1400.
    std::int64_t size = _baseLoadSize + aheadLoadSize;
    if (_currentLoadWWW && _loadCount >= 0 && static_cast<std::size_t>(_loadCount) < requestList.size()) {
        const float part = static_cast<float>(requestList[static_cast<std::size_t>(_loadCount)]->size) *
                           _currentLoadWWW->progress();
        size += static_cast<std::int64_t>(part);
    }
    return size;
}

void DownloadRequest::AddNewRequest(const Row& info)
{
    if (!info)
        return;
    if (info->localCached()) {
        // A cached row is never fetched. When counted, its size goes into both the done bytes and
        // the total, once per row object.
        if (!containDownloaded || !allDownloaded.insert(info.get()).second)
            return;
        _baseLoadSize += info->size;
        _maxSize += info->size;
        return;
    }
    if (!allRequestList.insert(info.get()).second)
        return;
    requestList.push_back(info);
    _maxSize += info->size;
}

void DownloadRequest::BeginLoad(Callback onDone)
{
    if (_isLoading) {
        res_log::Warning("无法启动一个已经在加载的request");
        return;
    }
    _error.clear();
    _isLoading = true;
    callback = std::move(onDone);
}

void DownloadRequest::LoadNextBegin(stage::Ref<WWWCaching> load) { _currentLoadWWW = std::move(load); }

void DownloadRequest::LoadNextOver(const std::string& error)
{
    _currentLoadWWW = nullptr;
    // A failed row adds no bytes and leaves the index in place, so it still counts as not done.
    if (error.empty() && maxCount() > 0 && static_cast<std::size_t>(_loadCount) < requestList.size()) {
        _baseLoadSize += requestList[static_cast<std::size_t>(_loadCount)]->size;
        ++_loadCount;
    }
    _error = error;
}

void DownloadRequest::EndLoad()
{
    if (!_isLoading)
        return;
    _isLoading = false;
    if (callback) {
        // The callback is moved out and cleared before it runs, so it fires once and may itself
        // start the request again with a new one. `keep` holds a counted object until the call
        // returns, even if the callback drops other references.
        Callback onDone = std::move(callback);
        callback = nullptr;
        stage::Ref<DownloadRequest> keep(RefCount() > 0 ? this : nullptr);
        onDone(*this);
    }
}

void DownloadRequest::Dispose()
{
    // Abort must come first: it clears the callback, so EndLoad then only resets the loading flag
    // and nobody is called.
    Abort();
    EndLoad();
    if (_currentLoadWWW) {
        _currentLoadWWW->Dispose();
        _currentLoadWWW = nullptr;
        if (static_cast<std::size_t>(_loadCount) < requestList.size())
            requestList[static_cast<std::size_t>(_loadCount)]->isDownloadOrLoad = false;
    }
}

PassProgress DownloadRequest::Progress()
{
    PassProgress p;
    p.total = maxSize();
    highestDone = std::max(highestDone, std::min(loadSize(), p.total));
    p.done = highestDone;
    p.filesTotal = maxCount() + static_cast<int>(allDownloaded.size());
    // Cached rows count on both sides: with 3 cached and 2 of 5 fetched, this shows 5 of 8.
    p.filesDone = loadCount() + static_cast<int>(allDownloaded.size());
    return p;
}

void DownloadRequest::ReportProgress(bool finished)
{
    const PassProgress p = Progress();
    if (onPassProgress)
        onPassProgress(*this, p);
    line.Report(p, finished, error());
}

namespace {

std::string Mebibytes(std::int64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

double Seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PassProgress PassProgressLine::Report(PassProgress p, bool finished, const std::string& error)
{
    highestDone = std::max(highestDone, std::min(p.done, p.total));
    p.done = highestDone;
    if (p.filesTotal < 2 || ended)
        return p;
    // 350 of 1000 bytes gives tenth 3. `lastTenth` starts at -1, so the first report of a pass is
    // written even at zero bytes.
    const int tenth = p.total > 0 ? static_cast<int>(p.done * 10 / p.total) : 0;
    const double now = Seconds();
    if (!finished && tenth == lastTenth && now - lastTime < 2.0)
        return p;
    lastTenth = tenth;
    lastTime = now;
    ended = finished;
    const int percent = p.total > 0 ? static_cast<int>(p.done * 100 / p.total) : 100;
    res_log::Info("下载资源: " + std::to_string(p.filesDone) + "/" + std::to_string(p.filesTotal) + " files, " +
                  Mebibytes(p.done) + "/" + Mebibytes(p.total) + " MiB (" + std::to_string(p.done) + "/" +
                  std::to_string(p.total) + " bytes, " + std::to_string(percent) + "%)" +
                  (finished ? (error.empty() ? " done" : " stopped: " + error) : std::string()));
    return p;
}

std::string DownloadRequest::ToString() const
{
    std::string text;
    for (const auto& row : requestList) {
        text += row->url;
        text += ' ';
    }
    return text;
}

} // namespace game
