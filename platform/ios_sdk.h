#pragma once
// The iOS counterpart of `SystemSDK`: a component on a scene object that the iOS SDK addresses
// by object name. Each of its callbacks by name carries one JSON text and forwards it unchanged
// to one script-settable static callback; a callback that arrives while its static is unset is
// dropped. Two static calls go the other way, into the SDK; on every other platform they do
// nothing. Bound as "Game.IosSdk". Main thread only.
#include <functional>
#include <string>

#include "stage/behaviour.h"

namespace game {

class IosSdk : public stage::GameBehaviour {
    STAGE_COMPONENT(IosSdk, stage::GameBehaviour)
public:
    using Callback = std::function<void(const std::string&)>;

    static inline Callback onIosInitBack;
    static inline Callback onIosLoginBack;
    static inline Callback onIosPayBack;
    static inline Callback onIosGetSerVerList;
    static inline Callback getCurrFlag;
    static inline Callback onIosLogout;
    static inline Callback onGetIosSwithAndChannelIdAndMasterId;
    static inline Callback isInited;
    static inline Callback onIosExit;
    static inline Callback onIosSdkToTsMessage;

    // Registers the callbacks below under their own names.
    IosSdk();

    // The SDK's callbacks, called on the component by name.
    void CallSDKInitBack(const std::string& json) { Forward(onIosInitBack, json); }
    void CallLoginBack(const std::string& json) { Forward(onIosLoginBack, json); }
    void CallPayBack(const std::string& json) { Forward(onIosPayBack, json); }
    void CallSerVerListBack(const std::string& json) { Forward(onIosGetSerVerList, json); }
    void CallSDKGetCurrFlag(const std::string& json) { Forward(getCurrFlag, json); }
    void CallSDKLogout(const std::string& json) { Forward(onIosLogout, json); }
    void CallSDKMiscData(const std::string& json) { Forward(onGetIosSwithAndChannelIdAndMasterId, json); }
    void CallSDKInitStage(const std::string& json) { Forward(isInited, json); }
    void CallSDKExit(const std::string& json) { Forward(onIosExit, json); }
    void OcCallHostBack(const std::string& json) { Forward(onIosSdkToTsMessage, json); }

    // Into the SDK: on iOS they hand their arguments over; elsewhere they do nothing.
    static void IosCallSDkFunc(const std::string& type, const std::string& jsonpara);
    static void IosCallUIActiveInit();

private:
    static void Forward(const Callback& callback, const std::string& json)
    {
        if (auto listener = callback) // a copy: the listener may replace itself
            listener(json);
    }
};

} // namespace game
