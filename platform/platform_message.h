#pragma once
// How a platform's native side reaches the host: a text message to an operation by name on a
// scene object by name (the Java side's SDK messages to the boot component, the iOS SDK's
// callbacks to `IosSdk`). Main thread only.
#include <string>

namespace game {

// Calls `method` with `text` on every behaviour of the scene object named `objectName` that
// registered it. False (with a warning) when there is no such object or no receiver.
bool SendPlatformMessage(const std::string& objectName, const std::string& method, const std::string& text);

} // namespace game
