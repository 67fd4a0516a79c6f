/*
 * Decides whether the running application is recent enough to go on, and otherwise offers the
 * newer package. Both checks fetch a description, parse it with ParseApkInfo, compare versions and
 * then either call `nextStep` or put a question through PackagePrompt. On Android a yes passes the
 * URL and size to a Java class and the question returns if that did not start; the other check
 * opens the URL and quits. The callbacks hold a shared_ptr to the instance, which keeps it alive
 * after the static CheckDownload has returned.
 */
#include "launcher/apk_downloader.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "launcher/config.h"
#include "launcher/version_comparer.h"
#include "platform/java_object.h"
#include "platform/system_sdk.h"
#include "resources/res_loader.h"
#include "script_host/platform.h"
#include "stage/application.h"
#include "stage/engine_log.h"

namespace game {

namespace {

// Reads a member that must be text when present.
void ReadText(const nlohmann::json& obj, const char* key, std::string& out)
{
    auto it = obj.find(key);
    // A missing or null member leaves `out` untouched, which is how the defaults in ApkVer
    // survive, such as "0" for the size.
    if (it == obj.end() || it->is_null())
        return;
    // The exception is caught in ParseApkInfo and becomes its error text.
    if (!it->is_string())
        throw std::runtime_error(std::string("\"curver\".\"") + key + "\" is not a string but " + it->type_name());
    out = it->get<std::string>();
}

// "85.5" -> 85.5 x 1024 x 1024 bytes truncated; none when the text is not a size in MB or the
// byte count would not fit.
std::optional<std::int64_t> SizeInBytes(const std::string& size)
{
    if (size.empty())
        return std::nullopt;
    char* end = nullptr;
    const double mb = std::strtod(size.c_str(), &end);
    // Only trailing spaces are skipped, so "85.5 " is accepted while "85.5MB" stops at the M and
    // is rejected below.
    while (end && *end == ' ')
        ++end;
    // `end` still at the start means no number was found. strtod also accepts "inf" and "nan",
    // hence the finite check.
    if (end == size.c_str() || *end != '\0' || !std::isfinite(mb) || mb < 0)
        return std::nullopt;
    // "85.5" gives 85.5 * 1048576 = 89653248 bytes.
    const double bytes = std::trunc(mb * 1024.0 * 1024.0);
    // The limit lies below the largest 64-bit value, about 9.22e18, so the cast that follows
    // cannot overflow.
    if (!(bytes < 9.0e18))
        return std::nullopt;
    return static_cast<std::int64_t>(bytes);
}

// Asks through the message box; without one, the question goes to the log and the answer is
// "continue" (nullopt).
void Ask(const std::string& text, PackagePrompt::Answer answer, const std::function<void()>& noBox)
{
    if (PackagePrompt::show) {
        PackagePrompt::show(text, std::move(answer));
        return;
    }
    stage::EngineLog::LogWarning("no message box for the package question: " + text);
    // This runs before Ask returns, and `answer` is dropped without being called.
    noBox();
}

std::string DescriptionUrl(const char* folder, const std::string& file)
{
    return UrlUtil::Combineurl({Config::remoteResUrl, folder, Config::apkpath, file}) + "?v=" +
           std::to_string(LocalTicksNow());
}

} // namespace

// Parser errors and the type errors thrown here all end in the catch below, so callers test the
// optional instead of catching. `error` is written only on failure.
std::optional<ApkInfo> ParseApkInfo(const std::string& text, std::string& error)
{
    try {
        const nlohmann::json doc = nlohmann::json::parse(text);
        if (!doc.is_object())
            throw std::runtime_error(std::string("the description is not a JSON object but ") + doc.type_name());
        ApkInfo info;
        // A missing or null "curver" is no error: the result then has an empty `fixver` and `url`,
        // and the caller goes on to its version check with those.
        if (auto cur = doc.find("curver"); cur != doc.end() && !cur->is_null()) {
            if (!cur->is_object())
                throw std::runtime_error(std::string("\"curver\" is not an object but ") + cur->type_name());
            ReadText(*cur, "fixver", info.curver.fixver);
            ReadText(*cur, "ver", info.curver.ver);
            ReadText(*cur, "url", info.curver.url);
            ReadText(*cur, "size", info.curver.size);
        }
        return info;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::int64_t LocalTicksNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Ticks of 1970-01-01 since 0001-01-01, then the local offset.
    constexpr std::int64_t UNIX_EPOCH_TICKS = 621355968000000000LL;
    // Nanoseconds divided by 100 give ticks; the remainder is cut off.
    const std::int64_t sinceEpoch = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    // `tm_gmtoff` is in seconds east of UTC: at UTC+8 it is 28800, which adds 288000000000 ticks.
    return UNIX_EPOCH_TICKS + sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000LL;
}

// ---- Android ----

void ApkDownloader::CheckDownload(std::function<void()> nextStep)
{
    // The instance must be owned by a shared_ptr, since Offer calls shared_from_this.
    auto self = std::make_shared<ApkDownloader>();
    self->nextStep = std::move(nextStep);
    // Outside a published Android player nothing is fetched, and `nextStep` runs before
    // CheckDownload returns.
    if (!(ResLoader::isPublish && Platform::IsAndroid())) {
        self->nextStep();
        return;
    }
    ResLoader::LoadTextFromFullUrl(DescriptionUrl("apk", "apkinfo.json"),
                                   [self](const std::string& error, const std::string& text) {
                                       self->OnFetched(error, text);
                                   });
}

void ApkDownloader::OnFetched(const std::string& error, const std::string& text)
{
    if (!error.empty()) {
        stage::EngineLog::LogWarning("apk downloader error:" + error);
        nextStep();
        return;
    }
    std::string parseError;
    std::optional<ApkInfo> info = ParseApkInfo(text, parseError);
    if (!info) {
        stage::EngineLog::LogWarning(parseError + ", content:" + text);
        nextStep();
        return;
    }
    const ApkVer& cur = info->curver;
    const std::string& running = stage::Application::version();
    stage::EngineLog::Log("Application.version:" + running + ", data.curver.fixver:" + cur.fixver +
                          ", data.curver.ver:" + cur.ver);
    // `fixver` is the version that decides; `ver` appears only in the log and in the question.
    if (VersionComparer::Compare(running, cur.fixver) >= 0) {
        nextStep();
        return;
    }
    // The URL is checked only once an update is needed, so a bad one does not matter to a player
    // that is already recent enough.
    if (!UrlUtil::IsHttpUrl(cur.url)) {
        stage::EngineLog::LogWarning("the package description's url is not an http(s) URL, refused: " + cur.url +
                                     ", content:" + text);
        nextStep();
        return;
    }
    apkUrl = cur.url;
    // Empty or unreadable text keeps the default of 104857600 bytes, and only unreadable text is
    // logged. A description without "size" arrives as "0" and gives 0 bytes.
    if (std::optional<std::int64_t> bytes = SizeInBytes(cur.size))
        apkSize = *bytes;
    else if (!cur.size.empty())
        stage::EngineLog::LogWarning("package size \"" + cur.size + "\" is not a size in MB; " +
                                     std::to_string(apkSize) + " bytes assumed");
    Offer(cur);
}

// The answer may come long after OnFetched has returned and its parsed description is gone, so the
// lambda keeps its own copy of `ver` along with a reference to the instance.
void ApkDownloader::Offer(const ApkVer& ver)
{
    auto self = shared_from_this();
    const std::string text = "检测到新版本（" + ver.ver + "）安装包需要下载，共" + ver.size + "MB，是否下载？";
    Ask(
        text,
        [self, ver](bool confirm) {
            if (!confirm) {
                stage::Application::Quit();
                return;
            }
            // The boot chain stops here: the Java side downloads and installs the package.
            if (!self->StartDownload())
                self->Offer(ver); // it did not start: ask again (cancel quits)
        },
        [self] { self->nextStep(); });
}

// Returns true only for a boolean true from Java. A false, an answer of another type or an
// exception is logged and returns false, which makes Offer ask again.
bool ApkDownloader::StartDownload()
{
    try {
        // The size travels as decimal text. The empty deleter lets the shared_ptr point at the
        // type object from JavaTypes without ever freeing it.
        VarValue started = SystemSDK::JavaCaller(
            DOWNLOADER_CLASS, std::nullopt, "getInstance", "Call", "download",
            std::shared_ptr<stage::TypeInfo>(const_cast<stage::TypeInfo*>(&JavaTypes::Boolean()), [](stage::TypeInfo*) {}),
            VarArray{VarValue(apkUrl), VarValue(std::to_string(apkSize))});
        if (started.IsBool() && started.Bool())
            return true;
        stage::EngineLog::LogWarning(std::string("the package download did not start: ") + DOWNLOADER_CLASS +
                                     ".download gave " + (started.IsBool() ? "false" : "no answer"));
    } catch (const std::exception& e) {
        stage::EngineLog::LogWarning(std::string("the package download did not start: ") + e.what());
    }
    return false;
}

// ---- Windows ----

void ExeDwonloader::CheckDownload(std::function<void()> nextStep)
{
    // Unlike the Android check, this one tests neither the platform nor `isPublish`, so the caller
    // decides when it applies.
    auto self = std::make_shared<ExeDwonloader>();
    self->nextStep = std::move(nextStep);
    // The channel is part of the file name: channel "0" asks for exeinfo_0.json. The first use of
    // channelID reads the channel file.
    ResLoader::LoadTextFromFullUrl(DescriptionUrl("exe", "exeinfo_" + PCStreamingSetting::channelID() + ".json"),
                                   [self](const std::string& error, const std::string& text) {
                                       self->OnFetched(error, text);
                                   });
}

void ExeDwonloader::OnFetched(const std::string& error, const std::string& text)
{
    if (!error.empty()) {
        stage::EngineLog::Log("exe downloader error:" + error);
        nextStep();
        return;
    }
    std::string parseError;
    std::optional<ApkInfo> info = ParseApkInfo(text, parseError);
    if (!info) {
        stage::EngineLog::LogWarning(parseError + ", content:" + text);
        nextStep();
        return;
    }
    const ApkVer& cur = info->curver;
    // As on Android, reaching `fixver` is enough to continue, even when `ver` names something
    // newer.
    if (VersionComparer::Compare(stage::Application::version(), cur.fixver) >= 0) {
        nextStep();
        return;
    }
    if (!UrlUtil::IsHttpUrl(cur.url)) {
        stage::EngineLog::LogWarning("the package description's url is not an http(s) URL, refused: " + cur.url +
                                     ", content:" + text);
        nextStep();
        return;
    }
    // Stored on the instance because `cur` refers to a local that is gone when the answer arrives.
    apkUrl = cur.url;
    auto self = shared_from_this();
    Ask(
        "检测到新版本（" + cur.ver + "）安装包需要下载，是否下载？",
        [self](bool confirm) {
            if (confirm)
                stage::Application::OpenURL(self->apkUrl);
            // Both answers end the application; a yes opens the URL first. `nextStep` is called
            // only when there is no message box.
            stage::Application::Quit();
        },
        [self] { self->nextStep(); });
}

} // namespace game
