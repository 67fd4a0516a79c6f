#pragma once
// The application package check before the remote bundle check: the Android player through
// `ApkDownloader`, the Windows player through `ExeDwonloader`. Each fetches a small JSON
// description from the resource server, compares the running version with its "fixver" and
// either continues the boot chain (`nextStep`, exactly once) or asks through the message box
// and hands over to the package download.
//
// Every failure to fetch or parse the description lets the boot chain continue; only an older
// running version stops it. A description whose "url" is not an http(s) URL is treated as
// unreadable (warning, the chain continues): the player is never sent to another kind of URL.
//
// Main thread only: the fetch's callback arrives in a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

// The yes/no question of the package update: the fixed message box once the boot chain has
// one (its owner installs it here). Without one the question is written to the warning log and
// the boot chain continues.
struct PackagePrompt {
    using Answer = std::function<void(bool confirm)>;
    using Show = std::function<void(const std::string& text, Answer answer)>;
    static inline Show show;
};

// The description file, shared by both checks: {"curver": {"fixver", "ver", "url", "size"}}.
struct ApkVer {
    std::string fixver;
    std::string ver;
    std::string url;
    std::string size = "0"; // megabytes as decimal text
};
struct ApkInfo {
    ApkVer curver;
};

// Parses a description; absent members keep their defaults. On failure gives the parser's
// full error text in `error`.
std::optional<ApkInfo> ParseApkInfo(const std::string& text, std::string& error);

// The current local time in ticks: 100-nanosecond steps since 0001-01-01 00:00, the cache
// breaker the description URLs carry.
std::int64_t LocalTicksNow();

class ApkDownloader : public std::enable_shared_from_this<ApkDownloader> {
public:
    static constexpr const char* DOWNLOADER_CLASS = "com.zelo.apkdownloader.DownLoader";

    std::function<void()> nextStep;
    std::string apkUrl;
    // Bytes; 64-bit so that no size the description can state wraps.
    std::int64_t apkSize = 104857600;

    static void CheckDownload(std::function<void()> nextStep);

private:
    // The steps after the fetch, on the instance CheckDownload made (it shares itself with the
    // question's answer).
    void OnFetched(const std::string& error, const std::string& text);
    void Offer(const ApkVer& ver);
    // Hands the package to the Java package downloader; true when it took it.
    bool StartDownload();
};

class ExeDwonloader : public std::enable_shared_from_this<ExeDwonloader> {
public:
    std::function<void()> nextStep;
    std::string apkUrl;

    static void CheckDownload(std::function<void()> nextStep);

private:
    void OnFetched(const std::string& error, const std::string& text);
};

} // namespace game
