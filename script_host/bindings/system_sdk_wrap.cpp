// "Game.SystemSDK": calls into Java classes and the SDK's events. `Destroy` and `onCsMessage`
// belong to the host and are not bound; the handle cache (`javaobjects`) is the host's own and
// stays unbound as well.
#include "platform/system_sdk.h"
#include "script_host/bindings/key_code_enum.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& SystemSDKWrap::Def()
{
    static const ClassDef def = ClassBinding<SystemSDK>("Game", "SystemSDK")
                                    .Base("Stage.GameBehaviour")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&SystemSDK::onDestroy>("onDestroy")
                                    .Field<&SystemSDK::onMessage>("onMessage")
                                    .Field<&SystemSDK::onApplicationPause>("onApplicationPause")
                                    .Field<&SystemSDK::onPressQuitKey>("onPressQuitKey")
                                    .Field<&SystemSDK::onKeyDown>("onKeyDown")
                                    .Static<&SystemSDK::GetJavaObject>("GetJavaObject")
                                    .Static<&SystemSDK::JavaCaller>("JavaCaller")
                                    .Build();
    return def;
}

} // namespace game
