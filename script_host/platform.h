#pragma once
// Build-target answers for host code that differs between targets. They follow the platform the
// engine reports, so tests can play an Android or iOS build on the desktop.
#include "stage/application.h"

namespace game {

class Platform {
public:
    // The scene editor: never in a player build.
    static bool IsEditor() { return false; }
    static bool IsIOS() { return stage::Application::platform() == stage::RuntimePlatform::IOS; }
    static bool IsAndroid() { return stage::Application::platform() == stage::RuntimePlatform::Android; }
};

} // namespace game
