#pragma once
// Form posts for scripts: `PhpTool.LoadUrlByPost(url, postData, callback)`.
//
// The body (the script's text, sent as UTF-8) goes out as "application/x-www-form-urlencoded"
// through the engine's web request, which runs on the web layer's transfer thread: the frame
// loop never waits for the server. A hidden driver object, made on the first post and kept
// across scene loads, looks at the posts in flight once per frame and calls each callback exactly
// once on the main thread: (none, response text) on success, (error text, none) when the
// connection cannot be made (`connectTimeout`), the server stops sending (`stallTimeout`), the
// whole exchange takes too long (`timeout`), or the server answers with an HTTP error status.
// Only http and https URLs are posted to; anything else is refused through the callback.
//
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "stage/behaviour.h"
#include "stage/web_request.h"

namespace game {

class PhpTool {
public:
    using Callback = std::function<void(const std::optional<std::string>& error,
                                        const std::optional<std::string>& result)>;

    // Limits of every post, in seconds (settable, for deployments and tests).
    static inline double connectTimeout = 10;
    static inline double stallTimeout = 20;
    static inline double timeout = 60;

    static void LoadUrlByPost(const std::string& url, const std::string& postData, Callback callback);
    // Posts not yet answered.
    static int PendingCount();
};

// The per-frame driver of the posts in flight (one, on a hidden object kept across scenes).
class PhpToolDriver : public stage::GameBehaviour {
    STAGE_COMPONENT(PhpToolDriver, stage::GameBehaviour)
public:
    struct Pending {
        stage::Ref<stage::WebRequest> request;
        PhpTool::Callback callback;
    };
    std::vector<Pending> pending;

    void Update() override;
    void OnDestroy() override;
};

} // namespace game
