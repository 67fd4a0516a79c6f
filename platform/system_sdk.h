#pragma once
// The host's side of the platform SDK (login, payment, server list, version update, exit live in
// the SDK): calls into Java classes for scripts and host code, with a cache of Java object
// handles, and the static events through which the boot component hands SDK messages, pause
// changes and the quit key to scripts. Bound as "Game.SystemSDK"; `SdkMsgType` holds the
// message types the host itself understands.
//
// Everything here is main-thread only; the cache has no lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/java_object.h"
#include "stage/behaviour.h"
#include "stage/input.h"

namespace game {

class SdkMsgType {
public:
    // SDK initialised; passed through to listeners only.
    static inline const std::int32_t INITSDK = 1;
    // Version update; passed through to listeners only.
    static inline const std::int32_t VERSIONUPDATE = 7;
    // After the listeners have run, the host shuts down (the boot component's teardown).
    static inline const std::int32_t DESTROY = 13;
};

class SystemSDK : public stage::GameBehaviour {
    STAGE_COMPONENT(SystemSDK, stage::GameBehaviour)
public:
    using JavaObjects = std::map<std::string, stage::Ref<JavaObject>>;

    // Java object handles by class name, made on first use; an entry may hold none.
    static inline std::unique_ptr<JavaObjects> javaobjects;

    // Host-side listener of SDK messages (message type, JSON text); not visible to scripts.
    static inline std::function<void(std::int32_t, const std::string&)> onCsMessage;
    // Raised once at the start of `Destroy`.
    static inline std::function<void()> onDestroy;
    // Script listener of SDK messages (the JSON text as it came).
    static inline std::function<void(const std::string&)> onMessage;
    // Script listener of the application's pause (true) and resume (false).
    static inline std::function<void(bool)> onApplicationPause;
    // Script listener of the quit key (the Android back key, seen as Escape).
    static inline std::function<void()> onPressQuitKey;
    // Settable by scripts and cleared by `Destroy`; nothing in the host raises it.
    static inline std::function<void(stage::KeyCode)> onKeyDown;

    // The handle cached for `className`, made on the first call: the value of the static field
    // `classField` when one is given (not none, not empty), else the result of the static method
    // `classMethod` without arguments. None when the player is not Android. A Java failure
    // raises JavaError and caches nothing; a none result is cached as none.
    static stage::Ref<JavaObject> GetJavaObject(const std::string& className, const std::optional<std::string>& classField,
                                                const std::string& classMethod);

    // Calls, by name, the operation `methodName` of the handle for `className` as a generic
    // operation with the type argument `genericType` (none: the untyped operation), passing
    // `javaMethod` and `args`; for "Call" that is the Java instance method `javaMethod` with
    // `args`, its result as `genericType`. None when there is no handle.
    static VarValue JavaCaller(const std::string& className, const std::optional<std::string>& classField,
                               const std::string& classMethod, const std::string& methodName,
                               const std::string& javaMethod, std::shared_ptr<stage::TypeInfo> genericType,
                               const VarArray& args);

    // An SDK message for the boot component's `onSdkMessage`: reads its type, logs "Send to ts"
    // and raises `onMessage`, then raises `onCsMessage`. Returns the type; the caller runs its
    // teardown when it is `SdkMsgType::DESTROY`.
    static std::int32_t DeliverMessage(const std::string& msgJson);

    // Raises `onDestroy`, releases every cached handle once and drops the cache, and clears every
    // event. Safe to call again.
    static void Destroy();
};

} // namespace game
