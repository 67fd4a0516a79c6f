#pragma once
// The boot component `root` on the scene "root": brings the game from an empty screen to the
// running root script, then drives the script engine, the timer list and the output panel at
// every fixed step. The chain is a sequence of small steps; each continues with the next,
// re-runs itself after a delay (the component's delayed calls, cancelled when it is destroyed)
// or asks through the fixed message box whether to retry. Several steps reload the scene "root",
// which destroys this component (its teardown runs) and makes a new one that starts again; the
// resource manager's state and the static fields below survive that.
//
// Beyond the chain's own paths: a script bundle that downloads but fails to load waits 0.1 s
// like the other retries and after three failures in a row asks through the box; a local table
// or loading view that keeps failing reloads at most three times in a row (counted across
// reloads), then asks "加载配置表失败，是否重试". After a DESTROY message the fixed-step driver
// no longer calls the released script engine, and the teardown may run again at destruction.
//
// Main thread only: engine callbacks, delayed calls, request and timer callbacks.
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "diagnostics/output_panel.h"
#include "launcher/timer.h"
#include "launcher/timer_container.h"
#include "resources/download_request.h"
#include "script_host/engine.h"
#include "stage/behaviour.h"
#include "stage/ui/text.h"

namespace game {

class AssetRequest;

class root : public stage::GameBehaviour {
    STAGE_COMPONENT(root, stage::GameBehaviour)
public:
    // Exit status of a run the player ended by declining a retry question.
    static constexpr int EXIT_DECLINED = 3;

    std::string RootScript = "root";
    Engine rix;
    // The application's one timer list; never replaced, so it survives scene reloads.
    static TimerContainer timerContainer;
    // The loading view's status line; kept across reloads with the view that survives them.
    static inline stage::Ref<stage::Text> loadingText;
    stage::Ref<Timer> updateTimer;
    stage::Ref<DownloadRequest> updateRequest;
    std::vector<std::string> tsbyteList;
    std::int32_t retryCount = 0;
    std::string imageName;
    // "msgtype" : digits — kept for scripts and tools that read the pattern; GetMsgType scans
    // for the same pattern without the regular-expression engine (platform/sdk_message.h).
    static const std::regex msgTypeRe;

    // The output panel's per-step update (a hook so tools can drive another panel).
    static inline std::function<void()> outputPanelUpdate = [] { OutPutPanel::ins().Update(); };
    // Set when the player declined a retry question (the application then quits).
    static inline bool declined = false;
    // Consecutive reloads caused by a failing local table or loading view (across reloads).
    static inline int reloadCount = 0;
    static constexpr int MAX_AUTOMATIC_RELOADS = 3;
    static constexpr int MAX_SCRIPT_LOAD_FAILURES = 3;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool pause) override;
    void OnDestroy() override;

    // One SDK message from the platform host (also reachable by name: "onSdkMessage").
    void onSdkMessage(const std::string& msgJson);
    static std::int32_t GetMsgType(const std::string& msg);
    // The script reader handed to the engine: the text asset `path` of its loaded script bundle.
    static std::optional<std::vector<std::uint8_t>> readScript(const std::string& path);

    // The chain's steps, public so that tests and the engine's by-name calls reach them.
    void CheckDecompress();
    void CheckCleanOver();
    void StartGame();
    void onLoadConfigLocal(const std::string& error);
    void LoadLoadingView();
    void onLoadLoadingView(AssetRequest& request);
    void CheckApkDownLoad();
    void CheckNecessaryAsset();
    void onUpdateProgress(float progress);
    void onGetConfig(const std::string& error);
    void onConfirmCheckNecessaryAsset(bool confirm);
    void OnCheckStart();
    void OnCheckEnd(DownloadRequest& request);
    void CheckScriptUpdate();
    void LoadScript(DownloadRequest& request);
    void onLoadScript(AssetRequest& request);
    void ReLoad();
    void HandleQuitKey();
    // The teardown: the SDK bridge, the open table file, the timer list, the binding registry,
    // the script engine. Safe to run again.
    void Teardown();

    // True once the teardown ran (the driver then leaves the script engine alone).
    bool tornDown() const { return teardownDone; }
    int scriptLoadFailures() const { return scriptLoadFailureCount; }

private:
    void ShowText(const std::string& text);
    void StartProgressTimer(const std::string& format);
    void StopProgressTimer();
    void AskOrQuit(const std::string& question, std::function<void()> retry);
    void ReloadOrAsk();

    bool teardownDone = false;
    int scriptLoadFailureCount = 0;
};

} // namespace game
