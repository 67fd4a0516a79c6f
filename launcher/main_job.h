#pragma once
// The host's main job: boots the game the way a player's phone does (logo, scene "root", the
// boot chain) and runs frames until the time or frame budget is spent, the window closes or the
// game quits. Without a resource URL it serves the packed sample game from the embedded
// development server on loopback (packing it first when the build has not), and boots it with
// fresh data and package folders. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/frame_output.h"

namespace game {

struct MainJobOptions {
    // The resource server's base URL; empty: the embedded server with the sample game.
    std::string remoteResUrl;
    // The writable data folder and the application package folder; empty: fresh temporary
    // folders (the package folder then holds a copy of the sample's package).
    std::string dataDir;
    std::string packageDir;
    // The packed sample ("<folder>/server", "<folder>/package"); empty: the build's own.
    std::string sampleDir;
    stage::RuntimePlatform platform = stage::RuntimePlatform::LinuxDesktop;
    // Budget: seconds (< 0: none) and frames (< 0: none); with neither a window plays until it
    // is closed, a headless run lasts 10 s.
    double seconds = -1;
    int frames = -1;
    bool virtualTime = false;
    int fps = 60;
    // A window when a display exists unless headless; PNG frames on request.
    bool headless = false;
    stage::FrameOutputOptions output;
    // Replayed input (an input script) instead of live input. Without it the window's input is
    // live, with the left mouse button acting as a finger (launcher/mouse_touch_input.h), so that
    // a click is a tap and a drag a swipe or a joystick drag, as on a phone.
    std::shared_ptr<stage::InputBackend> input;
    // Called after every frame (embedding hosts and tests watch the running game with it);
    // false ends the run like a spent budget.
    std::function<bool()> afterFrame;
};

// Exit statuses beside 0 (the budget was spent, or the game quit by itself).
constexpr int MAIN_JOB_SETUP_FAILED = 2;  // bad folders, no sample content, server not started

// Registers the scenes "logo" (the Logo component) and "root" (the boot component).
void RegisterBootScenes();

// Runs the main job; returns the exit status: 0, MAIN_JOB_SETUP_FAILED, or root::EXIT_DECLINED
// when the player declined a retry question.
int RunMainJob(const MainJobOptions& options);

// Parses a platform name: "linux", "windows", "mac", "android", "ios".
bool ParsePlatform(const std::string& name, stage::RuntimePlatform& platform);

} // namespace game
