/*
 * Tracks one batch of bundle loads from collection to completion. Assets are gathered first, then
 * the start raises a count on each, every load reports its begin and end by index, and the end
 * lowers the counts and calls back. Progress is computed on demand from finished sizes and the
 * loads still held in the slots.
 */
#include "resources/asset_request.h"

#include "resources/asset.h"
#include "resources/res_log.h"
#include "resources/www_caching.h"

namespace game {

AssetRequest::AssetRequest(AssetPriority priority, bool multiLoad)
    : RequestBase(priority), multiLoad(multiLoad)
{
}

AssetRequest::~AssetRequest() = default;

std::int64_t AssetRequest::loadSize() const
{
    std::int64_t size = _baseLoadSize;
    const std::size_t n = std::min(wwwList.size(), requestList.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!wwwList[i])
            continue;
        // A finished slot is null and already in the base, so nothing counts twice: 1000 bytes
        // done plus a 400-byte entry at 0.5 gives 1200.
        const float part = static_cast<float>(requestList[i]->info()->size) * wwwList[i]->progress();
        size += static_cast<std::int64_t>(part);
    }
    return size;
}

void AssetRequest::AddNewRequest(const stage::Ref<Asset>& asset)
{
    if (!asset || !touched.insert(asset.Get()).second)
        return;
    allRequestListCopy.push_back(asset);
    if (asset->loaded)
        return;
    requestList.push_back(asset);
    // An empty slot keeps both lists the same length, so one index serves both.
    wwwList.emplace_back();
    _maxSize += asset->info()->size;
    if (!asset->info()->localCached())
        hasDownloadAsset = true;
}

void AssetRequest::BeginLoad(Callback onDone)
{
    if (_isLoading) {
        res_log::Warning("无法启动一个已经在加载的request");
        return;
    }
    _error.clear();
    _isLoading = true;
    callback = std::move(onDone);
    // Every asset must be added before this point: EndLoad lowers the count of each listed asset,
    // including one that was never raised here.
    for (const auto& asset : allRequestListCopy)
        ++asset->operatingCount;
}

void AssetRequest::LoadNextBegin(int index, stage::Ref<WWWCaching> load)
{
    if (index >= 0 && static_cast<std::size_t>(index) < wwwList.size())
        wwwList[static_cast<std::size_t>(index)] = std::move(load);
}

void AssetRequest::LoadNextOver(int index, const std::string& error)
{
    // A disposed request has no entries left; a routine winding down after it only records.
    if (maxCount() > 0 && index >= 0 && static_cast<std::size_t>(index) < wwwList.size()) {
        // Emptied on failure too, so a failed entry's partial bytes drop out of loadSize.
        wwwList[static_cast<std::size_t>(index)] = nullptr;
        if (error.empty()) {
            _baseLoadSize += requestList[static_cast<std::size_t>(index)]->info()->size;
            ++_loadCount;
        }
    }
    if (_error.empty())
        _error = error;
}

void AssetRequest::EndLoad()
{
    if (!_isLoading)
        return;
    for (const auto& asset : allRequestListCopy)
        --asset->operatingCount;
    if (callback) {
        Callback onDone = std::move(callback);
        callback = nullptr;
        // The caller may drop its last handle inside the callback.
        stage::Ref<AssetRequest> keep(RefCount() > 0 ? this : nullptr);
        onDone(*this);
    }
    _isLoading = false;
}

void AssetRequest::Dispose()
{
    // Clearing the callback first keeps EndLoad silent; EndLoad must still run before the lists
    // are cleared, since it walks them to lower the counts.
    Abort();
    EndLoad();
    for (std::size_t i = 0; i < wwwList.size(); ++i) {
        if (!wwwList[i])
            continue;
        wwwList[i]->Dispose();
        if (i < requestList.size())
            requestList[i]->info()->isDownloadOrLoad = false;
    }
    wwwList.clear();
    requestList.clear();
    allRequestListCopy.clear();
    touched.clear();
}

std::string AssetRequest::ToString() const
{
    std::string text;
    for (const auto& asset : requestList) {
        text += '"';
        text += asset->path();
        text += "\",\n";
    }
    return text;
}

} // namespace game
