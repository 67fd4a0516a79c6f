#pragma once
// The common part of a resource request: the caller's handle on one piece of resource work.
//
// Requests are created filled by the resource manager, begun once, driven by the scheduler and
// end with exactly one callback. Errors are texts; an empty text means "no error".
#include <cstdint>
#include <string>

#include "resources/asset_priority.h"
#include "stage/object.h"

namespace game {

class RequestBase : public stage::Object {
    STAGE_OBJECT(RequestBase, stage::Object)
public:
    RequestBase() = default;
    explicit RequestBase(AssetPriority priority) : priority(priority) {}

    AssetPriority priority = AssetPriority::Low1;

    // Entries finished without error.
    int loadCount() const { return _loadCount; }
    // `noAssetError` when set, else the load error; empty while all is well.
    const std::string& error() const { return noAssetError.empty() ? _error : noAssetError; }
    // Entries to work on.
    virtual int maxCount() const { return 0; }
    // Bytes done.
    virtual std::int64_t loadSize() const { return 0; }
    std::int64_t maxSize() const { return _maxSize; }
    bool isLoading() const { return _isLoading; }
    bool isDone() const { return loadCount() == maxCount(); }
    // 0 … 1: by bytes when sizes are known, else by entries.
    float progress() const;

    // Stops the caller from being called; the work itself may go on unobserved.
    virtual void Abort() {}
    // Ends the request early without calling back and releases what it holds.
    virtual void Dispose() {}

    // Set when the request was created with a path that is empty or not in the table; such a
    // request never runs.
    std::string noAssetError;

    // Records `failure` as the load error unless one is recorded already.
    void RecordError(const std::string& failure)
    {
        if (_error.empty())
            _error = failure;
    }

protected:
    int _loadCount = 0;
    std::string _error;
    std::int64_t _baseLoadSize = 0;
    std::int64_t _maxSize = 0;
    bool _isLoading = false;
};

} // namespace game
