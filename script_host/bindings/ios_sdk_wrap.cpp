// "Game.IosSdk": the iOS SDK's callbacks as script-settable statics, and the two calls into the
// SDK. The callback operations themselves are the SDK's to call and are not bound.
#include "platform/ios_sdk.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& IosSdkWrap::Def()
{
    static const ClassDef def = ClassBinding<IosSdk>("Game", "IosSdk")
                                    .Base("Stage.GameBehaviour")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&IosSdk::onIosInitBack>("onIosInitBack")
                                    .Field<&IosSdk::onIosLoginBack>("onIosLoginBack")
                                    .Field<&IosSdk::onIosPayBack>("onIosPayBack")
                                    .Field<&IosSdk::onIosGetSerVerList>("onIosGetSerVerList")
                                    .Field<&IosSdk::getCurrFlag>("getCurrFlag")
                                    .Field<&IosSdk::onIosLogout>("onIosLogout")
                                    .Field<&IosSdk::onGetIosSwithAndChannelIdAndMasterId>(
                                        "onGetIosSwithAndChannelIdAndMasterId")
                                    .Field<&IosSdk::isInited>("isInited")
                                    .Field<&IosSdk::onIosExit>("onIosExit")
                                    .Field<&IosSdk::onIosSdkToTsMessage>("onIosSdkToTsMessage")
                                    .Static<&IosSdk::IosCallSDkFunc>("IosCallSDkFunc")
                                    .Static<&IosSdk::IosCallUIActiveInit>("IosCallUIActiveInit")
                                    .Build();
    return def;
}

} // namespace game
