/*
 * Takes the game from built-in assets and the local table through the loading view, the package
 * check and the downloads to the root script. Control passes from step to step through request
 * callbacks; a failed step comes back through a named delayed call or a question to the player.
 * What must outlive a scene reload, such as the status text and the reload counter, is static,
 * while the current download and the other attempt counters belong to the component and start
 * afresh with it. FixedUpdate runs alongside and drives scripts, timers and the panel.
 */
#include "launcher/root.h"

#include <cmath>

#include "diagnostics/log.h"
#include "diagnostics/profiler.h"
#include "launcher/apk_downloader.h"
#include "launcher/config.h"
#include "launcher/fixed_message_box.h"
#include "platform/crash_reporter.h"
#include "platform/sdk_message.h"
#include "platform/system_sdk.h"
#include "resources/asset_caching.h"
#include "resources/asset_request.h"
#include "resources/buildin_asset_manager.h"
#include "resources/res_loader.h"
#include "rix/rix.h"
#include "script_host/bug_report.h"
#include "script_host/elements_mapper.h"
#include "script_host/rix_script_manager.h"
#include "stage/application.h"
#include "stage/engine_log.h"
#include "stage/input.h"
#include "stage/scene_manager.h"
#include "stage/text_asset.h"
#include "stage/ui/image.h"

namespace game {
namespace {

const char* const LOADING_VIEW_PATH = "ui/LoadingView.prefab";
const char* const LOADING_VIEW_NAME = "LoadingView";

// "{0}" replaced by `value` (the chain's texts have one placeholder each).
std::string Format0(const std::string& format, const std::string& value)
{
    // A format without the placeholder comes back unchanged, and only the first placeholder is
    // replaced.
    std::string out = format;
    if (auto at = out.find("{0}"); at != std::string::npos)
        out.replace(at, 3, value);
    return out;
}

std::string Percent(float progress)
{
    // Written as a negated comparison so that NaN also becomes 0. With the clamp below and the
    // rounding down, 0.999 shows as 99 and 1.2 as 100.
    if (!(progress >= 0))
        progress = 0;
    if (progress > 1)
        progress = 1;
    return std::to_string(static_cast<int>(std::floor(progress * 100)));
}

std::vector<std::optional<std::string>> OptionalPaths(const std::vector<std::string>& paths)
{
    return {paths.begin(), paths.end()};
}

void Warn(const std::string& text) { stage::EngineLog::LogWarning(text); }

// Holds an asset used by the loading view, which itself outlives scene reloads. OnCheckEnd sets
// isUnloadAble back to true for the view and the message box when they are to be replaced. Null is
// ignored.
void Pin(const stage::Ref<Asset>& asset)
{
    if (!asset)
        return;
    asset->autoCollect = false;
    asset->isUnloadAble = false;
}

} // namespace

const std::regex root::msgTypeRe{R"("msgtype"\s*:\s*(\d+))"};

void root::Awake()
{
    // Invoke finds a step by its string name, so each step that is re-run after a delay needs its
    // entry here under exactly the name used in the Invoke call.
    DefineCall("CheckDecompress", &root::CheckDecompress);
    DefineCall("CheckCleanOver", &root::CheckCleanOver);
    DefineCall("ReLoad", &root::ReLoad);
    DefineCall("CheckNecessaryAsset", &root::CheckNecessaryAsset);
    DefineCall("OnCheckStart", &root::OnCheckStart);
    DefineCall("CheckScriptUpdate", &root::CheckScriptUpdate);
    // The package update asks through the fixed message box from now on.
    PackagePrompt::show = [](const std::string& text, PackagePrompt::Answer answer) {
        FixedMessageBox::Show(text, std::move(answer));
    };
    DefineCall("onSdkMessage", std::function<void(const std::string&)>([this](const std::string& m) { onSdkMessage(m); }));
}

// Step 1.
void root::Start()
{
    CrashReporter::Current()->EnableExceptionHandler();
    // After a reload of "root" the panel listens again (its teardown disconnected it).
    if (OutPutPanel::ins().inited())
        OutPutPanel::ins().Register();
    scenode()->AddComponent<ResLoader>();
    BuildinAssetManager::Load();
    CheckDecompress();
}

// Step 2.
void root::CheckDecompress()
{
    // Polls every 0.1 s until the built-in assets are ready; step 3 waits for the cleaning in the
    // same way.
    if (BuildinAssetManager::isReady())
        CheckCleanOver();
    else
        Invoke("CheckDecompress", 0.1f);
}

// Step 3.
void root::CheckCleanOver()
{
    if (ResLoader::isCleaning())
        Invoke("CheckCleanOver", 0.1f);
    else
        StartGame();
}

// Step 4.
void root::StartGame()
{
    // The Ref keeps the component reachable while the request is running, and IsNone tells whether
    // it was destroyed meanwhile, for instance by a reload; the answer is then dropped. The later
    // steps guard their callbacks in the same way.
    stage::Ref<root> self(this);
    ResLoader::LoadConfig(true, [self](const std::string& error) {
        if (!stage::IsNone(self.Get()))
            self->onLoadConfigLocal(error);
    }, nullptr);
}

// Step 5.
void root::onLoadConfigLocal(const std::string& error)
{
    if (!error.empty()) {
        Warn("加载配置表出错：" + error);
        ReloadOrAsk();
        return;
    }
    // With gameid 7 this gives "channel/loadingPage/7/0.png"; a game without its own picture falls
    // back to the common one.
    imageName = Format0("channel/loadingPage/{0}/0.png", std::to_string(Config::gameid));
    if (!ResLoader::Exist(imageName))
        imageName = "images/loadingPage/0.png";
    // After a reload the old view may still be there. Both the object and its text line are needed
    // to reuse it; otherwise the view is built anew.
    if (stage::Scenode::FindInScene(LOADING_VIEW_NAME) && loadingText)
        CheckApkDownLoad();
    else
        LoadLoadingView();
}

// Step 6.
void root::LoadLoadingView()
{
    // Step 7 fetches these same three assets by path once the request has ended.
    auto request = ResLoader::CreateAssetsRequest(AssetPriority::High1, {LOADING_VIEW_PATH, FixedMessageBox::ASSET_PATH, imageName});
    stage::Ref<root> self(this);
    ResLoader::BeginAssetRequest(request, [self](AssetRequest& r) {
        if (!stage::IsNone(self.Get()))
            self->onLoadLoadingView(r);
    });
}

// Step 7.
void root::onLoadLoadingView(AssetRequest& request)
{
    if (!request.error().empty()) {
        Warn(request.error());
        ReloadOrAsk();
        return;
    }
    stage::Ref<Asset> view = ResLoader::LoadAsset(std::string(LOADING_VIEW_PATH));
    stage::Ref<Asset> box = ResLoader::LoadAsset(std::string(FixedMessageBox::ASSET_PATH));
    // Each lookup hands null on to the next, so a missing asset, mapper or text element all end at
    // the single check below. The status text is required; the background is optional.
    stage::Ref<stage::Scenode> object = view ? view->Instantiate(nullptr, false) : nullptr;
    ElementsMapper* mapper = object ? object->GetComponent<ElementsMapper>().Get() : nullptr;
    stage::Ref<stage::Text> text = mapper ? mapper->GetElement<stage::Text>("text") : nullptr;
    if (!text) {
        Warn(std::string("加载界面不完整：") + LOADING_VIEW_PATH);
        if (object)
            stage::Destroy(object.Get());
        ReloadOrAsk();
        return;
    }
    Pin(view);
    // Step 5 and OnCheckEnd find the view by this name.
    object->SetName(LOADING_VIEW_NAME);
    loadingText = text;
    stage::Ref<stage::RawImage> background = mapper->GetElement<stage::RawImage>("background");
    // Only hidden: loadingText stays set, so ShowText and the reuse check in step 5 work as usual.
    if (stage::Application::platform() == stage::RuntimePlatform::IOS && Config::plat == 20)
        loadingText->scenode()->SetActive(false);
    if (background) {
        if (AndroidAssetLoader::IsExists(AndroidAssetLoader::loadingPageAssetPath)) {
            // Black until the picture arrives, then white, which shows the texture in its own
            // colours. The callback checks the image itself, because the view can be destroyed
            // before the picture is loaded.
            background->SetColor({0, 0, 0, 1});
            stage::Ref<stage::RawImage> target = background;
            AndroidAssetLoader::LoadImage(*this, AndroidAssetLoader::loadingPageAssetPath,
                                          [target](const stage::Ref<stage::Texture2D>& texture) {
                                              if (stage::IsNone(target.Get()))
                                                  return;
                                              target->SetTexture(texture);
                                              target->SetColor({1, 1, 1, 1});
                                          });
        } else if (stage::Ref<Asset> image = ResLoader::LoadAsset(imageName)) {
            if (stage::Ref<stage::Texture2D> texture = image->texture()) {
                background->SetTexture(texture);
                background->SetColor({1, 1, 1, 1});
            }
            Pin(image);
        }
    }
    // Keeps the view on screen through LoadScene("root"). In return a scene change no longer
    // removes it, so OnCheckEnd has to destroy it explicitly.
    stage::DontDestroyOnLoad(object.Get());
    Pin(box);
    // Local table and view have both loaded here, which ends the run of failures that ReloadOrAsk
    // counts.
    reloadCount = 0;
    CheckApkDownLoad();
}

// Step 8.
void root::CheckApkDownLoad()
{
    ShowText("请稍候，正在进入游戏...");
    bool skip = false;
    // An exception while reading the switch leaves skip false, so the package check still takes
    // place.
    try {
        skip = MemValueRegister::GetBool("skipcheckdownload");
    } catch (const std::exception& e) {
        Warn(std::string("skipcheckdownload: ") + e.what());
    }
    if (!skip) {
        stage::Ref<root> self(this);
        // Handed to the package check as its continuation. The returns below matter: without them
        // step 9 would also start at once, beside the check.
        auto next = [self] {
            if (!stage::IsNone(self.Get()))
                self->CheckNecessaryAsset();
        };
        if (stage::Application::platform() == stage::RuntimePlatform::Android) {
            ApkDownloader::CheckDownload(next);
            return;
        }
        if (stage::Application::platform() == stage::RuntimePlatform::WindowsDesktop) {
            ExeDwonloader::CheckDownload(next);
            return;
        }
    }
    CheckNecessaryAsset();
}

// Step 9.
void root::CheckNecessaryAsset()
{
    // Counted before the request, so that onGetConfig sees the number of the attempt that has just
    // ended.
    ++retryCount;
    stage::Ref<root> self(this);
    ResLoader::LoadConfig(
        false,
        [self](const std::string& error) {
            if (!stage::IsNone(self.Get()))
                self->onGetConfig(error);
        },
        [self](float p) {
            if (!stage::IsNone(self.Get()))
                self->onUpdateProgress(p);
        });
}

void root::onUpdateProgress(float progress) { ShowText(Format0("请稍候，正在进入游戏({0}%)", Percent(progress))); }

// Step 10.
void root::onGetConfig(const std::string& error)
{
    if (!error.empty()) {
        Warn("加载更新列表失败：" + error);
        // Failures 1 and 2 try again after 0.1 s; failure 3 asks the player.
        if (retryCount < 3) {
            Invoke("CheckNecessaryAsset", 0.1f);
        } else {
            stage::Ref<root> self(this);
            FixedMessageBox::Show("加载更新列表失败，是否重试", [self](bool confirm) {
                if (!stage::IsNone(self.Get()))
                    self->onConfirmCheckNecessaryAsset(confirm);
            });
        }
        return;
    }
    retryCount = 0;
    OnCheckStart();
}

void root::onConfirmCheckNecessaryAsset(bool confirm)
{
    // A confirmed retry gets three new attempts before the next question.
    retryCount = 0;
    if (confirm) {
        Invoke("CheckNecessaryAsset", 0.1f);
    } else {
        declined = true;
        stage::Application::Quit();
    }
}

// Step 11.
void root::OnCheckStart()
{
    auto request = ResLoader::CreateDownloadRequest(AssetPriority::High1, {LOADING_VIEW_PATH, FixedMessageBox::ASSET_PATH, imageName}, false);
    // The progress timer reads updateRequest, so it is set first. With nothing to download no
    // timer starts, and OnCheckEnd goes straight on to the scripts.
    if (request && request->maxCount() > 0) {
        updateRequest = request;
        StartProgressTimer("请稍候，正在加载启动画面({0}%)");
    }
    stage::Ref<root> self(this);
    ResLoader::BeginDownloadRequest(request, [self](DownloadRequest& r) {
        if (!stage::IsNone(self.Get()))
            self->OnCheckEnd(r);
    });
}

// Step 12.
void root::OnCheckEnd(DownloadRequest& request)
{
    StopProgressTimer();
    if (!request.error().empty()) {
        Warn("加载启动画面出错：" + request.error());
        AskOrQuit("加载启动画面失败，是否重试", [this] { Invoke("OnCheckStart", 0.1f); });
        return;
    }
    // Zero means the view on screen is already current. Otherwise new files have arrived, and the
    // rest of this method discards the old view and restarts the chain, so that it is built from
    // them.
    if (request.maxCount() <= 0) {
        CheckScriptUpdate();
        return;
    }
    for (const char* path : {LOADING_VIEW_PATH, FixedMessageBox::ASSET_PATH})
        if (stage::Ref<Asset> asset = ResLoader::LoadAsset(std::string(path)))
            asset->isUnloadAble = true;
    if (stage::Ref<stage::Scenode> view = stage::Scenode::FindInScene(LOADING_VIEW_NAME))
        stage::Destroy(view.Get());
    // Static, so it would survive the reload; cleared, it makes step 5 build a new view.
    loadingText = nullptr;
    ResLoader::clearAllAssetsOnLoad = true;
    stage::SceneManager::LoadScene("root");
}

// Step 13.
void root::CheckScriptUpdate()
{
    // Kept in a member because step 14 loads the same bundles that are downloaded here. Without a
    // name list it is empty.
    tsbyteList = ResLoader::GetAssetBundleNameList(std::vector<std::string>{"tsbytes/"}).value_or(std::vector<std::string>{});
    auto request = ResLoader::CreateDownloadRequest(AssetPriority::High1, OptionalPaths(tsbyteList), false);
    if (request && request->maxCount() > 0) {
        updateRequest = request;
        StartProgressTimer("请稍候，正在加载启动文件({0}%)");
    }
    stage::Ref<root> self(this);
    ResLoader::BeginDownloadRequest(request, [self](DownloadRequest& r) {
        if (!stage::IsNone(self.Get()))
            self->LoadScript(r);
    });
}

// Step 14.
void root::LoadScript(DownloadRequest& request)
{
    // Comes first on success and failure alike, so that no progress text overwrites what follows
    // and updateRequest is released.
    StopProgressTimer();
    if (!request.error().empty()) {
        Warn("加载启动文件出错：" + request.error());
        AskOrQuit("加载启动文件失败，是否重试", [this] { Invoke("CheckScriptUpdate", 0.1f); });
        return;
    }
    auto load = ResLoader::CreateAssetsRequest(AssetPriority::High1, OptionalPaths(tsbyteList));
    stage::Ref<root> self(this);
    ResLoader::BeginAssetRequest(load, [self](AssetRequest& r) {
        if (!stage::IsNone(self.Get()))
            self->onLoadScript(r);
    });
    // The request was built from copies of the names, and a retry goes through CheckScriptUpdate,
    // which fills the list again.
    tsbyteList.clear();
}

// Step 15.
void root::onLoadScript(AssetRequest& request)
{
    if (!request.error().empty()) {
        Warn("加载tsbytes出错：" + request.error());
        // Not at once and not for ever: a bundle that keeps failing to load would otherwise
        // spin the chain without pause.
        if (++scriptLoadFailureCount < MAX_SCRIPT_LOAD_FAILURES) {
            Invoke("CheckScriptUpdate", 0.1f);
        } else {
            // Failures 1 and 2 retry by themselves and the third asks; the reset gives a confirmed
            // retry the same three attempts.
            scriptLoadFailureCount = 0;
            AskOrQuit("加载启动文件失败，是否重试", [this] { Invoke("CheckScriptUpdate", 0.1f); });
        }
        return;
    }
    scriptLoadFailureCount = 0;
    if (rix.Create("tsbytes/", "bytes", &root::readScript, &BugReport::Report)) {
        // The context is registered before LoadFile, so that it is known by the time the root
        // script runs.
        RixScriptManager::Register(rix.ctx);
        rix.LoadFile(RootScript);
    }
}

void root::ReLoad()
{
    // Unlike OnCheckEnd, this leaves the loading view and loadingText alone, so step 5 can reuse
    // them after the reload.
    ResLoader::clearAllAssetsOnLoad = true;
    AssetCaching::OnDestroy();
    BuildinAssetManager::Reload();
    stage::SceneManager::LoadScene("root");
}

void root::ReloadOrAsk()
{
    // Failures 1 to 3 reload after 0.5 s; the fourth resets the count and asks. The count has to
    // be static because each reload creates a new component.
    if (++reloadCount <= MAX_AUTOMATIC_RELOADS) {
        Invoke("ReLoad", 0.5f);
        return;
    }
    reloadCount = 0;
    AskOrQuit("加载配置表失败，是否重试", [this] { Invoke("ReLoad", 0.1f); });
}

// The retry may capture a plain this, since it is called only after the check that the component
// still exists. declined is set before Quit, so that the run can end with EXIT_DECLINED instead of
// 0.
void root::AskOrQuit(const std::string& question, std::function<void()> retry)
{
    stage::Ref<root> self(this);
    FixedMessageBox::Show(question, [self, retry = std::move(retry)](bool confirm) {
        if (stage::IsNone(self.Get()))
            return;
        if (confirm) {
            retry();
        } else {
            declined = true;
            stage::Application::Quit();
        }
    });
}

void root::ShowText(const std::string& text)
{
    // Null before the first view is built and again after OnCheckEnd has discarded it; the text is
    // then dropped.
    if (loadingText)
        loadingText->SetText(text);
}

void root::StartProgressTimer(const std::string& format)
{
    // A timer still running would keep writing its own format over the new one.
    if (updateTimer)
        updateTimer->Stop();
    stage::Ref<root> self(this);
    updateTimer = stage::MakeRef<Timer>("", 30, 0, [self, format](Timer*) {
        if (!stage::IsNone(self.Get()) && self->updateRequest)
            self->ShowText(Format0(format, Percent(self->updateRequest->progress())));
    });
}

void root::StopProgressTimer()
{
    if (updateTimer)
        updateTimer->Stop();
    updateTimer = nullptr;
    updateRequest = nullptr;
}

void root::FixedUpdate()
{
    Profiler::Ins().Push("FixedUpdate");
    // After a teardown only the script engine is left out; timers, panel and quit key are still
    // served. Push and Pop stay outside the condition so that they remain paired.
    if (!teardownDone)
        rix.Update();
    Profiler::Ins().Pop();
    timerContainer.Update();
    if (outputPanelUpdate)
        outputPanelUpdate();
    HandleQuitKey();
}

void root::HandleQuitKey()
{
    if (stage::Input::GetKeyDown(stage::KeyCode::Escape))
        if (auto listener = SystemSDK::onPressQuitKey)
            listener();
}

void root::OnApplicationPause(bool pause)
{
    if (pause) {
        stage::EngineLog::Log("OnApplicationPause");
        rix_pause();
    } else {
        stage::EngineLog::Log("OnApplicationResume");
        rix_resume();
    }
    if (auto listener = SystemSDK::onApplicationPause)
        listener(pause);
}

void root::onSdkMessage(const std::string& msgJson)
{
    // SystemSDK::DeliverMessage reads the type, logs "Send to ts" and raises both events.
    const std::int32_t type = SystemSDK::DeliverMessage(msgJson);
    // The component lives on after this teardown, so FixedUpdate keeps being called and OnDestroy
    // tears down a second time.
    if (type == SdkMsgType::DESTROY)
        Teardown();
}

std::int32_t root::GetMsgType(const std::string& msg) { return game::GetMsgType(msg); }

std::optional<std::vector<std::uint8_t>> root::readScript(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // A file directly in "tsbytes" is its own bundle, while a deeper one belongs to the bundle
    // named after its folder: "tsbytes/a.bytes" is read from "tsbytes/a.bytes", but
    // "tsbytes/ui/b.bytes" from "tsbytes/ui". A missing bundle or an asset that is not text gives
    // nullopt.
    const std::string bundle = dir == "tsbytes" ? path : dir;
    stage::Ref<Asset> asset = ResLoader::LoadAsset(bundle);
    if (!asset)
        return std::nullopt;
    stage::Ref<stage::TextAsset> text = stage::Cast<stage::TextAsset>(asset->Load(path));
    if (!text)
        return std::nullopt;
    return text->bytes();
}

void root::Teardown()
{
    // Set before anything is released, so that FixedUpdate leaves the engine alone from here on.
    teardownDone = true;
    // The panel stops listening to the engine log; a reloaded "root" connects it again.
    OutPutPanel::ins().UnRegister();
    SystemSDK::Destroy();
    AssetCaching::OnDestroy();
    timerContainer.Clear();
    // The reverse of onLoadScript: the context is given up by the manager before the engine behind
    // it is released.
    RixScriptManager::Destroy();
    rix.OnDestroy();
}

void root::OnDestroy()
{
    // Teardown does not cover the progress timer, so it is stopped here, together with the request
    // it reads.
    StopProgressTimer();
    Teardown();
}

} // namespace game
