#pragma once
// Application and screen information and settings.
//
// Paths default to folders under the working directory ("persistent" for the writable data
// folder, "streaming" for the package folder); the engine does not create them: writers create
// what they need. `OpenURL` and `Vibrate` are recorded by this desktop implementation (never
// executed), so tests can read them. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace stage {

enum class RuntimePlatform { LinuxDesktop, WindowsDesktop, MacDesktop, Android, IOS };

class Application {
public:
    // The platform the host runs on (LinuxDesktop here; tests may set another).
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    // True for Android and iOS.
    static bool isMobilePlatform();

    // The application's version text ("1.0.0" unless set).
    static const std::string& version();
    static void SetVersion(std::string version);

    // The writable data folder.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // The folder of files shipped inside the package.
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    // True while the player runs (false after Player::Shutdown).
    static bool isPlaying();
    static void SetPlaying(bool playing);

    // Asks the host to quit; the host's main loop reads `isQuitRequested()`.
    static void Quit();
    static bool isQuitRequested();

    // Records the URL (see above). Empty URLs are ignored.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedUrls();
    // Records a vibration request.
    static void Vibrate();
    static int vibrationCount();

    // -1: no frame-rate target.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // Back to the defaults above (Player::Reset).
    static void Reset();
};

// A screen mode: pixels and refresh rate (Hz).
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

class Screen {
public:
    // Pixels (1280 x 720 unless set).
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    // The current size at 60 Hz (the window's rate; headless runs use the same).
    static Resolution currentResolution() { return {width(), height(), 60}; }
    // Dots per inch (96 unless set; 0 when unknown).
    static float dpi();
    static void SetDpi(float dpi);
    static void Reset();
};

} // namespace stage
