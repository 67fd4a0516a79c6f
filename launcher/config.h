#pragma once
// What the host knows before anything is downloaded: build-time constants of the product, the
// build's symbol list, the distribution channel shipped with the package, and the in-memory
// registers shared by host and scripts for the life of the process.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace game {

class Config {
public:
    // Base URL of the resource server, ending in "/". A deployment setting: the host executable
    // sets it from its command line ("--remote-res-url") or the environment
    // ("QUVANE_REMOTE_RES_URL"); the default is the embedded development server on loopback.
    static std::string remoteResUrl;
    static std::int32_t plat;
    static std::int32_t gameid;
    static std::string productName;
    static std::string bundleId;
    static std::string apkpath;

    static constexpr const char* DEFAULT_REMOTE_RES_URL = "http://127.0.0.1:8650/";
    static constexpr const char* REMOTE_RES_URL_ENV = "QUVANE_REMOTE_RES_URL";

    // Takes the remote URL from the environment when it is set; adds the trailing "/" a base URL
    // needs. Returns the value in force.
    static const std::string& ApplyEnvironment();
    static void SetRemoteResUrl(std::string url);
};

class BuildDefines {
public:
    // The build's conditional-compilation symbols joined by ".", set by the build.
    static std::string defines;
};

class PCStreamingSetting {
public:
    // Loads "cconfig.txt" from the package folder on the first read; "0" without it.
    static const std::string& channelID();

    // Forgets the loaded value so the next read loads again (tests; a new package folder).
    static void ResetForTests();

private:
    static void Load();
    static bool init;
    static std::string channel;
};

class MemValueRegister {
public:
    // A stored string may be null (none); GetString gives it back as null.
    using Value = std::variant<std::optional<std::string>, std::int32_t, bool>;

    static void RegString(const std::string& key, std::optional<std::string> val);
    static void RegInt(const std::string& key, std::int32_t val);
    static void RegBool(const std::string& key, bool val);

    // Each getter expects the kind its own setter stores: another kind under the key throws
    // HostError. An absent key gives "", 0 or false.
    static std::optional<std::string> GetString(const std::string& key);
    static std::int32_t GetInt(const std::string& key);
    static bool GetBool(const std::string& key);

    static bool Has(const std::string& key);
    static void Clear();

private:
    static std::unordered_map<std::string, Value> regs;
};

} // namespace game
