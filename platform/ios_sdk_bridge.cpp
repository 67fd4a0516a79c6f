/*
 * Holds the process-wide SDK pointer in a slot that Current reads and Install replaces, with a
 * desktop SDK that logs its calls and a scripted one that stores them and answers from a table
 * through platform messages.
 */
#include "platform/ios_sdk_bridge.h"

#include "platform/platform_message.h"
#include "stage/engine_log.h"

namespace game {

namespace {

std::shared_ptr<IosSdkBridge>& Slot()
{
    static std::shared_ptr<IosSdkBridge> current = std::make_shared<DesktopIosSdk>();
    return current;
}

} // namespace

const std::shared_ptr<IosSdkBridge>& IosSdkBridge::Current() { return Slot(); }

void IosSdkBridge::Install(std::shared_ptr<IosSdkBridge> sdk)
{
    // A null argument becomes a fresh desktop SDK, so the slot is not left empty.
    Slot() = sdk ? std::move(sdk) : std::make_shared<DesktopIosSdk>();
}

void DesktopIosSdk::CallSDkFunc(const std::string& type, const std::string& jsonpara)
{
    stage::EngineLog::Log("iOS SDK (not on this player): " + type + " " + jsonpara);
}

void DesktopIosSdk::CallUIActiveInit() { stage::EngineLog::Log("iOS SDK (not on this player): UIActiveInit"); }

void FakeIosSdk::Answer(const std::string& type, std::string method, std::string json)
{
    replies[type] = Reply{std::move(method), std::move(json)};
}

bool FakeIosSdk::Raise(const std::string& method, const std::string& json)
{
    return SendPlatformMessage(target, method, json);
}

void FakeIosSdk::CallSDkFunc(const std::string& type, const std::string& jsonpara)
{
    // Recorded before the reply goes out, so a callback that reads Calls() already finds this
    // call.
    calls.push_back(Call{type, jsonpara});
    if (auto it = replies.find(type); it != replies.end()) {
        const Reply reply = it->second; // the callback may change the table
        Raise(reply.method, reply.json);
    }
}

void FakeIosSdk::CallUIActiveInit() { calls.push_back(Call{"UIActiveInit", {}}); }

} // namespace game
