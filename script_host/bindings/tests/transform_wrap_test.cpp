// "Stage.Transform" moves and turns from script in either space, named by `Stage.Space` or by
// the world-space flag.
#include "script_host/bindings/tests/bindings_test_support.h"

namespace bindingstest {
namespace {

TEST_F(RegisteredTest, TranslateAndRotateTakeASpaceOrAWorldFlag)
{
    // The object is turned 90 degrees about y: its own x axis is the world's -z.
    Run("var n = new Stage.Scenode('mover'); var t = n.transform; t.Rotate(new Stage.Vector3(0, 90, 0));"
        "function at() { var p = t.position; return [Math.round(p.x), Math.round(p.y), Math.round(p.z)].join(' '); }"
        "var x = new Stage.Vector3(1, 0, 0);");
    const struct { const char* call; const char* position; } cases[] = {
        {"t.Translate(x, Stage.Space.World)", "1 0 0"},
        {"t.Translate(x, true)", "1 0 0"},
        {"t.Translate(x, Stage.Space.Self)", "0 0 -1"},
        {"t.Translate(x, false)", "0 0 -1"},
        {"t.Translate(x)", "0 0 -1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(std::string("t.position = Stage.Vector3.zero; ") + c.call + "; at()"), c.position) << c.call;
    // A world turn about x against an own turn about x (the own x axis is the world's -z).
    EXPECT_EQ(Run("t.Rotate(new Stage.Vector3(90, 0, 0), Stage.Space.World); var f = t.forward;"
                  "[Math.round(f.x), Math.round(f.y), Math.round(f.z)].join(' ')"),
              "1 0 0");
    EXPECT_EQ(Run("t.rotation = Stage.Quaternion.Euler(0, 90, 0); t.Rotate(new Stage.Vector3(90, 0, 0), Stage.Space.Self);"
                  "var g = t.forward; [Math.round(g.x), Math.round(g.y), Math.round(g.z)].join(' ')"),
              "0 -1 0");
}

} // namespace
} // namespace bindingstest
