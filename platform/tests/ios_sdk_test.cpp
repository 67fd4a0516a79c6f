// The iOS SDK's callbacks by name reaching their script statics, and the calls into the SDK
// happening on iOS only; the crash reporter's switch.
#include "platform_fixture.h"

namespace game::testing {
namespace {

// Builds on PlatformTest, whose teardown clears the callback statics. The lambdas set in these
// tests refer to locals of the test body, so they must not outlive it.
class IosSdkTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The base goes first because it selects Android; the platform set on the next line would
        // otherwise be overwritten.
        PlatformTest::SetUp();
        stage::Application::SetPlatform(stage::RuntimePlatform::IOS);
        // The fake gets the same object name as the node created below. The two must agree,
        // because callbacks find their component by the scene object's name.
        sdk = std::make_shared<FakeIosSdk>("SDKObject");
        IosSdkBridge::Install(sdk);
        node = stage::Scenode::Create("SDKObject");
        node->AddComponent<IosSdk>();
    }
    std::shared_ptr<FakeIosSdk> sdk;
    stage::Ref<stage::Scenode> node;
};

TEST_F(IosSdkTest, EachCallbackByNameForwardsItsTextToItsStatic)
{
    // The table holds pointers to the statics, so one loop can install a listener in each and a
    // second loop can raise each by name.
    const std::pair<const char*, IosSdk::Callback*> table[] = {
        {"CallSDKInitBack", &IosSdk::onIosInitBack},
        {"CallLoginBack", &IosSdk::onIosLoginBack},
        {"CallPayBack", &IosSdk::onIosPayBack},
        {"CallSerVerListBack", &IosSdk::onIosGetSerVerList},
        {"CallSDKGetCurrFlag", &IosSdk::getCurrFlag},
        {"CallSDKLogout", &IosSdk::onIosLogout},
        {"CallSDKMiscData", &IosSdk::onGetIosSwithAndChannelIdAndMasterId},
        {"CallSDKInitStage", &IosSdk::isInited},
        {"CallSDKExit", &IosSdk::onIosExit},
        {"OcCallHostBack", &IosSdk::onIosSdkToTsMessage},
    };
    std::vector<std::string> got;
    // Each lambda keeps its own copy of the method name and puts it before the text. If a callback
    // reached the wrong static, the entry would carry another method's name and differ from
    // `want`.
    for (const auto& [method, field] : table)
        *field = [&got, m = std::string(method)](const std::string& json) { got.push_back(m + "=" + json); };
    std::vector<std::string> want;
    for (const auto& [method, field] : table) {
        // For "CallPayBack" this builds {"from":"CallPayBack"}, so every text is distinct as well.
        const std::string json = std::string(R"({"from":")") + method + "\"}";
        EXPECT_TRUE(sdk->Raise(method, json)) << method;
        want.push_back(method + std::string("=") + json);
    }
    // Comparing the whole lists checks the order too, and that each callback ran its static
    // exactly once.
    EXPECT_EQ(got, want);

    // A callback whose static is unset is dropped.
    IosSdk::onIosPayBack = nullptr;
    // Raise still gives true: the component receives the message, and only the static behind it is
    // empty.
    EXPECT_TRUE(sdk->Raise("CallPayBack", "{}"));
    EXPECT_EQ(got.size(), want.size());
}

TEST_F(IosSdkTest, CallsIntoTheSdkHappenOnIosOnlyAndItsAnswersComeBackByName)
{
    std::vector<std::string> logins;
    IosSdk::onIosLoginBack = [&](const std::string& json) { logins.push_back(json); };
    // Scripts the fake to reply to "login" through the named callback, as the SDK would.
    sdk->Answer("login", "CallLoginBack", R"({"uid":"42"})");
    IosSdk::IosCallSDkFunc("login", R"({"channel":1})");
    IosSdk::IosCallUIActiveInit();
    ASSERT_EQ(sdk->Calls().size(), 2u);
    EXPECT_EQ(sdk->Calls()[0].type + sdk->Calls()[0].jsonpara, R"(login{"channel":1})");
    EXPECT_EQ(sdk->Calls()[1].type, "UIActiveInit");
    // No frame runs between the call and this check, so the fake's answer has already come back by
    // the time the call returns.
    EXPECT_EQ(logins, (std::vector<std::string>{R"({"uid":"42"})"}));

    // The fake stays installed here, so the unchanged count shows that the platform decides, not a
    // lack of a bridge.
    for (auto other : {stage::RuntimePlatform::Android, stage::RuntimePlatform::LinuxDesktop}) {
        stage::Application::SetPlatform(other);
        IosSdk::IosCallSDkFunc("login", "{}");
        IosSdk::IosCallUIActiveInit();
    }
    EXPECT_EQ(sdk->Calls().size(), 2u) << "off iOS the calls do nothing";
}

TEST_F(IosSdkTest, TheCrashReporterSwitchesOnOnceAndKeepsTheUserId)
{
    DesktopCrashReporter desktop;
    desktop.EnableExceptionHandler();
    // A repeated switch-on must do no harm and leave the reporter enabled.
    desktop.EnableExceptionHandler();
    EXPECT_TRUE(desktop.IsEnabled());
    desktop.SetUserId("player-7");
    EXPECT_EQ(desktop.UserId(), "player-7");

    auto fake = std::make_shared<FakeCrashReporter>();
    CrashReporter::Install(fake);
    CrashReporter::Current()->EnableExceptionHandler();
    CrashReporter::Current()->SetUserId("u1");
    // The fake records calls in the order they came, so this also shows that Current gave the
    // installed reporter.
    EXPECT_EQ(fake->Calls(), (std::vector<std::string>{"enable", "user:u1"}));
    // Installing null does not leave Current empty: the next line calls through it.
    CrashReporter::Install(nullptr);
    EXPECT_FALSE(CrashReporter::Current()->IsEnabled()) << "back to a fresh desktop reporter";
}

} // namespace
} // namespace game::testing
