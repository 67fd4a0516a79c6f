#pragma once
// A request to download a set of table rows into the cache, without loading them.
//
// `requestList` holds the rows to fetch, dependencies first. With `containDownloaded`, rows that
// are cached already count as done bytes, so that progress covers the whole set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "resources/request_base.h"
#include "resources/res_info.h"

namespace game {

class WWWCaching;

// Where a download pass stands: bytes done and in all (the total is known from the table rows
// before the first byte moves), files done and in all.
struct PassProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    int filesDone = 0;
    int filesTotal = 0;
};

// The progress line of a download pass on the host's terminal (the engine log): "下载资源: " with
// files, MiB and bytes done of the total and the share. Written when the share moved by a tenth
// or two seconds passed, and once at the end; `done` never goes back (a transfer's own progress
// may, when it learns its length late). Passes of fewer than two files say nothing. Main thread.
class PassProgressLine {
public:
    // Returns the progress as shown (done raised to the highest seen so far).
    PassProgress Report(PassProgress p, bool finished, const std::string& error);

private:
    std::int64_t highestDone = 0;
    std::int64_t aheadLoadSize = 0;
    int lastTenth = -1;
    double lastTime = -1;
    bool ended = false;
};

class DownloadRequest : public RequestBase {
    STAGE_OBJECT(DownloadRequest, RequestBase)
public:
    using Callback = std::function<void(DownloadRequest&)>;
    using Row = std::shared_ptr<ResInfo>;

    DownloadRequest(AssetPriority priority, bool containDownloaded);
    ~DownloadRequest() override;

    Callback callback;
    std::vector<Row> requestList;
    // Rows already placed in `requestList`.
    std::unordered_set<const ResInfo*> allRequestList;
    stage::Ref<WWWCaching> _currentLoadWWW;
    bool containDownloaded = false;
    // Cached rows already counted.
    std::unordered_set<const ResInfo*> allDownloaded;

    int maxCount() const override { return static_cast<int>(requestList.size()); }
    std::int64_t loadSize() const override;
    bool hasCallback() const { return static_cast<bool>(callback); }

    void AddNewRequest(const Row& info);
    void BeginLoad(Callback onDone);
    void LoadNextBegin(stage::Ref<WWWCaching> load);
    // The bytes received so far by the rows after the current one that the walk fetches ahead
    // (see the scheduler); counted in `loadSize` until the walk reaches those rows.
    void SetAheadLoadSize(std::int64_t bytes) { aheadLoadSize = bytes; }
    // The current row ended; without error it counts as done. The error replaces any earlier one.
    void LoadNextOver(const std::string& error);
    // Ends the request (only while loading); the callback sees `isLoading` false.
    void EndLoad();

    void Abort() override { callback = nullptr; }
    void Dispose() override;

    // Every row's url followed by one blank.
    std::string ToString() const;

    using PassProgress = game::PassProgress;
    PassProgress Progress();

    // Every pass's progress as it moves, for a loading view; unset, nobody is told. The
    // scheduler calls it once per frame while the pass runs, and once at its end. Main thread.
    static inline std::function<void(const DownloadRequest&, const PassProgress&)> onPassProgress;

    // Reports the pass: to `onPassProgress`, and as a line on the host's terminal (see
    // PassProgressLine). Called by the scheduler each frame and with `finished` at the end.
    void ReportProgress(bool finished);

private:
    std::int64_t highestDone = 0;
    std::int64_t aheadLoadSize = 0;
    PassProgressLine line;
};

} // namespace game
