#include "resources/download_request.h"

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
    std::int64_t size = _baseLoadSize;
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
        Callback onDone = std::move(callback);
        callback = nullptr;
        stage::Ref<DownloadRequest> keep(RefCount() > 0 ? this : nullptr);
        onDone(*this);
    }
}

void DownloadRequest::Dispose()
{
    Abort();
    EndLoad();
    if (_currentLoadWWW) {
        _currentLoadWWW->Dispose();
        _currentLoadWWW = nullptr;
        if (static_cast<std::size_t>(_loadCount) < requestList.size())
            requestList[static_cast<std::size_t>(_loadCount)]->isDownloadOrLoad = false;
    }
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
