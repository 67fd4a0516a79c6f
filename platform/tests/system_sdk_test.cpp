// The SDK bridge against a scripted Java side: the handle cache, typed calls by name, failures,
// teardown, and SDK messages delivered by name to the boot component's operation.
#include "platform_fixture.h"

#include "platform/sdk_message.h"
#include "script_host/bind_class.h"
#include "stage/behaviour.h"

#include <iomanip>
#include <sstream>

namespace game::testing {
namespace {

constexpr const char* DOWNLOADER = "com.zelo.apkdownloader.DownLoader";

// Wraps a type descriptor in the shared pointer that JavaCaller takes, without owning it. The
// deleter does nothing, so `t` must outlive the result; the JavaTypes descriptors passed here are
// not freed by it.
std::shared_ptr<stage::TypeInfo> TypeArgOf(const stage::TypeInfo& t)
{
    return std::shared_ptr<stage::TypeInfo>(const_cast<stage::TypeInfo*>(&t), [](stage::TypeInfo*) {});
}

// Acts as the boot component's `onSdkMessage`: delivers the message and, for DESTROY, runs the
// SDK bridge's part of the teardown.
class SdkReceiver : public stage::GameBehaviour {
    STAGE_COMPONENT(SdkReceiver, stage::GameBehaviour)
public:
    SdkReceiver()
    {
        // Registers the operation under its name in the constructor, so a message sent by name
        // finds it once the component is on a scene object.
        DefineCall("onSdkMessage", std::function<void(const std::string&)>([this](const std::string& msg) {
                       // DeliverMessage returns after both listeners have run, so they still get
                       // the DESTROY message before Destroy clears them.
                       if (SystemSDK::DeliverMessage(msg) == SdkMsgType::DESTROY) {
                           ++teardowns;
                           SystemSDK::Destroy();
                       }
                   }));
    }
    int teardowns = 0;
};

class SystemSdkTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The base creates `java`, which the lines below script, so it must run first.
        PlatformTest::SetUp();
        // The package downloader: a singleton whose download() answers true.
        singleton = java->Instance(DOWNLOADER);
        // Every call hands out the same reference, which makes the class a singleton on the Java
        // side.
        java->OnStatic(DOWNLOADER, "getInstance", [this](FakeJavaBridge&, const JavaArgs&) { return singleton; });
        // True needs two arguments with a string first, so a lost or wrongly converted argument
        // shows up as false.
        java->OnCall(DOWNLOADER, "download", [](FakeJavaBridge&, const JavaArgs& args) -> JavaValue {
            return args.size() == 2 && std::holds_alternative<std::string>(args[0]);
        });
    }
    JavaRef singleton;
};

TEST_F(SystemSdkTest, OffAndroidNothingTouchesJava)
{
    for (auto platform : {stage::RuntimePlatform::LinuxDesktop, stage::RuntimePlatform::WindowsDesktop,
                          stage::RuntimePlatform::IOS}) {
        stage::Application::SetPlatform(platform);
        EXPECT_FALSE(SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance"));
        EXPECT_TRUE(SystemSDK::JavaCaller(DOWNLOADER, std::nullopt, "getInstance", "Call", "download",
                                          TypeArgOf(JavaTypes::Boolean()), {VarValue("u"), VarValue("1")})
                        .IsNone());
    }
    // Not even a class lookup was recorded on the fake, though it is still installed.
    EXPECT_TRUE(java->Records().empty());
    // The platform check comes before the cache is made, so there is no map at all, as opposed to
    // an empty one.
    EXPECT_FALSE(SystemSDK::javaobjects);
}

TEST_F(SystemSdkTest, TheDesktopBridgeSaysNotAndroid)
{
    // The platform is still Android here, so GetJavaObject gets past its own check and the failure
    // comes from the desktop bridge.
    JavaBridge::Install(nullptr);
    EXPECT_FALSE(JavaBridge::Current()->IsAvailable());
    try {
        SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance");
        FAIL() << "no error";
    } catch (const JavaError& e) {
        EXPECT_NE(std::string(e.what()).find("not Android"), std::string::npos) << e.what();
    }
    EXPECT_THROW(JavaObject::New("java.lang.Object", {}), JavaError);
    // The map is created before the class is opened, so after the failure it exists but holds no
    // entry.
    EXPECT_TRUE(SystemSDK::javaobjects->empty()) << "a failure caches nothing";
}

TEST_F(SystemSdkTest, JavaCallerRunsTheTypedInstanceCallOnTheClassMethodsObject)
{
    VarValue started = SystemSDK::JavaCaller(DOWNLOADER, std::nullopt, "getInstance", "Call", "download",
                                             TypeArgOf(JavaTypes::Boolean()),
                                             {VarValue("https://cdn.test/game.apk"), VarValue("89653248")});
    ASSERT_TRUE(started.IsBool());
    EXPECT_TRUE(started.Bool());
    const auto& r = java->Records();
    // The first request costs four bridge operations: find the class, call getInstance, release
    // the class, call download. The checks below follow that order.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].op, "FindClass");
    EXPECT_EQ(r[1].op + " " + r[1].member, "CallStatic getInstance");
    EXPECT_EQ(r[2].op, "Release") << "the class handle is released once the object is had";
    EXPECT_EQ(r[3].op + " " + r[3].member, "Call download");
    EXPECT_EQ(r[3].args, (JavaArgs{std::string("https://cdn.test/game.apk"), std::string("89653248")}));
    // Two references were handed out, the class and the singleton. The class went back, which
    // leaves one.
    EXPECT_EQ(java->LiveRefs(), 1u) << "only the cached object stays";

    // Without a type argument the untyped operation runs; a name the handle lacks is a failure.
    EXPECT_TRUE(SystemSDK::JavaCaller(DOWNLOADER, std::nullopt, "getInstance", "Call", "download", nullptr,
                                      {VarValue("u"), VarValue("1")})
                    .Bool());
    // "Fly" is looked up among the operations of the proxy, not in Java, so it fails as a
    // HostError. The "missing" case below uses the valid operation "Call" and fails on the Java
    // side instead.
    EXPECT_THROW(SystemSDK::JavaCaller(DOWNLOADER, std::nullopt, "getInstance", "Fly", "download",
                                       TypeArgOf(JavaTypes::Boolean()), {}),
                 HostError);
    // A Java exception inside the instance call reaches the caller.
    EXPECT_THROW(SystemSDK::JavaCaller(DOWNLOADER, std::nullopt, "getInstance", "Call", "missing",
                                       TypeArgOf(JavaTypes::Boolean()), {}),
                 JavaError);
}

TEST_F(SystemSdkTest, TheFirstCallForAClassDecidesTheCachedHandle)
{
    // This would give a new instance if it ran, so the comparison below can tell the two apart.
    java->OnStatic(DOWNLOADER, "getOther", [](FakeJavaBridge& j, const JavaArgs&) { return j.Instance(DOWNLOADER); });
    auto first = SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance");
    // Names both a field and another method, yet neither is used: the cache key is the class name
    // alone, and the first call has filled it.
    auto second = SystemSDK::GetJavaObject(DOWNLOADER, std::string("INSTANCE"), "getOther");
    EXPECT_EQ(first.Get(), second.Get());
    SystemSDK::JavaCaller(DOWNLOADER, std::nullopt, "getOther", "Call", "download", TypeArgOf(JavaTypes::Boolean()),
                          {VarValue("u"), VarValue("1")});
    // Three requests were made for the class, and only the first reached Java: one static call,
    // one class lookup and no field read.
    EXPECT_EQ(java->RecordsOf("CallStatic").size(), 1u);
    EXPECT_TRUE(java->RecordsOf("GetStaticField").empty());
    EXPECT_EQ(java->RecordsOf("FindClass").size(), 1u);
}

TEST_F(SystemSdkTest, AStaticFieldGivesTheObjectWhenNamed)
{
    java->SetStaticField("com.sdk.Bridge", "INSTANCE", java->Instance("com.sdk.Bridge"));
    // A plain number in a static field, for the case where the value read is not an object.
    java->SetStaticField("com.sdk.Number", "VALUE", std::int32_t{3});
    auto obj = SystemSDK::GetJavaObject("com.sdk.Bridge", std::string("INSTANCE"), "unused");
    ASSERT_TRUE(obj);
    EXPECT_EQ(java->ClassOf(obj->ref()), "com.sdk.Bridge");
    // With a field name given, the method name "unused" is never called.
    EXPECT_TRUE(java->RecordsOf("CallStatic").empty());
    // A field that holds no object is a failure; nothing is cached and the class goes back.
    EXPECT_THROW(SystemSDK::GetJavaObject("com.sdk.Number", std::string("VALUE"), ""), JavaError);
    // The exception is thrown before the cache is written, so the class has no entry, not even a
    // none one.
    EXPECT_EQ(SystemSDK::javaobjects->count("com.sdk.Number"), 0u);
    // The one live reference is the cached com.sdk.Bridge object; both class handles have gone
    // back.
    EXPECT_EQ(java->LiveRefs(), 1u);
}

TEST_F(SystemSdkTest, AJavaFailureReleasesTheClassAndCachesNothing)
{
    // The first attempt throws and the second gives an object, which tells a retried call from a
    // cached failure.
    int attempts = 0;
    java->OnStatic("com.sdk.Flaky", "get", [&](FakeJavaBridge& j, const JavaArgs&) -> JavaValue {
        if (++attempts == 1)
            throw JavaError("java.lang.IllegalStateException: not ready");
        return j.Instance("com.sdk.Flaky");
    });
    try {
        SystemSDK::GetJavaObject("com.sdk.Flaky", std::nullopt, "get");
        FAIL() << "no error";
    } catch (const JavaError& e) {
        // The Java error passes through GetJavaObject with its text unchanged.
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: not ready");
    }
    // The throw skips the explicit Dispose, so the class handle goes back when `cls` leaves scope.
    EXPECT_EQ(java->LiveRefs(), 0u);
    EXPECT_EQ(SystemSDK::javaobjects->count("com.sdk.Flaky"), 0u);
    EXPECT_THROW(SystemSDK::GetJavaObject("com.unknown.Class", std::nullopt, "get"), JavaError);
    // The failed attempt left no entry, so the method runs again, this time as attempt 2.
    EXPECT_TRUE(SystemSDK::GetJavaObject("com.sdk.Flaky", std::nullopt, "get")) << "the next call tries again";
    EXPECT_EQ(java->BadReleases(), 0u);
}

TEST_F(SystemSdkTest, ACachedNoneStaysNoneUntilDestroy)
{
    int calls = 0;
    java->OnStatic("com.sdk.Absent", "get", [&](FakeJavaBridge&, const JavaArgs&) -> JavaValue {
        ++calls;
        // An empty reference stands for Java's null. GetJavaObject stores it as a none entry and
        // does not treat it as an error.
        return JavaRef{};
    });
    EXPECT_FALSE(SystemSDK::GetJavaObject("com.sdk.Absent", std::nullopt, "get"));
    EXPECT_TRUE(SystemSDK::JavaCaller("com.sdk.Absent", std::nullopt, "get", "Call", "x", nullptr, {}).IsNone());
    // JavaCaller found the none entry and gave none without asking Java again, so the method has
    // run once for two requests.
    EXPECT_EQ(calls, 1);
    // Drops the whole map, none entries included, so the next request asks Java a second time.
    SystemSDK::Destroy();
    EXPECT_FALSE(SystemSDK::GetJavaObject("com.sdk.Absent", std::nullopt, "get"));
    EXPECT_EQ(calls, 2);
}

TEST_F(SystemSdkTest, DestroyReleasesEveryHandleOnceClearsTheEventsAndIsSafeTwice)
{
    java->OnStatic("com.sdk.A", "get", [](FakeJavaBridge& j, const JavaArgs&) { return j.Instance("com.sdk.A"); });
    // Puts a none entry in the cache, which Destroy has to step over while it releases the others.
    java->OnStatic("com.sdk.None", "get", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return JavaRef{}; });
    stage::Ref<JavaObject> held = SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance");
    SystemSDK::GetJavaObject("com.sdk.A", std::nullopt, "get");
    SystemSDK::GetJavaObject("com.sdk.None", std::nullopt, "get");
    // The downloader and com.sdk.A hold one reference each; com.sdk.None adds none.
    EXPECT_EQ(java->LiveRefs(), 2u);

    // `others` counts calls to every event except onDestroy. It must stay 0, since teardown clears
    // those events without raising them.
    int destroyed = 0, others = 0;
    SystemSDK::onDestroy = [&] { ++destroyed; };
    SystemSDK::onMessage = [&](const std::string&) { ++others; };
    SystemSDK::onCsMessage = [&](std::int32_t, const std::string&) { ++others; };
    SystemSDK::onApplicationPause = [&](bool) { ++others; };
    SystemSDK::onPressQuitKey = [&] { ++others; };
    SystemSDK::onKeyDown = [&](stage::KeyCode) { ++others; };
    SystemSDK::Destroy();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(java->LiveRefs(), 0u);
    // The cache itself is gone, so a later GetJavaObject would start a new one.
    EXPECT_FALSE(SystemSDK::javaobjects);
    EXPECT_FALSE(SystemSDK::onMessage || SystemSDK::onCsMessage || SystemSDK::onApplicationPause ||
                 SystemSDK::onPressQuitKey || SystemSDK::onKeyDown || SystemSDK::onDestroy);
    // A proxy still held elsewhere is none now, and letting it go releases nothing again.
    EXPECT_TRUE(held->isReleased());
    // The proxy outlives the cache because `held` shares it, but a call on it must fail and not
    // use the released reference.
    EXPECT_THROW(held->CallUntyped("download", {}), JavaError);
    // Letting the last holder go must not release the reference again; the BadReleases check at
    // the end would count that.
    held = nullptr;
    SystemSDK::Destroy();
    // The first teardown cleared onDestroy after raising it, so the second one finds no listener.
    EXPECT_EQ(destroyed, 1) << "the second teardown raises nothing";
    EXPECT_EQ(others, 0);
    EXPECT_EQ(java->Releases(), java->RefsHandedOut()) << "every reference handed out came back";
    EXPECT_EQ(java->BadReleases(), 0u) << "none came back twice";
}

TEST_F(SystemSdkTest, TypedResultsConvertOrFailAndUnwantedObjectsGoBack)
{
    java->OnCall(DOWNLOADER, "echo", [](FakeJavaBridge&, const JavaArgs& a) { return a.at(0); });
    java->OnCall(DOWNLOADER, "int", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return std::int32_t{5}; });
    // 1 << 40 is 1099511627776, which fits 64 bits but not 32. The same result therefore converts
    // to Int64 and fails as Int32.
    java->OnCall(DOWNLOADER, "long", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return std::int64_t{1} << 40; });
    java->OnCall(DOWNLOADER, "float", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return 0.5f; });
    java->OnCall(DOWNLOADER, "null", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return std::monostate{}; });
    java->OnCall(DOWNLOADER, "obj", [](FakeJavaBridge& j, const JavaArgs&) -> JavaValue { return j.Instance("x.Y"); });
    auto obj = SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance");
    // The cached object is already alive, so the loop is measured against this count and not
    // against zero.
    const std::size_t before = java->LiveRefs();

    const struct {
        const char* method;
        // Null means no type argument: the call is made and its result is dropped, as the "none"
        // expectations for a null type show.
        const stage::TypeInfo* type;
        const char* expect; // "error", or the value's kind and text
    } cases[] = {
        {"int", &JavaTypes::Int32(), "n5"},       {"int", &JavaTypes::Int64(), "n5"},
        {"int", &JavaTypes::Double(), "n5"},      {"int", &JavaTypes::Boolean(), "error"},
        {"int", &JavaTypes::String(), "error"},   {"long", &JavaTypes::Int64(), "n1099511627776"},
        {"long", &JavaTypes::Int32(), "error"},   {"float", &JavaTypes::Single(), "n0.5"},
        {"null", &JavaTypes::String(), "none"},   {"null", &JavaObject::StaticType(), "none"},
        {"obj", &JavaTypes::Boolean(), "error"},  {"obj", nullptr, "none"},
        {"obj", &JavaObject::StaticType(), "object"}, {"int", nullptr, "none"},
        {"int", &JavaObject::StaticType(), "n5"}, {"int", &JavaClass::StaticType(), "error"},
    };
    // Numbers widen but do not turn into other kinds: 5 is accepted as Int32, Int64 and Double,
    // and refused as Boolean and String. A Java null gives none for String and for JavaObject.
    // Asking for JavaObject lets a number through as it is, while JavaClass refuses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " as " + (c.type ? c.type->Name() : "void"));
        std::string got;
        try {
            // `v` lives only inside the try block, so an object result is let go before the next
            // case starts.
            VarValue v = obj->Call(c.type, c.method, {});
            if (v.IsNone())
                got = "none";
            else if (v.IsNumber()) {
                std::ostringstream s;
                // The default of 6 digits would print the long as 1.09951e+12; 15 digits show
                // 1099511627776 in full.
                s << "n" << std::setprecision(15) << v.Number();
                got = s.str();
            } else if (v.IsObject())
                got = v.Object().As<JavaObject>() && java->ClassOf(v.Object().As<JavaObject>()->ref()) == "x.Y" ? "object" : "?";
            else
                got = "other";
        } catch (const HostError&) {
            got = "error";
        }
        EXPECT_EQ(got, c.expect);
    }
    // The "obj" method hands out a new reference in each of its cases: refused as Boolean, dropped
    // without a type, and returned as an object. All of them must be back by now.
    EXPECT_EQ(java->LiveRefs(), before) << "every object result was released once unused";
    EXPECT_EQ(java->BadReleases(), 0u);
}

TEST_F(SystemSdkTest, ScriptValuesCrossToJavaByTheirKinds)
{
    auto obj = SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance");
    java->OnCall(DOWNLOADER, "take", [](FakeJavaBridge&, const JavaArgs&) -> JavaValue { return std::monostate{}; });
    // Script numbers are doubles, and their value picks the Java kind. 3.0 and -2147483648.0 are
    // whole and fit 32 bits, so they go over as integers. 2147483648.0 is one past the largest
    // 32-bit integer and stays a double, as does 0.25. None becomes null, and a proxy becomes the
    // reference it holds.
    obj->CallUntyped("take", {VarValue(true), VarValue(3.0), VarValue(-2147483648.0), VarValue(2147483648.0),
                              VarValue(0.25), VarValue("文本"), VarValue(), VarValue(HostObject::From(obj))});
    const auto calls = java->RecordsOf("Call");
    ASSERT_EQ(calls.size(), 1u);
    // The smallest 32-bit integer is written as -2147483647 - 1 because the literal 2147483648
    // does not fit an int before the minus sign applies.
    EXPECT_EQ(calls[0].args, (JavaArgs{true, std::int32_t{3}, std::int32_t{-2147483647 - 1}, 2147483648.0, 0.25,
                                       std::string("文本"), std::monostate{}, obj->ref()}));
    // A script array is not converted and is refused with a HostError.
    EXPECT_THROW(obj->CallUntyped("take", {VarValue(VarArray{})}), HostError);
}

TEST_F(SystemSdkTest, SdkMessagesOfEachTypeReachTheListenersByName)
{
    // The name must match the "root" that SendMessage is given below, since the receiver is found
    // by its object's name.
    stage::Ref<stage::Scenode> node = stage::Scenode::Create("root");
    stage::Ref<SdkReceiver> receiver = node->AddComponent<SdkReceiver>();
    // Besides the three known types, this covers an unknown number (42, passed on as it is), a
    // message without a type and one with quoted digits. The last two are type 0 and still reach
    // both listeners. The text "13" in quotes must not start a teardown.
    const struct {
        const char* text;
        std::int32_t type;
        bool teardown;
    } cases[] = {
        {R"({"msgtype":1,"sdk":"ready"})", SdkMsgType::INITSDK, false},
        {R"({"msgtype" : 7, "url":"x"})", SdkMsgType::VERSIONUPDATE, false},
        {R"({"msgtype":42})", 42, false},
        {R"({"login":"ok"})", 0, false},
        {R"({"msgtype":"13"})", 0, false},
        {R"({"msgtype" : 13})", SdkMsgType::DESTROY, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> events;
        // The listeners are set anew for each case because they refer to this round's `events`,
        // and because a teardown clears them.
        SystemSDK::onMessage = [&](const std::string& m) { events.push_back("ts:" + m); };
        SystemSDK::onCsMessage = [&](std::int32_t t, const std::string& m) {
            events.push_back("cs:" + std::to_string(t) + ":" + m);
        };
        // Puts one handle in the cache, or finds the one from the round before, so the count below
        // is 1 without a teardown and 0 after one.
        SystemSDK::GetJavaObject(DOWNLOADER, std::nullopt, "getInstance");
        const int teardownsBefore = receiver->teardowns;
        // Goes the whole way by name: scene object, registered operation, DeliverMessage, then the
        // listeners.
        ASSERT_TRUE(java->SendMessage("root", "onSdkMessage", c.text));
        // The script listener comes first and the host listener second, and both get the text
        // unchanged. For type 42 the second entry starts with "cs:42:".
        EXPECT_EQ(events, (std::vector<std::string>{std::string("ts:") + c.text,
                                                    "cs:" + std::to_string(c.type) + ":" + c.text}));
        // `teardowns` adds up over the whole loop, so each case looks at the difference it made.
        EXPECT_EQ(receiver->teardowns - teardownsBefore, c.teardown ? 1 : 0);
        EXPECT_EQ(SystemSDK::onMessage == nullptr, c.teardown) << "the teardown clears the listeners";
        EXPECT_EQ(java->LiveRefs(), c.teardown ? 0u : 1u);
    }
    // No scene object has this name, so the send reports false and no receiver runs.
    EXPECT_FALSE(java->SendMessage("nobody", "onSdkMessage", "{}"));
}

} // namespace
} // namespace game::testing
