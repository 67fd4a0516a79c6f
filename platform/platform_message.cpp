/*
 * The target is looked up by name on every call and no handle is kept. A missing object and an
 * object without a receiver both give false, and only the warning tells them apart.
 */
#include "platform/platform_message.h"

#include "stage/engine_log.h"
#include "stage/scenode.h"

namespace game {

bool SendPlatformMessage(const std::string& objectName, const std::string& method, const std::string& text)
{
    stage::Ref<stage::Scenode> target = stage::Scenode::FindInScene(objectName);
    if (stage::IsNone(target.Get())) {
        stage::EngineLog::LogWarning("platform message " + method + ": no scene object named " + objectName);
        return false;
    }
    if (!target->SendMessage(method, text)) {
        stage::EngineLog::LogWarning("platform message " + method + ": nothing on " + objectName + " receives it");
        return false;
    }
    return true;
}

} // namespace game
