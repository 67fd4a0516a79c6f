/*
 * Collects facts about the Linux host and hands them out through SystemInfo's static accessors.
 * The first accessor that needs them makes Info run Read, which queries uname, the host name and
 * small files under /sys, /proc and /etc, and keeps the result in one Record for the life of the
 * process. Battery queries bypass that record and read the power supply files again on each call,
 * since charge changes while the program runs. The texture copy of the Graphics facade is also
 * implemented here and shares none of this state.
 */
#include "stage/system_info.h"
#include "stage/render/renderer.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "stage/texture.h"

namespace stage {

namespace {

// Works on its own copy. A string of nothing but spaces is emptied by the first erase, which
// leaves the second with an empty range. The unsigned char parameter matters because std::isspace
// is undefined for negative values.
std::string Trim(std::string s)
{
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// The first line of a small system file, trimmed; "" when absent.
std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    // When the file cannot be opened, getline fails and the line stays empty, so callers test for
    // "" and need no separate error path.
    std::getline(in, line);
    return Trim(line);
}

// The value of the first "key : value" line of /proc/cpuinfo-style text whose key is `key`.
std::vector<std::string> Values(const char* path, const std::string& key, char separator)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first separator only, so a value may contain more of them. "MemTotal:
        // 16384 kB" gives the key "MemTotal" and the value "16384 kB".
        auto at = line.find(separator);
        if (at == std::string::npos)
            continue;
        // Each matching line adds an entry in file order, as /proc/cpuinfo repeats its keys per
        // processor. Callers that want one value take the first.
        if (Trim(line.substr(0, at)) == key)
            out.push_back(Trim(line.substr(at + 1)));
    }
    return out;
}

// The initial values are what callers see when Read finds no source for a field, such as 0 for
// frequency and memory.
struct Record {
    std::string deviceModel;
    std::string deviceName;
    std::string operatingSystem;
    OperatingSystemFamily family = OperatingSystemFamily::Other;
    int processorCount = 1;
    int processorFrequency = 0;
    std::string processorType;
    int memoryMegabytes = 0;
    std::string graphicsDeviceName = "Stage software rasteriser";
    std::string uniqueIdentifier;
};

std::string HashHex(const std::string& text)
{
    // Three FNV-1a passes with different offsets: an identifier that does not reveal the id.
    const std::uint64_t offsets[] = {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL, 0x9e3779b97f4a7c15ULL};
    std::string hex;
    for (std::uint64_t h : offsets) {
        for (unsigned char c : text) {
            // FNV-1a mixes the byte in before multiplying, and the unsigned product wraps modulo
            // 2^64. Changing the offsets, this order or the final cut would give machines a new
            // identifier.
            h ^= c;
            h *= 0x100000001b3ULL;
        }
        char buffer[17];
        std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
        hex += buffer;
    }
    // Three passes of 16 digits make 48; the last 8 are dropped.
    return hex.substr(0, 40);
}

// Each fact has its own fallback, so a missing file or failed call leaves the remaining fields
// unaffected.
Record Read()
{
    Record r;
    struct utsname names {};
    bool haveNames = uname(&names) == 0;

    std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    // The outer Trim removes the joining space when vendor or product is empty, and yields "" when
    // both are, which selects the fallback below.
    r.deviceModel = Trim(vendor + " " + product);
    if (r.deviceModel.empty())
        r.deviceModel = haveNames ? names.machine : "unknown";

    // The zeroed buffer and the length one short of its size keep a terminator in place even if
    // the host name is cut.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0')
        r.deviceName = host;
    else
        r.deviceName = haveNames ? names.nodename : "unknown";

    std::string distribution;
    for (const std::string& v : Values("/etc/os-release", "PRETTY_NAME", '=')) {
        distribution = v;
        // Strips one surrounding pair of quotes. The size check keeps a lone quote character from
        // counting as both ends.
        if (distribution.size() >= 2 && distribution.front() == '"' && distribution.back() == '"')
            distribution = distribution.substr(1, distribution.size() - 2);
        break;
    }
    std::string kernel = haveNames ? std::string(names.sysname) + " " + names.release : "";
    if (distribution.empty())
        r.operatingSystem = kernel.empty() ? "unknown" : kernel;
    else
        r.operatingSystem = kernel.empty() ? distribution : distribution + " (" + kernel + ")";
    if (haveNames && std::string(names.sysname) == "Linux")
        r.family = OperatingSystemFamily::Linux;

    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is not known, so 1 is the floor.
    r.processorCount = cores > 0 ? static_cast<int>(cores) : 1;

    // The highest frequency a core reports: the firmware's maximum, else the current reading.
    long maxKhz = 0;
    // The file holds kHz, so 3600000 becomes 3600 MHz. Text that is not a number, or is out of
    // range, makes stol throw and leads to the /proc/cpuinfo fallback.
    try {
        std::string text = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        if (!text.empty())
            maxKhz = std::stol(text);
    } catch (const std::exception&) {
        maxKhz = 0;
    }
    if (maxKhz > 0) {
        r.processorFrequency = static_cast<int>(maxKhz / 1000);
    } else {
        double best = 0;
        for (const std::string& v : Values("/proc/cpuinfo", "cpu MHz", ':')) {
            try {
                // Keeps the largest reading across processors and skips unparsable ones. With no
                // usable line the result stays 0, meaning unknown.
                best = std::max(best, std::stod(v));
            } catch (const std::exception&) {
            }
        }
        r.processorFrequency = static_cast<int>(best);
    }
    auto models = Values("/proc/cpuinfo", "model name", ':');
    r.processorType = models.empty() ? (haveNames ? names.machine : "unknown") : models.front();

    for (const std::string& v : Values("/proc/meminfo", "MemTotal", ':')) {
        try {
            // stoll stops at the space before the unit, so "16384000 kB" gives 16384000 / 1024 =
            // 16000.
            r.memoryMegabytes = static_cast<int>(std::stoll(v) / 1024); // "<n> kB"
        } catch (const std::exception&) {
        }
        break;
    }

    std::string machineId = FirstLine("/etc/machine-id");
    if (machineId.empty())
        machineId = FirstLine("/var/lib/dbus/machine-id");
    // Uses deviceName as the fallback, so that field must be filled before this point. On a
    // machine without an id, renaming the host changes the identifier.
    r.uniqueIdentifier = HashHex("device:" + (machineId.empty() ? r.deviceName : machineId));
    return r;
}

const Record& Info()
{
    // The static is initialised once, on the first call, so the references returned by the
    // accessors stay valid afterwards.
    static const Record record = Read();
    return record;
}

// The first battery under /sys/class/power_supply, or "".
std::string BatteryFolder()
{
    for (int i = 0; i < 4; ++i) {
        std::string folder = "/sys/class/power_supply/BAT" + std::to_string(i);
        // Tries BAT0 to BAT3 and accepts a folder only if its status file opens.
        std::ifstream probe(folder + "/status");
        if (probe)
            return folder;
    }
    return {};
}

} // namespace

const std::string& SystemInfo::deviceModel() { return Info().deviceModel; }
const std::string& SystemInfo::deviceName() { return Info().deviceName; }
const std::string& SystemInfo::operatingSystem() { return Info().operatingSystem; }
OperatingSystemFamily SystemInfo::operatingSystemFamily() { return Info().family; }
int SystemInfo::processorCount() { return Info().processorCount; }
int SystemInfo::processorFrequency() { return Info().processorFrequency; }
const std::string& SystemInfo::processorType() { return Info().processorType; }
int SystemInfo::systemMemorySize() { return Info().memoryMegabytes; }
const std::string& SystemInfo::graphicsDeviceName() { return Info().graphicsDeviceName; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return Info().uniqueIdentifier; }

float SystemInfo::batteryLevel()
{
    std::string folder = BatteryFolder();
    if (folder.empty())
        return -1.0f;
    try {
        // The capacity is a percentage: "87" gives 0.87. A missing or empty file makes stof throw,
        // which ends in the same -1 as having no battery.
        return std::clamp(std::stof(FirstLine((folder + "/capacity").c_str())) / 100.0f, 0.0f, 1.0f);
    } catch (const std::exception&) {
        return -1.0f;
    }
}

BatteryStatus SystemInfo::batteryStatus()
{
    std::string folder = BatteryFolder();
    if (folder.empty())
        return BatteryStatus::Unknown;
    // The comparison is exact and case-sensitive; other text, including "" from a failed read,
    // falls through to Unknown.
    std::string status = FirstLine((folder + "/status").c_str());
    if (status == "Charging")
        return BatteryStatus::Charging;
    if (status == "Discharging")
        return BatteryStatus::Discharging;
    if (status == "Not charging")
        return BatteryStatus::NotCharging;
    if (status == "Full")
        return BatteryStatus::Full;
    return BatteryStatus::Unknown;
}

void Graphics::CopyTexture(Texture2D* source, Texture2D* destination)
{
    if (source == nullptr || destination == nullptr)
        throw std::invalid_argument("CopyTexture needs a source and a destination texture");
    if (source->width() != destination->width() || source->height() != destination->height() ||
        source->format() != destination->format())
        throw std::invalid_argument("CopyTexture needs textures of one size and format (" +
                                    std::to_string(source->width()) + "x" + std::to_string(source->height()) +
                                    " to " + std::to_string(destination->width()) + "x" +
                                    std::to_string(destination->height()) + ")");
    // Comes after the checks, so copying a texture onto itself still requires a valid pointer but
    // then does nothing.
    if (source == destination)
        return;
    std::vector<std::uint8_t> pixels = source->pixels();
    destination->SetPixels(pixels);
}

} // namespace stage
