/*
 * Tracks who uses a fetched asset and when it may be dropped, and hands a finished request to its
 * callback. Unload is meant to be called repeatedly, as each call that finds a living user
 * restarts the idle time.
 */
#include "resources/url_asset.h"

#include "stage/scenode.h"
#include "stage/texture.h"
#include "stage/time.h"

namespace game {

UrlAsset::UrlAsset() : time(stage::Time::realtimeSinceStartupAsDouble()) {}

UrlAsset::~UrlAsset() = default;

void UrlAsset::AddLinkObject(stage::Ref<stage::Scenode> object)
{
    if (object.Get() != nullptr)
        refList.push_back(std::move(object));
}

bool UrlAsset::Unload(double t)
{
    std::size_t dead = 0;
    while (dead < refList.size() && !refList[dead])
        ++dead;
    // Only the dead references at the front go, which is enough: the list ends up empty exactly
    // when nothing lives.
    refList.erase(refList.begin(), refList.begin() + static_cast<std::ptrdiff_t>(dead));
    const double now = stage::Time::realtimeSinceStartupAsDouble();
    if (!refList.empty()) {
        time = now;
        return false;
    }
    if (time + t > now)
        return false;
    bytes.clear();
    bytes.shrink_to_fit();
    text.clear();
    if (texture) {
        texture->Destroy();
        texture = nullptr;
    }
    return true;
}

UrlAssetRequest::UrlAssetRequest(std::string url, UrlAssetType type, bool cache)
    : urlAssetType(type), url(std::move(url)), cache(cache)
{
}

void UrlAssetRequest::BeginLoad(Callback onDone)
{
    callback = std::move(onDone);
    isLoading = true;
}

void UrlAssetRequest::EndLoad(std::string failure, stage::Ref<UrlAsset> asset)
{
    isDone = true;
    isLoading = false;
    mainAsset = std::move(asset);
    error = std::move(failure);
    if (callback) {
        Callback onDone = std::move(callback);
        callback = nullptr;
        // The callback may release the last reference to this request. An object without
        // references is not wrapped, since dropping the wrapper would destroy it.
        stage::Ref<UrlAssetRequest> keep(RefCount() > 0 ? this : nullptr);
        onDone(*this);
    }
}

} // namespace game
