// The bound SDK classes through the real script engine, with a scripted Java side acting as the
// Android player and a scripted iOS SDK: script listeners reached by host messages, Java calls
// by name from scripts, failures as script errors, and every Java reference released once when
// the host tears down.
#include "bindings_test_support.h"

#include "platform/fake_java_bridge.h"
#include "platform/ios_sdk.h"
#include "platform/ios_sdk_bridge.h"
#include "platform/system_sdk.h"
#include "stage/application.h"
#include "stage/scenode.h"

namespace bindingstest {
namespace {

using namespace game;

constexpr const char* DOWNLOADER = "com.zelo.apkdownloader.DownLoader";

// The boot component's message operation, as the Java side addresses it.
class MessageTarget : public stage::GameBehaviour {
    STAGE_COMPONENT(MessageTarget, stage::GameBehaviour)
public:
    MessageTarget()
    {
        // Delivery comes before the teardown, so script listeners still see the destroy message
        // itself. Only a message whose type comes back as DESTROY leads on to Destroy; the others
        // stop after delivery.
        DefineCall("onSdkMessage", std::function<void(const std::string&)>([](const std::string& msg) {
                       if (SystemSDK::DeliverMessage(msg) == SdkMsgType::DESTROY)
                           SystemSDK::Destroy();
                   }));
    }
};

class SdkScriptTest : public RegisteredTest {
protected:
    // The base fixture goes first, then the platform and the fake bridge, so the SDK calls made by
    // the tests find Android and a Java side already in place.
    void SetUp() override
    {
        RegisteredTest::SetUp();
        stage::Application::SetPlatform(stage::RuntimePlatform::Android);
        java = std::make_shared<FakeJavaBridge>();
        JavaBridge::Install(java);
        singleton = java->Instance(DOWNLOADER);
        // The handler hands back one prepared object, so repeated getInstance calls would give the
        // same Java object.
        java->OnStatic(DOWNLOADER, "getInstance", [this](FakeJavaBridge&, const JavaArgs&) { return singleton; });
        // True only when exactly two arguments arrive, which shows that the script's array was
        // spread into separate Java arguments.
        java->OnCall(DOWNLOADER, "download", [](FakeJavaBridge&, const JavaArgs& a) -> JavaValue { return a.size() == 2; });
        // The first argument comes back unchanged, so the type the script asks for decides whether
        // the result converts.
        java->OnCall(DOWNLOADER, "echo", [](FakeJavaBridge&, const JavaArgs& a) { return a.at(0); });
        java->OnCall(DOWNLOADER, "fail", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue {
            throw JavaError("java.lang.RuntimeException: boom");
        });
        java->OnStatic("com.sdk.Factory", "make", [](FakeJavaBridge& j, const JavaArgs&) { return j.Instance("com.sdk.Made"); });
        java->OnCall("com.sdk.Made", "name", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return std::string("made"); });
        // The node's name and the operation name defined by MessageTarget form the address that
        // SendMessage uses in the tests.
        root = stage::Scenode::Create("root");
        root->AddComponent<MessageTarget>();
    }
    // Destroy runs while the fake bridge is still installed, so cached references go back to the
    // bridge that counts them. The static iOS listener and both bridges are then cleared because
    // they would outlive this test. Some tests have already called Destroy, so repeating it must
    // do no harm.
    void TearDown() override
    {
        SystemSDK::Destroy();
        IosSdk::onIosLoginBack = nullptr;
        JavaBridge::Install(nullptr);
        IosSdkBridge::Install(nullptr);
        RegisteredTest::TearDown();
    }

    std::shared_ptr<FakeJavaBridge> java;
    JavaRef singleton;
    stage::Ref<stage::Scenode> root;
};

TEST_F(SdkScriptTest, ScriptListenersReceiveSdkMessagesAndTheDestroyMessageTearsDown)
{
    // Each listener pushes its own mark into one array, so the joined text later proves the order
    // of arrival as well as the content. The closing 'ok' gives the run a plain value to compare.
    ASSERT_EQ(Run("var got = []; Game.SystemSDK.onMessage = function (m) { got.push(m); };"
                  "Game.SystemSDK.onDestroy = function () { got.push('destroyed'); };"
                  "Game.SystemSDK.onApplicationPause = function (p) { got.push('pause:' + p); };"
                  "Game.SystemSDK.onPressQuitKey = function () { got.push('quit'); }; 'ok'"),
              "ok");
    ASSERT_TRUE(java->SendMessage("root", "onSdkMessage", R"({"msgtype":1,"sdk":"登录"})"));
    // The host raises these two through the same static members the script assigned, without a
    // Java message.
    SystemSDK::onApplicationPause(true);
    SystemSDK::onPressQuitKey();
    ASSERT_TRUE(java->SendMessage("root", "onSdkMessage", R"({"msgtype" : 13})"));
    // The destroy message shows up first as an ordinary message and then as 'destroyed'. Its odd
    // spacing around the colon survives, so scripts get the original text and not a rewritten form
    // of the JSON.
    EXPECT_EQ(Run("got.join('|')"), R"({"msgtype":1,"sdk":"登录"}|pause:true|quit|{"msgtype" : 13}|destroyed)");
    EXPECT_EQ(Run("String(Game.SystemSDK.onMessage) + String(Game.SystemSDK.onDestroy)"), "nullnull")
        << "after the teardown scripts must set their listeners again";
    // The node still accepts the message after the teardown, but no script listener is left, so
    // the array stays at its five entries.
    ASSERT_TRUE(java->SendMessage("root", "onSdkMessage", R"({"msgtype":1})"));
    EXPECT_EQ(Run("got.length"), "5");
}

TEST_F(SdkScriptTest, ScriptsCallJavaByNameWithTypedResults)
{
    // The arguments are the class, null, the static getter, the operation, the Java method, the
    // wanted result type and the method's arguments. The getter supplies the object, and download
    // then sees two strings and answers true.
    EXPECT_EQ(Run("Game.SystemSDK.JavaCaller('com.zelo.apkdownloader.DownLoader', null, 'getInstance', 'Call', "
                  "'download', Stage.Type.GetType('Boolean'), ['https://cdn.test/a.apk', '100'])"),
              "true");
    ASSERT_EQ(java->RecordsOf("Call").size(), 1u);
    // The '100' must stay a string on its way to Java and not turn into a number.
    EXPECT_EQ(java->RecordsOf("Call")[0].args, (JavaArgs{std::string("https://cdn.test/a.apk"), std::string("100")}));
    // No handler is registered for 'other', so a good answer can only come from the handle kept
    // for this class. Adding 1 checks the type too: a number gives 42, while a string would give
    // '411'.
    EXPECT_EQ(Run("Game.SystemSDK.JavaCaller('com.zelo.apkdownloader.DownLoader', null, 'other', 'Call', 'echo', "
                  "Stage.Type.GetType('Int32'), [41]) + 1"),
              "42")
        << "the cached handle serves the second call";
    // The getter name 'x' has no handler either, so this is again the cached handle. The global o
    // stays available to the next script.
    EXPECT_EQ(Run("var o = Game.SystemSDK.GetJavaObject('com.zelo.apkdownloader.DownLoader', null, 'x');"
                  "(o instanceof Stage.JavaObject) + ':' + o.Call('echo', ['文字']) + ':' + o.isReleased"),
              "true:文字:false");
    // The same typed operation reached through the script's own call by name.
    EXPECT_EQ(Run("Game.DynCaller.JavaInvoke(Stage.JavaObject.GetType(), o, 'Call', Stage.Type.GetType('String'), "
                  "'echo', ['by name'])"),
              "by name");
    // A class proxy made by the script, and an object it returns.
    EXPECT_EQ(Run("var f = new Stage.JavaClass('com.sdk.Factory'); var m = f.CallStatic('make', []);"
                  "var n = m.Call('name', []); m.Dispose(); f.Dispose();"
                  "f.className + ':' + n + ':' + m.isReleased"),
              "com.sdk.Factory:made:true");
    EXPECT_NE(Run("m.Call('name', [])").find("on a released Java object"), std::string::npos)
        << "a disposed proxy refuses calls";
    // Here o shares the cached handle and holds no second reference, so with f and m disposed the
    // count is 1.
    EXPECT_EQ(java->LiveRefs(), 1u) << "disposed proxies gave their references back; the cached one stays";
}

TEST_F(SdkScriptTest, JavaFailuresAndWrongCallsBecomeScriptErrors)
{
    const std::string call = "Game.SystemSDK.JavaCaller('com.zelo.apkdownloader.DownLoader', null, 'getInstance', ";
    // Only the start of each error is compared, since the engine may add more text after the
    // message.
    auto starts = [](const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; };
    EXPECT_PRED2(starts, Run(call + "'Call', 'fail', null, [])"),
                 "error: Error: throw JavaError: java.lang.RuntimeException: boom");
    // echo returns the 3 it was given, and the conversion to the requested Boolean is what fails.
    EXPECT_PRED2(starts, Run(call + "'Call', 'echo', Stage.Type.GetType('Boolean'), [3])"),
                 "error: Error: throw HostError: InvalidCastException: the Java result 3 is not a Boolean");
    // The result type and the argument array are left out, so the call is refused for its argument
    // count. The text has no 'throw' part, unlike the errors raised by the Java call or the
    // conversion.
    EXPECT_PRED2(starts, Run(call + "'Call', 'echo')"), "error: Error: Parameter number mismatch");
    EXPECT_PRED2(starts, Run("Game.SystemSDK.GetJavaObject('com.missing.Class', null, 'get')"),
                 "error: Error: throw JavaError: java.lang.ClassNotFoundException: com.missing.Class");
    // The same 'fail' call that raised an error on Android now has to yield null, so the platform
    // is checked before any Java method runs.
    stage::Application::SetPlatform(stage::RuntimePlatform::IOS);
    EXPECT_EQ(Run(call + "'Call', 'fail', null, [])"), "null") << "off Android nothing reaches Java";
    EXPECT_TRUE(reports.empty());
}

TEST_F(SdkScriptTest, TeardownReleasesEveryJavaReferenceScriptsHeldExactlyOnce)
{
    // Three references stay: the cached handle, one class proxy and the made object. The second
    // JavaClass is only a temporary for CallStatic, so the count is 3 and not 4.
    ASSERT_EQ(Run("var keep = [Game.SystemSDK.GetJavaObject('com.zelo.apkdownloader.DownLoader', null, 'getInstance'),"
                  " new Stage.JavaClass('com.sdk.Factory'), new Stage.JavaClass('com.sdk.Factory').CallStatic('make', [])];"
                  "keep.length"),
              "3");
    EXPECT_EQ(java->LiveRefs(), 3u) << "the class proxy the script dropped at once went back at once";
    // The host's teardown order: the SDK bridge first, the script engine last.
    SystemSDK::Destroy();
    // The first Destroy takes back only what the SDK cached. The class proxy belongs to the script
    // and stays usable until the engine goes.
    EXPECT_EQ(Run("keep[0].isReleased + ':' + keep[1].isReleased"), "true:false") << "the cached handle went back";
    SystemSDK::Destroy();
    // The two references still held by the script array have to come back during these two calls.
    // No script can run after this point.
    RixScriptManager::Destroy();
    engine.OnDestroy();
    EXPECT_EQ(java->LiveRefs(), 0u);
    // A zero live count alone could hide a double release. No bad releases, together with as many
    // releases as references handed out, means one release for each.
    EXPECT_EQ(java->BadReleases(), 0u);
    EXPECT_EQ(java->Releases(), java->RefsHandedOut());
}

TEST_F(SdkScriptTest, IosCallbacksReachScriptsAndScriptsCallTheSdkOnIos)
{
    stage::Application::SetPlatform(stage::RuntimePlatform::IOS);
    auto sdk = std::make_shared<FakeIosSdk>("SDKObject");
    IosSdkBridge::Install(sdk);
    // The node carries the same name that was given to the fake SDK, which is how its answers find
    // the IosSdk component.
    stage::Scenode::Create("SDKObject")->AddComponent<IosSdk>();
    sdk->Answer("login", "CallLoginBack", R"({"uid":"7"})");
    // The scripted login answer is already in the array when the same script joins it, so the
    // callback arrives before the run ends. The second SDK call adds no login entry.
    EXPECT_EQ(Run("var logins = []; Game.IosSdk.onIosLoginBack = function (j) { logins.push(j); };"
                  "Game.IosSdk.IosCallSDkFunc('login', '{\"a\":1}'); Game.IosSdk.IosCallUIActiveInit(); logins.join()"),
              R"({"uid":"7"})");
    // Both script calls reached the SDK, with login first and its JSON text unchanged.
    ASSERT_EQ(sdk->Calls().size(), 2u);
    EXPECT_EQ(sdk->Calls()[0].jsonpara, R"({"a":1})");
}

} // namespace
} // namespace game
