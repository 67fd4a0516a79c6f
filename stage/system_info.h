#pragma once
// What the host knows about the machine it runs on, read once from the desktop (uname, /proc,
// /sys, /etc) and stable for the rest of the run; and the drawing facade of the software
// renderer. Values a desktop does not expose are given as the documented "unknown" values
// (0 or "unknown"), never invented. Main thread only (the first read fills a process-wide record;
// later reads only read it).
#include <string>

namespace stage {

class Texture2D;

// Plain values, in declaration order (not those of any other engine).
enum class DeviceType { Unknown, Handheld, Console, Desktop };
enum class OperatingSystemFamily { Other, MacOSX, Windows, Linux };
// The renderer kind behind `SystemInfo::graphicsDeviceType`: ours draws on the processor.
enum class GraphicsDeviceType { Null, Software };
enum class GraphicsTier { Tier1, Tier2, Tier3 };
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

class SystemInfo {
public:
    // "<vendor> <product>" from the firmware tables, else the machine architecture.
    static const std::string& deviceModel();
    // The host name.
    static const std::string& deviceName();
    static DeviceType deviceType() { return DeviceType::Desktop; }
    // "<distribution> (<kernel name> <release>)", e.g. "Debian GNU/Linux 12 (Linux 6.1.0)".
    static const std::string& operatingSystem();
    static OperatingSystemFamily operatingSystemFamily();
    static int processorCount();
    // MHz (the highest a core reports; 0 when unknown).
    static int processorFrequency();
    // The processor's model text ("unknown" when not exposed).
    static const std::string& processorType();
    // Megabytes of main memory.
    static int systemMemorySize();
    static const std::string& graphicsDeviceName();
    static GraphicsDeviceType graphicsDeviceType() { return GraphicsDeviceType::Software; }
    // Megabytes of memory reserved for drawing: the software renderer has none of its own (0).
    static int graphicsMemorySize() { return 0; }
    // 40 hex digits derived from the machine id (not the id itself), stable across runs on one
    // machine; from the host name when the machine has no id.
    static const std::string& deviceUniqueIdentifier();
    // Battery charge 0 ... 1 (-1 when there is none) and its state, from /sys/class/power_supply.
    static float batteryLevel();
    static BatteryStatus batteryStatus();
};

// `Graphics` (stage/render/renderer.h) answers the drawing side: tier, texture copies.

} // namespace stage
