/*
 * Holds the launcher's process-wide settings: the resource server root and package constants, the
 * build defines, a channel read from a file, and a register of typed values by key. All of it is
 * static state without locking. ApplyEnvironment has to run before anything builds a URL from
 * `remoteResUrl`, while the channel loads itself on first use.
 */
#include "launcher/config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "stage/application.h"
#include "stage/engine_log.h"
#include "util/host_error.h"

#ifndef QUVANE_BUILD_DEFINES
#define QUVANE_BUILD_DEFINES ""
#endif

namespace game {

std::string Config::remoteResUrl = Config::DEFAULT_REMOTE_RES_URL;
std::int32_t Config::plat = 40;
std::int32_t Config::gameid = 10600;
std::string Config::productName = "Quvane";
std::string Config::bundleId = "com.zelo.quvane";
std::string Config::apkpath = "quick/vezo_quvane";

std::string BuildDefines::defines = QUVANE_BUILD_DEFINES;

void Config::SetRemoteResUrl(std::string url)
{
    // The root always ends in a slash unless it is empty: "root" becomes "root/", and "root/"
    // stays as it is.
    if (!url.empty() && url.back() != '/')
        url += '/';
    remoteResUrl = std::move(url);
}

const std::string& Config::ApplyEnvironment()
{
    // An unset or empty variable keeps the current root.
    if (const char* env = std::getenv(REMOTE_RES_URL_ENV); env != nullptr && *env != '\0')
        SetRemoteResUrl(env);
    return remoteResUrl;
}

bool PCStreamingSetting::init = false;
std::string PCStreamingSetting::channel = "0";

namespace {

std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n\f\v";
    const auto begin = s.find_first_not_of(ws);
    if (begin == std::string::npos)
        return {};
    // For "  12\r\n", `begin` is 2 and `end` is 3, so two characters, "12", are kept.
    const auto end = s.find_last_not_of(ws);
    return s.substr(begin, end - begin + 1);
}

} // namespace

const std::string& PCStreamingSetting::channelID()
{
    if (!init)
        Load();
    return channel;
}

void PCStreamingSetting::Load()
{
    // Set before the file is touched, so an early return or an error also counts and the file is
    // not tried again.
    init = true; // once per process, whatever the outcome
    const std::filesystem::path file = std::filesystem::path(stage::Application::streamingAssetsPath()) / "cconfig.txt";
    try {
        std::error_code ec;
        // The error_code overload does not throw; a file that is missing or cannot be examined
        // leaves the channel at "0".
        if (!std::filesystem::exists(file, ec))
            return;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw HostError("cannot open " + file.string());
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad())
            throw HostError("cannot read " + file.string());
        const std::string all = text.str();
        if (!all.empty())
            channel = Trim(all);
    } catch (const std::exception& e) {
        // Errors stop here, so channelID still returns a value, the one held before the load.
        stage::EngineLog::LogWarning(e.what());
    }
}

void PCStreamingSetting::ResetForTests()
{
    // Both fields go back together, so the next channelID call reads the file again.
    init = false;
    channel.assign(1, '0');
}

std::unordered_map<std::string, MemValueRegister::Value> MemValueRegister::regs;

// Registering a key again replaces its value, even with one of another type.
void MemValueRegister::RegString(const std::string& key, std::optional<std::string> val) { regs[key] = std::move(val); }
void MemValueRegister::RegInt(const std::string& key, std::int32_t val) { regs[key] = val; }
void MemValueRegister::RegBool(const std::string& key, bool val) { regs[key] = val; }

namespace {

const char* KindName(const MemValueRegister::Value& v)
{
    // The cases follow the order of the alternatives in Value and must change with it.
    switch (v.index()) {
    case 0: return "string";
    case 1: return "int";
    default: return "bool";
    }
}

template <typename T>
const T& Expect(const MemValueRegister::Value& v, const std::string& key, const char* wanted)
{
    // Types are not converted: a key registered with the int 1 and read through GetBool throws.
    if (const T* p = std::get_if<T>(&v))
        return *p;
    throw HostError("MemValueRegister: key \"" + key + "\" holds a " + KindName(v) + ", not a " + wanted + ".");
}

} // namespace

std::optional<std::string> MemValueRegister::GetString(const std::string& key)
{
    const auto it = regs.find(key);
    // An unknown key gives an empty string, whereas a key registered with nullopt gives nullopt.
    if (it == regs.end())
        return std::string();
    return Expect<std::optional<std::string>>(it->second, key, "string");
}

std::int32_t MemValueRegister::GetInt(const std::string& key)
{
    const auto it = regs.find(key);
    // An unknown key reads as 0, just like a stored 0; Has tells the two apart.
    return it == regs.end() ? 0 : Expect<std::int32_t>(it->second, key, "int");
}

bool MemValueRegister::GetBool(const std::string& key)
{
    const auto it = regs.find(key);
    return it == regs.end() ? false : Expect<bool>(it->second, key, "bool");
}

bool MemValueRegister::Has(const std::string& key) { return regs.count(key) != 0; }
void MemValueRegister::Clear() { regs.clear(); }

} // namespace game
