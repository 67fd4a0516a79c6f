/*
 * Keeps the host's application and screen settings in two process-wide records that the static
 * methods read and write directly. App() and ScreenInfo() build their record with its defaults on
 * first use. Quit, OpenURL and Vibrate only change the record; the host or a test reads the result
 * later. There is no locking, and the two Reset methods are independent of each other.
 */
#include "stage/application.h"

#include <filesystem>

namespace stage {

namespace {

// The error_code overload keeps a failed lookup from throwing; the bare name is then returned and
// stays relative. With a working directory of /work, "persistent" becomes /work/persistent.
std::string UnderWorkingDirectory(const char* name)
{
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return (ec ? std::filesystem::path(name) : cwd / name).string();
}

struct AppState {
    RuntimePlatform platform = RuntimePlatform::LinuxDesktop;
    std::string version = "1.0.0";
    std::string persistentDataPath = UnderWorkingDirectory("persistent");
    std::string streamingAssetsPath = UnderWorkingDirectory("streaming");
    bool playing = true;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    int vibrations = 0;
    int targetFrameRate = -1;
    bool runInBackground = false;
};

AppState& App()
{
    // Allocated once and not deleted, so references handed out stay usable while other static
    // objects are destroyed at exit.
    static AppState* state = new AppState();
    return *state;
}

struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
};

ScreenState& ScreenInfo()
{
    static ScreenState state;
    return state;
}

} // namespace

RuntimePlatform Application::platform() { return App().platform; }
void Application::SetPlatform(RuntimePlatform platform) { App().platform = platform; }
bool Application::isMobilePlatform()
{
    return App().platform == RuntimePlatform::Android || App().platform == RuntimePlatform::IOS;
}
const std::string& Application::version() { return App().version; }
void Application::SetVersion(std::string version) { App().version = std::move(version); }
const std::string& Application::persistentDataPath() { return App().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path)
{
    App().persistentDataPath = std::move(path);
}
const std::string& Application::streamingAssetsPath() { return App().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path)
{
    App().streamingAssetsPath = std::move(path);
}
bool Application::isPlaying() { return App().playing; }
void Application::SetPlaying(bool playing) { App().playing = playing; }
void Application::Quit() { App().quitRequested = true; }
bool Application::isQuitRequested() { return App().quitRequested; }
void Application::OpenURL(std::string_view url)
{
    if (!url.empty())
        App().openedUrls.emplace_back(url);
}
const std::vector<std::string>& Application::openedUrls() { return App().openedUrls; }
void Application::Vibrate() { ++App().vibrations; }
int Application::vibrationCount() { return App().vibrations; }
int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond)
{
    // Zero and negative rates collapse to -1: 60 stays 60, while 0 and -5 both clear the target.
    App().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}
bool Application::runInBackground() { return App().runInBackground; }
void Application::SetRunInBackground(bool run) { App().runInBackground = run; }
// Assigns into the existing record, so references returned earlier now show the defaults. The
// default paths are worked out again from the working directory at this moment.
void Application::Reset() { App() = AppState(); }

int Screen::width() { return ScreenInfo().width; }
int Screen::height() { return ScreenInfo().height; }
void Screen::SetResolution(int width, int height)
{
    // Both sizes must be positive or neither is stored: 1920 x 0 leaves the previous width and
    // height in place.
    if (width > 0 && height > 0) {
        ScreenInfo().width = width;
        ScreenInfo().height = height;
    }
}
float Screen::dpi() { return ScreenInfo().dpi; }
// NaN fails the comparison too, so it is stored as 0 like a negative value.
void Screen::SetDpi(float dpi) { ScreenInfo().dpi = dpi > 0.0f ? dpi : 0.0f; }
void Screen::Reset() { ScreenInfo() = ScreenState(); }

} // namespace stage
