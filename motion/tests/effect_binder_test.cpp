// EffectBinder's load through the resource manager: a real bundle (an object template) served by
// a loopback server, downloaded, cached and loaded, then copied under each anchor; and an owner
// destroyed while its request is still downloading.
#include <gtest/gtest.h>

#include "motion/effects.h"
#include "resources/tests/loader_fixture.h"
#include "stage/engine_log.h"
#include "stage/transform.h"

namespace motion {
namespace {

using game::testing::B;
using game::ResLoader;
using game::testing::Item;
using stage::Ref;
using stage::Scenode;
using stage::Vector3;

class EffectBinderLoad : public game::testing::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        logId = stage::EngineLog::AddLogHandler([this](const std::string& msg, const std::string&, stage::LogType type) {
            if (type == stage::LogType::Warning || type == stage::LogType::Error)
                problems.push_back(msg);
        });
        // The effect: a root placed off its parent's origin, with one child.
        Publish(1, {Item{"effects/glow.ab",
                         B("template 1\n"
                           "object Glow\n"
                           "  component Transform\n"
                           "    field localPosition \"1 2 0\"\n"
                           "  end\n"
                           "  object spark\n"
                           "  end\n"
                           "end\n"),
                         false, {}, stage::BundleObjectKind::ObjectTemplate}});
        StartManager();
        ASSERT_EQ(LoadConfig(false), "");
    }
    void TearDown() override
    {
        stage::EngineLog::RemoveLogHandler(logId);
        LoaderFixture::TearDown();
    }
    // A binder on its own object, with two anchors at different places.
    void MakeBinder()
    {
        host = Scenode::Create("binder");
        anchorA = Scenode::Create("anchorA");
        anchorA->transform()->SetPosition({5, 0, 0});
        anchorB = Scenode::Create("anchorB");
        anchorB->transform()->SetPosition({0, 0, -3});
        binder = host->AddComponent<EffectBinder>();
        binder->effectT = {anchorA, anchorB};
        binder->effectPath = {"effects/Glow.prefab"};
    }

    Ref<Scenode> host, anchorA, anchorB;
    Ref<EffectBinder> binder;
    std::vector<std::string> problems;
    int logId = 0;
};

TEST_F(EffectBinderLoad, LoadedEffectIsCopiedUnderEveryAnchorKeepingItsLocalPlacement)
{
    MakeBinder();
    ASSERT_TRUE(Pump([&] { return anchorA->transform()->childCount() > 0 && anchorB->transform()->childCount() > 0; }));
    EXPECT_FALSE(binder->assetRequest) << "the finished request is let go";
    for (Scenode* anchor : {anchorA.Get(), anchorB.Get()}) {
        SCOPED_TRACE(anchor->name());
        ASSERT_EQ(anchor->transform()->childCount(), 1u);
        stage::Transform* copy = anchor->transform()->GetChild(0);
        EXPECT_EQ(copy->scenode()->name(), "Glow");
        // Not keeping world position: the template's local placement holds under the anchor.
        EXPECT_EQ(copy->localPosition(), Vector3(1, 2, 0));
        EXPECT_EQ(copy->position(), anchor->transform()->position() + Vector3(1, 2, 0));
        ASSERT_EQ(copy->childCount(), 1u);
        EXPECT_EQ(copy->GetChild(0)->scenode()->name(), "spark");
    }
    // Two copies of one effect, not one object moved twice.
    EXPECT_NE(anchorA->transform()->GetChild(0), anchorB->transform()->GetChild(0));
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Nothing more happens on later frames.
    Frames(5);
    EXPECT_EQ(anchorA->transform()->childCount(), 1u);
    EXPECT_EQ(anchorB->transform()->childCount(), 1u);
}

// The owner is destroyed while the bundle is still on its way; the download then completes. The
// request is aborted, nothing is attached and nothing fails; an anchor destroyed meanwhile is
// skipped while the others get their copy.
TEST_F(EffectBinderLoad, OwnerOrAnchorDestroyedMidLoadStaysSafe)
{
    server.CloseGate("effects/glow");
    MakeBinder();
    Frames(2);  // Start ran: the request is waiting for the download
    ASSERT_TRUE(binder->assetRequest);
    Ref<game::AssetRequest> pending = binder->assetRequest;
    host->DestroyNow();
    EXPECT_FALSE(binder->assetRequest);
    server.OpenGate();
    // The aborted request still finishes its load (the bundle stays in the manager's hands).
    ASSERT_TRUE(Pump([&] { return !pending->isLoading(); }, 20000));
    Frames(5);
    EXPECT_EQ(anchorA->transform()->childCount(), 0u);
    EXPECT_EQ(anchorB->transform()->childCount(), 0u);
    EXPECT_TRUE(problems.empty()) << problems.front();

    // A new binder whose first anchor is destroyed before its request ends.
    MakeBinder();
    anchorA->DestroyNow();
    ASSERT_TRUE(Pump([&] { return anchorB->transform()->childCount() > 0; }));
    EXPECT_FALSE(binder->assetRequest);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

} // namespace
} // namespace motion
