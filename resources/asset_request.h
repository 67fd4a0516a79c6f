#pragma once
// A request to load a set of bundles with their dependencies.
//
// `requestList` holds the entries still to load, dependencies before the bundles that need them;
// `wwwList` runs parallel to it with the load in flight for each entry. `allRequestListCopy`
// holds every asset the request touches (loaded or not, each once): `BeginLoad` adds 1 to their
// `operatingCount` and `EndLoad` takes it off again, so none of them is collected while the
// request runs.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "resources/request_base.h"

namespace game {

class Asset;
class WWWCaching;

class AssetRequest : public RequestBase {
    STAGE_OBJECT(AssetRequest, RequestBase)
public:
    using Callback = std::function<void(AssetRequest&)>;

    AssetRequest(AssetPriority priority, bool multiLoad);
    ~AssetRequest() override;

    Callback callback;
    std::vector<stage::Ref<Asset>> requestList;
    std::vector<stage::Ref<WWWCaching>> wwwList;
    std::vector<stage::Ref<Asset>> allRequestListCopy;
    // The asset of the last path given; none when that path was not found.
    stage::Ref<Asset> mainAsset;
    // Some entry is not cached locally, so the request must download first.
    bool hasDownloadAsset = false;
    // Entries load concurrently (true) or one after another (false).
    bool multiLoad = false;

    int maxCount() const override { return static_cast<int>(requestList.size()); }
    // Bytes of finished entries plus the in-flight share of each entry being loaded.
    std::int64_t loadSize() const override;
    bool hasCallback() const { return static_cast<bool>(callback); }

    // Adds an asset once; a loaded asset is only remembered (protected), not loaded again.
    void AddNewRequest(const stage::Ref<Asset>& asset);
    void SetMainAsset(stage::Ref<Asset> asset) { mainAsset = std::move(asset); }

    // Starts the request: keeps the callback and protects every touched asset. Only warns when
    // the request is loading already.
    void BeginLoad(Callback onDone);
    void LoadNextBegin(int index, stage::Ref<WWWCaching> load);
    // Entry `index` ended; without error it counts as done. The first error stays.
    void LoadNextOver(int index, const std::string& error);
    // Ends the request (only while loading): releases the protection and calls the callback once.
    // The callback still sees `isLoading` true.
    void EndLoad();

    void Abort() override { callback = nullptr; }
    // Ends early without calling back: disposes every load in flight, clears its row's busy mark
    // and forgets all entries.
    void Dispose() override;

    // One line per entry: the row's url in double quotes and a comma.
    std::string ToString() const;

private:
    // Identities of `allRequestListCopy`, for the once-only check.
    std::unordered_set<const Asset*> touched;
};

} // namespace game
