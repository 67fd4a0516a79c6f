#include "platform/ios_sdk.h"

#include "platform/ios_sdk_bridge.h"
#include "script_host/platform.h"

namespace game {

IosSdk::IosSdk()
{
    using Member = void (IosSdk::*)(const std::string&);
    static const std::pair<const char*, Member> CALLBACKS[] = {
        {"CallSDKInitBack", &IosSdk::CallSDKInitBack},       {"CallLoginBack", &IosSdk::CallLoginBack},
        {"CallPayBack", &IosSdk::CallPayBack},               {"CallSerVerListBack", &IosSdk::CallSerVerListBack},
        {"CallSDKGetCurrFlag", &IosSdk::CallSDKGetCurrFlag}, {"CallSDKLogout", &IosSdk::CallSDKLogout},
        {"CallSDKMiscData", &IosSdk::CallSDKMiscData},       {"CallSDKInitStage", &IosSdk::CallSDKInitStage},
        {"CallSDKExit", &IosSdk::CallSDKExit},               {"OcCallHostBack", &IosSdk::OcCallHostBack},
    };
    for (const auto& [name, member] : CALLBACKS)
        DefineCall(name, std::function<void(const std::string&)>(
                             [this, m = member](const std::string& json) { (this->*m)(json); }));
}

void IosSdk::IosCallSDkFunc(const std::string& type, const std::string& jsonpara)
{
    if (Platform::IsIOS())
        IosSdkBridge::Current()->CallSDkFunc(type, jsonpara);
}

void IosSdk::IosCallUIActiveInit()
{
    if (Platform::IsIOS())
        IosSdkBridge::Current()->CallUIActiveInit();
}

} // namespace game
