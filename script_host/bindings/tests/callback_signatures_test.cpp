// Host callbacks of the signatures the host hands out, made from script functions against the
// real bound classes: each argument reaches the script typed by its class.
#include "bindings_test_support.h"

#include <cstring>

#include "launcher/timer.h"
#include "resources/asset.h"
#include "resources/asset_request.h"
#include "resources/download_request.h"
#include "resources/url_asset.h"
#include "script_host/bind_types.h"
#include "script_host/delegate_binder.h"
#include "stage/input.h"
#include "stage/scenode.h"

namespace bindingstest {
namespace {

using namespace game;

class SignatureTest : public RegisteredTest {
protected:
    // A callback of signature Sig made from a script function that records what it received.
    template <typename Sig>
    std::function<Sig> Recorder()
    {
        const char* src =
            "(function () { var parts = []; for (var i = 0; i < arguments.length; ++i) { var a = arguments[i];"
            " parts.push(a === null ? 'null' : typeof a === 'object' ? (a.constructor && a.constructor.GetType ?"
            " a.constructor.GetType().FullName : 'untyped') : typeof a + ':' + a); }"
            " log.push(parts.join(' ')); })";
        pushstr(ctx, "recorder");
        compilelstr(ctx, src, std::strlen(src), 0);
        pcall(ctx, 0);
        std::function<Sig> f = DelegateBinder::Get<Sig>(ctx, -1);
        pop(ctx);
        return f;
    }
    std::string Log() { return Run("var s = log.join('|'); log = []; s"); }
    void SetUp() override
    {
        RegisteredTest::SetUp();
        Run("var log = [];");
    }
};

TEST_F(SignatureTest, ActionsOfValuesPassTheirValues)
{
    Recorder<void()>()();
    Recorder<void(std::string)>()("s");
    Recorder<void(std::int32_t)>()(-3);
    Recorder<void(float)>()(0.5f);
    Recorder<void(bool)>()(true);
    Recorder<void(std::int32_t, std::int32_t)>()(1, 2);
    Recorder<void(std::string, std::string)>()("a", "b");
    Recorder<void(float, float, float)>()(1, 2, 3);
    Recorder<void(stage::KeyCode)>()(stage::KeyCode::Escape);
    Recorder<void(std::string, bool, std::string)>()("id", false, "");
    EXPECT_EQ(Log(), "|string:s|number:-3|number:0.5|boolean:true|number:1 number:2|string:a string:b|"
                     "number:1 number:2 number:3|number:27|string:id boolean:false string:");
}

TEST_F(SignatureTest, ObjectsArriveTypedByTheirClass)
{
    auto node = stage::Scenode::Create("n");
    Recorder<void(stage::Scenode*, float, float, float)>()(node.Get(), 1, 2, 3);
    Recorder<void(stage::Vector2)>()(stage::Vector2{1, 2});
    auto timer = stage::MakeRef<Timer>("t", 1000, 1, nullptr);
    Recorder<void(Timer*)>()(timer.Get());
    auto request = stage::MakeRef<AssetRequest>(AssetPriority::Low1, false);
    Recorder<void(AssetRequest&)>()(*request);
    auto download = stage::MakeRef<DownloadRequest>(AssetPriority::Low1, false);
    Recorder<void(DownloadRequest&)>()(*download);
    auto url = stage::MakeRef<UrlAssetRequest>("http://127.0.0.1:9/", UrlAssetType::Text, false);
    Recorder<void(UrlAssetRequest&)>()(*url);
    Recorder<void(stage::Object*)>()(nullptr);
    EXPECT_EQ(Log(), "Stage.Scenode number:1 number:2 number:3|Stage.Vector2|Game.Timer|Game.AssetRequest|"
                     "Game.DownloadRequest|Game.UrlAssetRequest|null");
    timer->Stop();
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace bindingstest
