// Script-driven components: CustomBehaviour hooks driven by the engine, named values authored in
// object templates, and ElementsMapper lookups.
#include "bindings_test_support.h"

#include "script_host/custom_behaviour.h"
#include "script_host/elements_mapper.h"
#include "stage/object_template.h"

namespace bindingstest {
namespace {

using namespace game;

// Builds a panel from a text template and checks what its script-driven components give to scripts
// and take from them. The fixture instantiates the template and publishes its two components as
// the script globals cb and mapper, so the script strings in the tests act on the same objects
// that the C++ side holds. Some tests read template values through those globals; others assign
// hook functions in script, drive the engine from C++ and then read back what the hooks recorded.
// Order matters within a test, since writes, destroyed objects and the mapper's first lookup by
// name change what later lines see.
const char* const PANEL_TEMPLATE = R"(template 1
object Panel
  object title
  end
  object icon
  end
  component CustomBehaviour
    field numbers.speed "2.5"
    field numbers.speed "9"
    field strings.label "hello world"
    field bools.open "true"
    field vector2s.anchor "1 2"
    field vector3s.offset "1 2 3"
    field quaternions.turn "0 0 0 1"
    field rectoffsets.pad "1 2 3 4"
    field objs.titleNode "title"
  end
  component ElementsMapper
    field Panels "title"
    field Elements.head "title"
    field Elements.head "icon"
    field Elements.icon "icon"
  end
end
)";

class ComponentTest : public RegisteredTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the script context is needed below to publish the
        // components.
        RegisteredTest::SetUp();
        std::string error;
        auto tpl = stage::ObjectTemplate::Parse(PANEL_TEMPLATE, error);
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body, so
        // no test runs with an empty panel.
        ASSERT_TRUE(tpl) << error;
        panel = tpl->Instantiate(nullptr, false, &error);
        ASSERT_TRUE(panel) << error;
        custom = panel->GetComponent<CustomBehaviour>();
        mapper = panel->GetComponent<ElementsMapper>();
        ASSERT_TRUE(custom && mapper);
        // The global object stays on the stack while both fields are set. Each pushed component
        // sits above it, which puts the global object at -2; storing the field takes the component
        // off again, so the same index serves twice and one pop balances the stack.
        pushglobalobj(ctx);
        RixScriptManager::PushObject(ctx, HostObject::From(custom));
        putfieldstr(ctx, -2, "cb");
        RixScriptManager::PushObject(ctx, HostObject::From(mapper));
        putfieldstr(ctx, -2, "mapper");
        pop(ctx);
    }
    void TearDown() override
    {
        // The fixture drops its references before the base tear-down, the reverse of the order in
        // SetUp.
        panel = nullptr;
        custom = nullptr;
        mapper = nullptr;
        RegisteredTest::TearDown();
    }
    stage::Ref<stage::Scenode> panel;
    stage::Ref<CustomBehaviour> custom;
    stage::Ref<ElementsMapper> mapper;
};

// Positions count from 0 over the pairs as written, duplicates included: speed is given twice, so
// the name finds 2.5 while position 1 finds the second pair, 9. A negative position or an unknown
// name gives the type's default instead of an error.
TEST_F(ComponentTest, NamedValuesComeFromTheTemplateByNameOrPosition)
{
    // The first pair of a name wins; the index form is chosen for a number, the name form for a string.
    EXPECT_EQ(Run("cb.GetNumber('speed') + ',' + cb.GetNumber(1) + ',' + cb.GetNumber(-1) + ',' + cb.GetNumber('nope')"),
              "2.5,9,0,0");
    EXPECT_EQ(Run("cb.GetString('label') + '|' + cb.GetString('missing') + '|' + typeof cb.GetString(7)"), "hello world||string");
    EXPECT_EQ(Run("cb.GetBool('open') + ',' + cb.GetBool(3)"), "true,false");
    // The sum is 1 + 2 from the anchor, 3 from the offset's z and 0 from the missing vector.
    EXPECT_EQ(Run("var v = cb.GetVector2('anchor'); v.x + v.y + cb.GetVector3('offset').z + cb.GetVector3('none').z"), "6");
    // A missing quaternion has w = 1, as the identity does, so the two w values add up to 2.
    EXPECT_EQ(Run("cb.GetQuaternion('turn').w + cb.GetQuaternion(4).w"), "2");
    EXPECT_EQ(Run("cb.GetScenode('titleNode').name + ' ' + cb.GetScenode('none')"), "title null");
    // The offsets object is the component's own: a change from the script stays.
    EXPECT_EQ(Run("var p = cb.GetRectOffset('pad'); p.left = 10; cb.GetRectOffset('pad') === p"), "true");
    // Read from C++ to show that the script's write reached the component's own object and not a
    // copy.
    EXPECT_EQ(custom->GetRectOffset("pad")->target.left, 10);
    EXPECT_EQ(Run("cb.GetRectOffset('pad').bottom + cb.GetRectOffset('nope').left"), "4");
    // Each miss gets a new object, so changing one cannot leak into the answer to a later miss.
    EXPECT_EQ(Run("cb.GetRectOffset('nope') !== cb.GetRectOffset('nope')"), "true");
}

TEST_F(ComponentTest, TemplateRefusesValuesItCannotRead)
{
    for (const char* bad : {"field numbers.x \"fast\"", "field bools.x \"yes\"", "field vector2s.x \"1\"",
                            "field objs.x \"no/such/child\"", "field unknown.x \"1\"", "field numbers \"1\""}) {
        // Each bad line sits in an otherwise valid template, so the refusal can only come from
        // that line. Parse accepts the text; the value is checked when Instantiate fills the
        // component.
        std::string text = std::string("template 1\nobject P\n  component CustomBehaviour\n    ") + bad + "\n  end\nend\n";
        std::string error;
        auto tpl = stage::ObjectTemplate::Parse(text, error);
        ASSERT_TRUE(tpl) << error;
        EXPECT_FALSE(tpl->Instantiate(nullptr, false, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// The hooks are assigned after the panel was instantiated, so the log opens with start, from the
// first frame, and the one enable comes from SetActive(true). Destroying the active panel logs
// disable before destroy. Nothing here quits the application, so quit is absent.
TEST_F(ComponentTest, HooksRunInsideTheEngineCallbacks)
{
    Run("var log = [];"
        "cb.onStart = function() { log.push('start'); };"
        "cb.onDisable = function() { log.push('disable'); };"
        "cb.onEnable = function() { log.push('enable'); };"
        "cb.onApplicationPause = function(p) { log.push('pause ' + p); };"
        "cb.onApplicationFocus = function(f) { log.push('focus ' + f); };"
        "cb.onApplicationQuit = function() { log.push('quit'); };"
        "cb.onTriggerEnter = function(o) { log.push('trigger ' + (o === cb.scenode)); };"
        "cb.onDestroy = function() { log.push('destroy'); };");
    stage::Player::Frame(0.02f);
    panel->SetActive(false);
    panel->SetActive(true);
    stage::Player::SetPaused(true);
    stage::Player::SetFocus(false);
    custom->OnTriggerEnter(panel.Get());
    // A contact while no hook is set does nothing.
    custom->OnCollisionEnter(panel.Get());
    stage::DestroyImmediate(panel.Get());
    EXPECT_EQ(Run("log.join(',')"), "start,disable,enable,pause true,focus false,trigger true,disable,destroy");
    EXPECT_TRUE(reports.empty());
}

TEST_F(ComponentTest, ErrorInAHookIsReportedOnceAndTheEngineGoesOn)
{
    Run("var after = 0;"
        "cb.onDisable = function() { throw new Error('bad hook'); };"
        "cb.onEnable = function() { after++; };");
    panel->SetActive(false);
    panel->SetActive(true);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(Run("after"), "2");
    // The throwing hook's event came twice but left one report, while onEnable ran both times.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("bad hook"), std::string::npos);
    // A non-function clears the hook.
    Run("cb.onDisable = 0");
    EXPECT_FALSE(custom->onDisable);
}

TEST_F(ComponentTest, ElementsMapperIndexesOnFirstLookup)
{
    // A position past the end gives null, whereas the negative position tried further down throws.
    EXPECT_EQ(Run("mapper.panelCount + ' ' + mapper.GetPanel(0).name + ' ' + mapper.GetPanel(1)"), "1 title null");
    // Before any lookup by name the list holds all three pairs, with both entries for head, in
    // template order.
    EXPECT_EQ(Run("var e = mapper.Elements; e.length + ' ' + e[0].Name + ' ' + e[0].Scenode.name"), "3 head title");
    // The later pair of a name wins; afterwards the list reads as empty.
    EXPECT_EQ(Run("mapper.GetElement('head').name + ' ' + mapper.Elements.length"), "icon 0");
    // With a type as first argument the lookup returns that component of the element instead of
    // its node.
    EXPECT_EQ(Run("mapper.GetElement(Stage.Transform.GetType(), 'icon') === mapper.GetElement('icon').transform"), "true");
    EXPECT_EQ(Run("mapper.GetElement('nothing') === null && mapper.GetElement(Stage.Transform.GetType(), 'nothing') === null"),
              "true");
    EXPECT_EQ(Run("(function(){ try { mapper.GetPanel(-1); } catch (e) { return e.message.indexOf('throw') === 0; } })()"),
              "true");
    // A destroyed element gives none.
    auto icon = mapper->GetElement("icon");
    stage::DestroyImmediate(icon.Get());
    EXPECT_EQ(Run("mapper.GetElement(Stage.Transform.GetType(), 'icon')"), "null");
}

} // namespace
} // namespace bindingstest
