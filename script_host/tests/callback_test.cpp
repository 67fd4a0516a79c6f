// Script callbacks: host callbacks of several signatures made from script functions, their
// results, errors reported once, and giving the function's reference back.
#include "bind_test_support.h"

#include <cstring>
#include <thread>

#include "script_host/delegate_binder.h"
#include "script_host/dyn_caller.h"

namespace bindtest {
namespace {

using namespace game;

// An object whose fields are callbacks of differing signatures. Scripts assign functions to the
// fields and the C++ code calls them, so each signature exercises its own conversion of arguments
// and result.
class Button : public stage::Object {
    STAGE_OBJECT(Button, stage::Object)
public:
    std::function<void()> onClick;
    std::function<void(std::string, std::int32_t)> onText;
    std::function<bool(std::int32_t)> filter;
    std::function<char16_t(std::string, std::int32_t, char16_t)> validate;
    std::function<void(stage::Vector2)> onMove;
    std::function<void(Mood)> onMood;
    std::function<void(Animal*)> onAnimal;
    std::function<void(float, float, float)> onThree;
};

// Registers Button on top of what ScriptTest sets up and publishes one instance as the script
// global `button`. Script and C++ then work on the same fields, so a function assigned in Run is
// called directly through button->.
class CallbackTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The calls nest: the class is registered while module Test is open, and the two end calls
        // close module and registration in reverse order.
        reg_start(ctx);
        reg_mod_start(ctx, "Test");
        RegisterClassDef(ctx, ClassBinding<Button>("Test", "Button")
                                  .Ctor<CtorArgs<>>()
                                  .Field<&Button::onClick>("onClick")
                                  .Field<&Button::onText>("onText")
                                  .Field<&Button::filter>("filter")
                                  .Field<&Button::validate>("validate")
                                  .Field<&Button::onMove>("onMove")
                                  .Field<&Button::onMood>("onMood")
                                  .Field<&Button::onAnimal>("onAnimal")
                                  .Field<&Button::onThree>("onThree")
                                  .Build());
        reg_mod_end(ctx);
        reg_end(ctx);
        button = stage::MakeRef<Button>();
        // The global object stays at -2 while the instance lies above it. putfieldstr takes the
        // instance off and pop removes the global object, so the stack is left as it was found.
        pushglobalobj(ctx);
        RixScriptManager::PushObject(ctx, HostObject::From(button));
        putfieldstr(ctx, -2, "button");
        pop(ctx);
    }
    void TearDown() override
    {
        button = nullptr;
        ScriptTest::TearDown();
    }
    stage::Ref<Button> button;
};

TEST_F(CallbackTest, CallbacksOfSeveralSignaturesReachTheScript)
{
    Run("var log = [];"
        "button.onClick = function() { log.push('click'); };"
        "button.onText = function(s, n) { log.push(s + ':' + n); };"
        "button.onMood = function(m) { log.push('mood ' + typeof m + ' ' + m); };"
        "button.onAnimal = function(a) { log.push(a.Speak()); };"
        "button.onThree = function(a, b, c) { log.push(a + b + c); };");
    ASSERT_TRUE(button->onClick && button->onText && button->onMood && button->onAnimal && button->onThree);
    button->onClick();
    button->onText("hp", 42);
    // An enumeration arrives as a plain number.
    button->onMood(Mood::Angry);
    // The callback takes a raw pointer, so `cat` must own the animal for the length of the call.
    auto cat = stage::MakeRef<Animal>("cat");
    button->onAnimal(cat.Get());
    button->onThree(0.5f, 1.5f, 2.0f);
    EXPECT_EQ(Run("log.join('|')"), "click|hp:42|mood number 3|cat speaks|4");
    EXPECT_TRUE(reports.empty());
}

TEST_F(CallbackTest, ResultsAreConvertedByTheCallbackSignature)
{
    // For index 0 the script gets 97 and returns 65 + 65536 = 65601; its low 16 bits are 65, which
    // is 'A'. The 98 of 'b' comes back unchanged.
    Run("button.filter = function(n) { return n > 2; };"
        "button.validate = function(text, index, ch) { return ch === 97 ? 65 + 65536 : ch; };");
    EXPECT_FALSE(button->filter(1));
    EXPECT_TRUE(button->filter(3));
    // The validated character is the number truncated to 16 bits.
    EXPECT_EQ(button->validate("abc", 0, u'a'), u'A');
    EXPECT_EQ(button->validate("abc", 1, u'b'), u'b');

    // Results of the wrong kind are not converted: a string is neither a bool nor a character. The
    // failure is thrown to the host caller as HostError, while an error thrown by the script
    // itself is only reported.
    Run("button.filter = function(n) { return 'yes'; };"
        "button.validate = function() { return 'A'; };");
    EXPECT_THROW(button->filter(1), HostError);
    EXPECT_THROW(button->validate("", 0, u'x'), HostError);
}

TEST_F(CallbackTest, VectorArgumentsArriveAsNewBoxesEachTime)
{
    Run("var seen = []; button.onMove = function(v) { seen.push(v); v.x = 99; };");
    stage::Vector2 p{1, 2};
    button->onMove(p);
    button->onMove(p);
    EXPECT_EQ(p.x, 1); // the script changed its own box only
    EXPECT_EQ(Run("seen.length + ' ' + (seen[0] !== seen[1]) + ' ' + (seen[0] instanceof Test.Vector2) + ' ' + seen[1].y"),
              "2 true true 2");
}

TEST_F(CallbackTest, NonFunctionStoresNoCallback)
{
    // Starts from a stored callback, so the empty field after `= 5` proves that a non-function
    // replaces the old callback instead of being ignored.
    Run("button.onClick = function() {}");
    ASSERT_TRUE(button->onClick);
    EXPECT_EQ(Run("button.onClick !== null"), "true");
    Run("button.onClick = 5");
    EXPECT_FALSE(button->onClick);
    EXPECT_EQ(Run("button.onClick"), "null");
    Run("button.onClick = function() {}; button.onClick = null");
    EXPECT_FALSE(button->onClick);
    Run("button.onClick = {}");
    EXPECT_FALSE(button->onClick);
}

TEST_F(CallbackTest, ScriptErrorsAreReportedOnceAndDoNotInterruptTheHost)
{
    // The counter goes up before the throw, so it shows that the second call ran as well although
    // the first had failed.
    Run("var calls = 0; button.onClick = function() { ++calls; throw new Error('broken handler'); };");
    button->onClick();
    button->onClick();
    EXPECT_EQ(Run("calls"), "2");
    // Two failures but one report: later errors are dropped once one has been reported.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Error: Error: broken handler", 0), 0u) << reports[0];
    EXPECT_EQ(gettop(ctx), 0);
}

TEST_F(CallbackTest, DroppingTheLastCopyGivesTheReferenceBackAtTheNextStep)
{
    Run("var hits = 0; button.onClick = function() { ++hits; };");
    // Copies of the std::function share one script reference. Emptying the field therefore queues
    // nothing, and only the end of `copy` does.
    std::function<void()> copy = button->onClick;
    button->onClick = nullptr;
    EXPECT_EQ(engine.unRefQueue->Count(), 0); // a copy still holds it
    copy();
    EXPECT_EQ(Run("hits"), "1");
    copy = nullptr;
    EXPECT_EQ(engine.unRefQueue->Count(), 1); // queued, not freed yet
    engine.Update();
    EXPECT_EQ(engine.unRefQueue->Count(), 0);

    // Replacing a callback from the script gives the old one back as well.
    Run("button.onClick = function() {}; button.onClick = function() {};");
    EXPECT_EQ(engine.unRefQueue->Count(), 1);
    engine.Update();
}

TEST_F(CallbackTest, CallbacksDroppedOnOtherThreadsOnlyQueue)
{
    Run("button.onClick = function() {}; button.onText = function() {};");
    // Moved rather than copied, and moved again into the threads, so that the lambdas own the last
    // copies and the drop takes place off the main thread.
    std::function<void()> a = std::move(button->onClick);
    std::function<void(std::string, std::int32_t)> b = std::move(button->onText);
    std::thread t1([f = std::move(a)]() mutable { f = nullptr; });
    std::thread t2([f = std::move(b)]() mutable { f = nullptr; });
    t1.join();
    t2.join();
    EXPECT_EQ(engine.unRefQueue->Count(), 2);
    engine.Update();
    EXPECT_EQ(engine.unRefQueue->Count(), 0);
}

TEST_F(CallbackTest, CallbackAfterEngineReleaseDoesNothing)
{
    Run("button.onClick = function() { throw new Error('must not run'); };");
    std::function<void()> cb = button->onClick;
    // Release takes the context away while `cb` and the field still hold the callback. Calling it
    // must be quiet, and so must dropping it.
    engine.Release();
    cb();
    EXPECT_TRUE(reports.empty());
    cb = nullptr;
    button->onClick = nullptr;
    EXPECT_EQ(engine.unRefQueue->Count(), 0); // no context: nothing is queued
}

TEST_F(CallbackTest, ReferenceNoLongerHoldingAFunctionReportsFunctionChanged)
{
    pushglobalobj(ctx);
    Run("var f = function() {}; 0");
    getfieldstr(ctx, -1, "f");
    FunctionAgent agent(ctx, getptr(ctx, -1));
    pop(ctx);
    // Frees the reference behind the agent's back; the agent still has the old number. Its next
    // call finds no function there, reports that and returns none instead of throwing.
    unref(ctx, agent.FunRef());
    EXPECT_TRUE(agent.Call().IsNone());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Error: function changed");
    EXPECT_EQ(gettop(ctx), 0);
}

TEST_F(CallbackTest, AgentCallsWithBoxedArgumentsAndReadsResultsGenerically)
{
    pushglobalobj(ctx);
    Run("var g = function(a, b, c) { return [a, typeof b, c === null, this === undefined]; }; 0");
    getfieldstr(ctx, -1, "g");
    FunctionAgent agent(ctx, getptr(ctx, -1));
    pop(ctx);
    VarValue r = agent.CallArgs(VarArray{VarValue(2.0), VarValue("s"), VarValue()});
    ASSERT_TRUE(r.IsArray());
    EXPECT_EQ(r.Array()[0].Number(), 2);
    EXPECT_EQ(r.Array()[1].String(), "string");
    EXPECT_TRUE(r.Array()[2].Bool());
    // Release queues the reference, sets FunRef to 0 and marks the agent as released. A second
    // Release adds nothing, so the same reference can't be freed twice.
    agent.Release();
    EXPECT_TRUE(agent.Unrefed());
    EXPECT_EQ(agent.FunRef(), 0);
    EXPECT_EQ(engine.unRefQueue->Count(), 1);
    agent.Release(); // once only
    EXPECT_EQ(engine.unRefQueue->Count(), 1);
}

} // namespace
} // namespace bindtest

namespace bindtest {
namespace {

using namespace game;

// Invoke takes a declared type, a target, the method name, type arguments and arguments. With a
// null type the method is looked up from the target's run-time type; a static method gets the type
// and an empty target.
TEST_F(ScriptTest, DynCallerCallsBoundMethodsByName)
{
    auto dog = stage::MakeRef<Dog>();
    HostObject h = HostObject::From(dog);
    // Own and inherited methods of the run-time type.
    EXPECT_EQ(DynCaller::Invoke(nullptr, h, "Bark", {}, {}).String(), "woof");
    EXPECT_EQ(DynCaller::Invoke(nullptr, h, "Add", {}, {VarValue(2.0), VarValue(3.0)}).Number(), 5);
    // Statics by declared type; the argument array converts element by element.
    EXPECT_EQ(DynCaller::Invoke(&Animal::StaticType(), HostObject(), "Join", {},
                                {VarValue(VarArray{VarValue(1.0), VarValue("2")})})
                  .String(),
              "1,2,");
    // Overloads are not told apart: the first "Feed" (the enumeration one) is taken.
    EXPECT_EQ(DynCaller::Invoke(nullptr, h, "Feed", {}, {VarValue(3.0)}).String(), "mood 3");
    EXPECT_THROW(DynCaller::Invoke(nullptr, h, "Feed", {}, {VarValue("fish")}), HostError);
    // A generic method needs type arguments, a plain one none.
    EXPECT_EQ(DynCaller::Invoke(nullptr, h, "KindOf", {&Plain::TypeRecord()}, {VarValue("!")}).String(), "Plain!");
    // The ways a call can be refused, with HostError in each: no type argument where one is
    // needed, one where none is taken, an unknown name, and too few arguments.
    EXPECT_THROW(DynCaller::Invoke(nullptr, h, "KindOf", {}, {VarValue("!")}), HostError);
    EXPECT_THROW(DynCaller::Invoke(nullptr, h, "Bark", {&Plain::TypeRecord()}, {}), HostError);
    EXPECT_THROW(DynCaller::Invoke(nullptr, h, "NoSuchMethod", {}, {}), HostError);
    EXPECT_THROW(DynCaller::Invoke(nullptr, h, "Add", {}, {VarValue(1.0)}), HostError);
}

TEST_F(ScriptTest, DynCallerFromScripts)
{
    EXPECT_EQ(Run("Test.DynCaller.Invoke(null, new Test.Dog(), 'Bark', null, [])"), "woof");
    // The type argument decides the text, not the target: an Animal asked for KindOf with Dog
    // gives "Dog?". A script may pass a single type here without an array.
    EXPECT_EQ(Run("Test.DynCaller.Invoke(null, new Test.Animal('ant'), 'KindOf', Test.Dog.GetType(), ['?'])"), "Dog?");
    EXPECT_EQ(Run("Test.DynCaller.Invoke(Test.Animal.GetType(), null, 'Make', null, ['bee']).Speak()"), "bee speaks");
    EXPECT_EQ(Run("Test.DynCaller.Invoke(null, new Test.Animal(), 'Pet', null, [null])"), "pet none");
    EXPECT_EQ(ErrorOf("Test.DynCaller.Invoke(null, new Test.Dog(), 'Fly', null, [])"),
              "throw HostError: MissingMethodException: Dog.Fly (at Test.DynCaller.Invoke)");
}

} // namespace
} // namespace bindtest

namespace bindtest {
namespace {

using namespace game;

TEST_F(ScriptTest, CallbackOutlivingItsEngineInstanceDoesNothing)
{
    std::function<void()> survivor;
    {
        Engine other;
        ASSERT_TRUE(other.Create(
            "ws/", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
            nullptr));
        pushstr(other.ctx, "f");
        const char* src = "(function () { throw new Error('must not run'); })";
        compilelstr(other.ctx, src, std::strlen(src), 0);
        // Running the chunk evaluates the parenthesised expression, which leaves the function
        // itself on top of the stack for the binder to take.
        pcall(other.ctx, 0);
        survivor = DelegateBinder::Get<void()>(other.ctx, -1);
        pop(other.ctx);
        other.OnDestroy();
    }
    // The instance is gone; calling and dropping the callback touch nothing of it.
    survivor();
    survivor = nullptr;
    EXPECT_TRUE(reports.empty());
    // Create made `other` the current instance, so the fixture's engine has to be put back before
    // TearDown and later code use it.
    Engine::engine = &engine;
}

TEST_F(CallbackTest, ACallbackReturningACyclicOrVeryDeepArrayIsReportedNotFollowed)
{
    // Three results that must not be walked: an array holding itself, one nested 200000 deep, and
    // one with no elements but a length of 1 << 26 = 67,108,864. Endless recursion, stack overflow
    // or a huge allocation could follow.
    const char* makers[] = {
        "var g = function () { var a = []; a.push(a); return a; }; 0",
        "var g = function () { var a = []; for (var i = 0; i < 200000; i++) a = [a]; return a; }; 0",
        "var g = function () { var a = []; a.length = 1 << 26; return a; }; 0",
    };
    for (const char* maker : makers) {
        reports.clear();
        // Only the first error is reported while this flag is set, so without the reset the second
        // and third maker would leave `reports` empty.
        game::BugReport::happened = false;
        pushglobalobj(ctx);
        Run(maker);
        getfieldstr(ctx, -1, "g");
        FunctionAgent agent(ctx, getptr(ctx, -1));
        popn(ctx, 2);
        EXPECT_TRUE(agent.Call().IsNone()) << maker;
        ASSERT_EQ(reports.size(), 1u) << maker;
        EXPECT_NE(reports[0].find("RangeError: array argument"), std::string::npos) << reports[0];
        EXPECT_EQ(gettop(ctx), 0) << maker;
        agent.Release();
    }
}

} // namespace
} // namespace bindtest
