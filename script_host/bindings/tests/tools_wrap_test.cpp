// "Game.Tools" from script on a real engine instance: results written into the value objects
// the script passes, overloads by argument count, and bad arguments as script errors.
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/crash_reporter.h"
#include "script_host/bindings/tests/bindings_test_support.h"
#include "script_host/tools.h"
#include "stage/anim/animator.h"
#include "stage/application.h"
#include "stage/player.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/render/renderer.h"
#include "stage/scenode.h"
#include "stage/transform.h"
#include "stage/ui_rect.h"

namespace bindingstest {
namespace {

class ToolsTest : public RegisteredTest {
protected:
    // Engine setup must come first because Expose and Run need the script context. The nodes form
    // the chain a, b, c: with a at x = 10, b at its parent's origin and c at local (1, 2, 3), c
    // stands at (11, 2, 3) in the world. Later expectations rely on these numbers.
    void SetUp() override
    {
        RegisteredTest::SetUp();
        std::random_device rd;
        // The random suffix keeps runs on the same machine from sharing files.
        dataDir = std::filesystem::temp_directory_path() / ("tools_test_" + std::to_string(rd()));
        std::filesystem::create_directories(dataDir);
        // The data path is a process-wide setting, so the old value is kept for TearDown to put
        // back.
        oldData = stage::Application::persistentDataPath();
        stage::Application::SetPersistentDataPath(dataDir.string());
        a = stage::Scenode::Create("a");
        b = stage::Scenode::Create("b", a->transform());
        c = stage::Scenode::Create("c", b->transform());
        ui = stage::Scenode::CreateUI("panel");
        a->transform()->SetPosition({10, 0, 0});
        c->transform()->SetLocalPosition({1, 2, 3});
        Expose("a", a);
        Expose("c", c);
        Expose("ui", ui);
        // T is a script global, so later Run calls in the same test can use it, just like the
        // exposed nodes.
        Run("var T = Game.Tools;");
    }
    // Node references are dropped before the base fixture shuts down. The folder is deleted only
    // after the data path no longer points at it.
    void TearDown() override
    {
        a = b = c = ui = nullptr;
        RegisteredTest::TearDown();
        stage::Application::SetPersistentDataPath(oldData);
        std::filesystem::remove_all(dataDir);
    }
    // Makes a node a script global. The value is pushed above the global object, which is why the
    // object sits at index -2; storing the field consumes the value, and the last pop removes the
    // object, so the stack ends as it began.
    void Expose(const char* name, const stage::Ref<stage::Scenode>& node)
    {
        pushglobalobj(ctx);
        game::RixScriptManager::PushObject(ctx, game::HostObject::From(node));
        putfieldstr(ctx, -2, name);
        pop(ctx);
    }
    // Both conditions matter: the prefix proves that the script failed, and the fragment proves
    // that it failed for the expected reason.
    static bool IsError(const std::string& out, const std::string& part)
    {
        return out.rfind("error: ", 0) == 0 && out.find(part) != std::string::npos;
    }

    std::filesystem::path dataDir;
    std::string oldData;
    stage::Ref<stage::Scenode> a, b, c, ui;
};

TEST_F(ToolsTest, GettersWriteIntoTheValueObjectTheScriptPasses)
{
    // The world position is 10 + 1 = 11 on x, while the local one is 1. The first reading is saved
    // as text because the second call overwrites p, and p === same shows that the object was
    // filled in place and not replaced.
    EXPECT_EQ(Run("var p = new Stage.Vector3(0, 0, 0); var same = p;"
                  "T.GetPosition(c.transform, p); var s1 = p.x + ',' + p.y + ',' + p.z;"
                  "T.GetScenodeLocalPosition(c, p); s1 + '|' + p.x + ',' + p.y + ',' + p.z + '|' + (p === same)"),
              "11,2,3|1,2,3|true");
    // A turn of 90 degrees about y gives sin 45° and cos 45°, about 0.7071 each, so both scaled
    // values round to 707.
    EXPECT_EQ(Run("var q = new Stage.Quaternion(0, 0, 0, 0); T.SetLocalRotation(c.transform, 0, 90, 0);"
                  "T.GetLocalRotation(c.transform, q); Math.round(q.y * 1000) + ',' + Math.round(q.w * 1000)"),
              "707,707");
    // This depends on the rotation left by the previous script: a quarter turn about y moves
    // forward from z to x.
    EXPECT_EQ(Run("var f = new Stage.Vector3(0, 0, 0); T.GetForward(c.transform, f); Math.round(f.x)"), "1");
    // One vector serves both getters, so the size is saved as text before the pivot replaces it.
    // The setters mix the forms: numbers on a transform, then a vector on a node.
    EXPECT_EQ(Run("var v = new Stage.Vector2(0, 0);"
                  "T.SetSizeDelta(ui.transform, 30, 40); T.SetScenodePivot(ui, new Stage.Vector2(0, 1));"
                  "T.GetScenodeSizeDelta(ui, v); var s = v.x + ',' + v.y;"
                  "T.GetPivot(ui.transform, v); s + '|' + v.x + ',' + v.y"),
              "30,40|0,1");
    // The index counts from zero, so item 1 is (4, 5, 6) with the sum 15; item 0 would give 3.
    EXPECT_EQ(Run("var arr = [new Stage.Vector3(1, 1, 1), new Stage.Vector3(4, 5, 6)]; var o = new Stage.Vector3(0, 0, 0);"
                  "T.GetVector3GroupItem(arr, 1, o); o.x + o.y + o.z"),
              "15");
}

TEST_F(ToolsTest, SettersTakeAVectorOrComponentsAndNormalizeTouchesOnlyItsFlags)
{
    // Position and rotation are passed as vectors and scale as three numbers, which covers both
    // forms. The values differ from the defaults, so a wrong reset below would show.
    Run("T.SetScenodeLocalPosition(c, new Stage.Vector3(5, 6, 7)); T.SetLocalScale(c.transform, 2, 2, 2);"
        "T.SetScenodeRotation(c, new Stage.Vector3(0, 0, 30));");
    EXPECT_EQ(c->transform()->localPosition(), (stage::Vector3{5, 6, 7}));
    // Only the third flag is set, and it stands for scale: scale returns to 1, while the position
    // and the 30 degree turn must survive.
    Run("T.NormalizeTransform(c.transform, false, false, true);");
    EXPECT_EQ(c->transform()->localScale(), (stage::Vector3{1, 1, 1}));
    EXPECT_EQ(c->transform()->localPosition(), (stage::Vector3{5, 6, 7}));
    EXPECT_NEAR(c->transform()->localEulerAngles().z, 30.0f, 1e-3f);
    // After the transform come either one vector or three numbers. Two numbers match neither form,
    // so the overload choice fails.
    EXPECT_TRUE(IsError(Run("T.SetPosition(c.transform, 1, 2)"), "Parameter number mismatch"));
}

TEST_F(ToolsTest, ServicesAndChildren)
{
    EXPECT_EQ(Run("T.Md5('abc')"), "900150983cd24fb0d6963f7d28e17f72");
    // The path runs from the node up to its root, the reverse of the order GetChild takes below.
    EXPECT_EQ(Run("T.GetHierarchy(c)"), "c/b/a");
    // Byte 10 separates the lines and empty pieces are dropped, so the leading and doubled
    // separators add nothing. Bytes 120 and 121 give x and y, and the 13 after y stays in its
    // string.
    EXPECT_EQ(Run("T.BytesToStringArray([10, 120, 10, 10, 121, 13]).join('|').replace('\\r', 'CR')"), "x|yCR");
    // The start may be a node or a transform, and a path that matches nothing gives null, not an
    // error.
    EXPECT_EQ(Run("T.GetChild(a, 'b/c').name + ',' + T.GetChild(a.transform, 'b').name + ',' + T.GetChild(a, 'x')"),
              "c,b,null");
    // The comparison is by identity, so the same host object must reach the script as the same
    // script object by either route.
    EXPECT_EQ(Run("T.GetChildElement(a, Stage.Transform.GetType(), 'b/c') === c.transform"), "true");
    EXPECT_EQ(Run("T.GetChildElement(a, Stage.Transform.GetType(), 'nope')"), "null");
    EXPECT_EQ(Run("T.version"), "7");
    EXPECT_EQ(Run("T.TotalMemorySize > 0"), "true");
    // The saves folder doesn't exist yet, so the first write must create it. The second write
    // replaces the earlier text and doesn't append to it.
    Run("T.WriteFile('saves/a.txt', '存档 1'); T.WriteFile('saves/a.txt', 'second');");
    std::ifstream in(dataDir / "saves" / "a.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second");
    Run("T.SetCrashReportUserId('player 7');");
    EXPECT_EQ(game::CrashReporter::Current()->UserId(), "player 7");
    // The reporter is shared by the whole process, so the id is cleared again for later tests.
    game::CrashReporter::Current()->SetUserId("");
    Run("T.ClearChildren(a.transform);");
    // The count is read after one frame, which leaves room for a removal that finishes during the
    // frame.
    stage::Player::Frame(0.02f);
    EXPECT_EQ(a->transform()->childCount(), 0u);
}

TEST_F(ToolsTest, SortingOrderAndLayerReachInactiveDescendants)
{
    // The renderers sit on b and c but not on a, and c is switched off. This shows that the walk
    // covers inactive nodes and that the layer changes only where a renderer is found.
    auto r1 = b->AddComponent<stage::MeshRenderer>();
    auto r2 = c->AddComponent<stage::MeshRenderer>();
    c->SetActive(false);
    Run("T.SetSortingOrder(a, 12); T.SetRendererLayer(a, 9);");
    EXPECT_EQ(r1->sortingOrder, 12);
    EXPECT_EQ(r2->sortingOrder, 12);
    EXPECT_EQ(c->layer(), 9);
    EXPECT_EQ(a->layer(), 0) << "no renderer there";
    EXPECT_EQ(Run("var s = new Stage.Vector3(0, 0, 0); T.GetRenderBoundsSize(c.GetComponent(Stage.Renderer.GetType()), s); s.x >= 0"),
              "true");
}

TEST_F(ToolsTest, IsAnimatorPlayingNamesTheLayersStateOnlyWhileTheAnimatorRuns)
{
    // The state is started on layer 1 only, which leaves layer 0 as the contrast case.
    Run("var an = c.AddComponent(Stage.Animator.GetType()); an.Play('run', 1);");
    // Only the right name on the right layer gives true. An empty name doesn't match the idle
    // layer 0, and layer 9, where nothing was played, answers false without an error.
    EXPECT_EQ(Run("[T.isAnimatorPlaying(an, 1, 'run'), T.isAnimatorPlaying(an, 1, 'walk'),"
                  " T.isAnimatorPlaying(an, 0, 'run'), T.isAnimatorPlaying(an, 0, ''), T.isAnimatorPlaying(an, 9, '')].join()"),
              "true,false,false,false,false");
    // Not active and enabled: false whatever the state.
    EXPECT_EQ(Run("an.enabled = false; var off = T.isAnimatorPlaying(an, 1, 'run'); an.enabled = true;"
                  "off + ',' + T.isAnimatorPlaying(an, 1, 'run')"),
              "false,true");
    // The node switched off is c's grandparent; the animator and c itself keep their own flags on.
    // The answer must follow the state of the whole parent chain.
    a->SetActive(false);
    EXPECT_EQ(Run("T.isAnimatorPlaying(an, 1, 'run')"), "false");
}

TEST_F(ToolsTest, AddBesizerFliesTheObjectToItsTargetAndCallsBackOnce)
{
    // c is at (11, 2, 3) in the world; the target 4 units further along x.
    EXPECT_EQ(Run("var landed = 0; var goal = new Stage.Scenode('goal');"
                  "goal.transform.position = new Stage.Vector3(15, 2, 3);"
                  "var f1 = T.AddBesizer(c, 20, 30, goal, null);"
                  "var f2 = T.AddBesizer(c, 20, 30, goal, function () { landed++; });"
                  "(f1 === f2) + ',' + (f1 instanceof Stage.GameBehaviour)"),
              "true,true");
    // 200 frames of 0.02 are 4 seconds of play time, and any frames left after the landing would
    // expose a repeated callback.
    for (int i = 0; i < 200; ++i)
        stage::Player::Frame(0.02f);
    // The second AddBesizer call returned the same component as the first, yet its callback is the
    // one that fires. The position is checked within 0.1 of the goal, not for exact equality.
    EXPECT_EQ(Run("var p = new Stage.Vector3(0, 0, 0); T.GetPosition(c.transform, p);"
                  "landed + ',' + (Stage.Vector3.Distance(p, goal.transform.position) < 0.1)"),
              "1,true");
}

TEST_F(ToolsTest, RaycastersFromScriptDecideWhatTakesPointerHits)
{
    // The screen is 200 by 100 and the pad will cover its left half, so x = 50 is inside the pad
    // and x = 150 outside.
    stage::Screen::SetResolution(200, 100);
    stage::Ref<stage::Scenode> canvas = stage::Scenode::CreateUI("canvas");
    canvas->AddComponent<stage::Canvas>();
    stage::Ref<stage::Scenode> pad = stage::Scenode::CreateUI("pad", canvas->transform());
    auto* r = static_cast<stage::UIRect*>(pad->transform());
    // With both anchors on the same corner the size delta is the full size, here 100 by 100, and
    // the zero pivot puts the rectangle's lower left corner on that point.
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetPivot({0, 0});
    r->SetSizeDelta({100, 100});
    Expose("canvasNode", canvas);
    Expose("pad", pad);
    // Runs a frame before the raycast so that changes just made by a script or the test have taken
    // effect. An empty name means that nothing was hit.
    auto hitAt = [](float x, float y) {
        stage::Player::Frame(0.02f);
        stage::RaycastResult hit = stage::GraphicRaycaster::RaycastTopmost({x, y});
        return hit.isValid() ? hit.gameObject->name() : std::string();
    };
    // The pad has no graphic yet, so a point inside its rectangle hits nothing.
    EXPECT_EQ(hitAt(50, 50), "");
    // The invisible hit target takes hits over its rectangle and draws nothing.
    EXPECT_EQ(Run("var hitPad = T.AddUIRaycaster(pad); (hitPad instanceof Stage.UI.Graphic) + ',' + hitPad.raycastTarget"),
              "true,true");
    // The canvas still has no raycaster of its own here, and the pad is hit all the same. Hits are
    // refused only when a raycaster is present and disabled, as the steps further down show.
    EXPECT_EQ(hitAt(50, 50), "pad");
    EXPECT_EQ(hitAt(150, 50), "");
    // The canvas's raycaster: none until added, then the same one; disabled, the canvas takes no hits.
    EXPECT_EQ(Run("var none = T.GetGraphicRaycaster(canvasNode); var gr = T.AddGraphicRaycaster(canvasNode);"
                  "(none === null) + ',' + (T.GetGraphicRaycaster(canvasNode) === gr) + ',' +"
                  "(T.AddGraphicRaycaster(canvasNode) === gr) + ',' + canvasNode.GetComponents(Stage.UIBehaviour.GetType()).length"),
              "true,true,true,1");  // one raycaster, however often it is asked for
    EXPECT_EQ(hitAt(50, 50), "pad");
    // The pad's graphic is left alone, so the lost hit comes from the canvas's raycaster alone,
    // and enabling it again restores the hit.
    Run("gr.enabled = false;");
    EXPECT_EQ(hitAt(50, 50), "");
    Run("gr.enabled = true;");
    EXPECT_EQ(hitAt(50, 50), "pad");
}

TEST_F(ToolsTest, BadArgumentsAreScriptErrors)
{
    // Each row pairs a script with a fragment its error must contain. The node c has an ordinary
    // transform, which is why the UI rectangle calls refuse it. The one-item arrays are read at 1
    // and -1, just past either end. 'a/../../escape.txt' begins inside the data folder and still
    // climbs out, so a check of the first path part would not be enough.
    const struct { const char* code; const char* part; } cases[] = {
        {"T.GetAnchoredPosition(c.transform, new Stage.Vector2(0, 0))", "UI rectangle"},
        {"T.SetScenodeSizeDelta(c, 1, 2)", "UI rectangle"},
        {"T.GetPosition(null, new Stage.Vector3(0, 0, 0))", "none"},
        {"T.GetScenodePosition(c, 5)", "throw"},
        {"T.GetVector2GroupItem([new Stage.Vector2(1, 1)], 1, new Stage.Vector2(0, 0))", "IndexOutOfRange"},
        {"T.GetVector2GroupItem([new Stage.Vector2(1, 1)], -1, new Stage.Vector2(0, 0))", "IndexOutOfRange"},
        {"T.WriteFile('../escape.txt', 'x')", "inside the data folder"},
        {"T.WriteFile('a/../../escape.txt', 'x')", "inside the data folder"},
        {"T.WriteFile('/tmp/escape.txt', 'x')", "relative to the data folder"},
        {"T.WriteFile('', 'x')", "empty"},
        {"T.PlayMovie('../movie.mp4')", "inside the data folder"},
        {"T.PlayMovie('/etc/passwd')", "relative to the data folder"},
        {"T.PlayMovie('missing.mp4')", "no movie"},
        {"T.ChangeScene('no such scene')", "no scene"},
        {"T.isAnimatorPlaying(null, 0, 'run')", "animator is none"},
        {"T.isAnimatorPlaying(c, 0, 'run')", "throw"},
        {"T.isAnimatorPlaying(c.AddComponent(Stage.Animator.GetType()), 0)", "Parameter number mismatch"},
        {"T.AddBesizer(null, 1, 1, c, null)", "object is none"},
        {"T.AddBesizer(c, 1, 1, null, null)", "target is none"},
        {"T.AddBesizer(c, 1, 1, c)", "Parameter number mismatch"},
        {"T.AddBesizer(c, 1, 1, 'c', null)", "target is none"},
        {"T.isAnimatorPlaying(c.AddComponent(Stage.Animator.GetType()), 'x', 'run')", "number required"},
        {"T.AddUIRaycaster(null)", "object is none"},
        {"T.AddGraphicRaycaster(null)", "object is none"},
        {"T.GetGraphicRaycaster(null)", "object is none"},
    };
    // The rows share one engine, so an error in one must leave it able to run the next. The
    // failure text names the script, since the loop alone wouldn't tell which row failed.
    for (const auto& c : cases) {
        const std::string out = Run(c.code);
        EXPECT_TRUE(IsError(out, c.part)) << c.code << " -> " << out;
    }
    // Both climbing paths resolve to this place beside the data folder. An error alone wouldn't
    // prove that the refusal came before the file was written.
    EXPECT_FALSE(std::filesystem::exists(dataDir.parent_path() / "escape.txt"));
}

} // namespace
} // namespace bindingstest
