#pragma once
// The native iOS SDK as the host reaches it: a message type with a JSON text, and the call that
// tells it the UI is up. Its answers come back as callbacks by name on the scene object that
// carries `IosSdk` (ios_sdk.h).
//
// `IosSdkBridge::Current()` is the SDK of the process: the desktop one unless an iOS player, or
// a test acting as one, installs another. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {

class IosSdkBridge {
public:
    virtual ~IosSdkBridge() = default;

    virtual void CallSDkFunc(const std::string& type, const std::string& jsonpara) = 0;
    virtual void CallUIActiveInit() = 0;

    static const std::shared_ptr<IosSdkBridge>& Current();
    // Installs `sdk` (none: back to the desktop one).
    static void Install(std::shared_ptr<IosSdkBridge> sdk);
};

// No iOS SDK on this player: calls are written to the engine log and go nowhere.
class DesktopIosSdk final : public IosSdkBridge {
public:
    void CallSDkFunc(const std::string& type, const std::string& jsonpara) override;
    void CallUIActiveInit() override;
};

// A scripted iOS SDK for tests and for acting as an iOS player: records every call and answers
// from a table with a callback by name (the way the real SDK answers a login with
// "CallLoginBack" and a JSON text).
class FakeIosSdk final : public IosSdkBridge {
public:
    struct Call {
        std::string type; // "UIActiveInit" for CallUIActiveInit
        std::string jsonpara;
    };
    struct Reply {
        std::string method;
        std::string json;
    };

    // The object the callbacks go to (the scene object carrying `IosSdk`).
    explicit FakeIosSdk(std::string objectName) : target(std::move(objectName)) {}

    // Answers every call of `type` with the callback `method` carrying `json`.
    void Answer(const std::string& type, std::string method, std::string json);
    // A callback by name, as the SDK sends one on its own. False when nothing received it.
    bool Raise(const std::string& method, const std::string& json);

    const std::vector<Call>& Calls() const { return calls; }

    void CallSDkFunc(const std::string& type, const std::string& jsonpara) override;
    void CallUIActiveInit() override;

private:
    std::string target;
    std::map<std::string, Reply> replies;
    std::vector<Call> calls;
};

} // namespace game
