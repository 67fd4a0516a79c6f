// Class registration and the wrapper stubs: overload choice, the mismatch and "throw" errors,
// receivers, accessors, GetType, enumerations and module merging.
#include "bind_test_support.h"

namespace bindtest {
namespace {

using namespace game;

TEST_F(ScriptTest, ConstructorsAreChosenByArgumentCount)
{
    EXPECT_EQ(Run("new Test.Animal().name"), "animal");
    EXPECT_EQ(Run("new Test.Animal('owl').Speak()"), "owl speaks");
    EXPECT_EQ(ErrorOf("new Test.Animal('a', 'b')"), "Parameter number mismatch: new Test.Animal takes 0 or 1 arguments, 2 given");
}

TEST_F(ScriptTest, OverloadsAreChosenByCountThenByFitInTableOrder)
{
    Run("var a = new Test.Animal(); 0");
    // Count alone decides between one- and two-argument overloads.
    EXPECT_EQ(Run("a.Feed('fish', 2)"), "food fish x2");
    // A number fits the enumeration overload, which comes first, before the float one.
    EXPECT_EQ(Run("a.Feed(3)"), "mood 3");
    EXPECT_EQ(Run("a.Feed('grain')"), "food grain");
    // A script function fits both the callback and the object overload: the first wins.
    EXPECT_EQ(Run("a.Pet(function(){})"), "pet callback");
    // null fits both class parameters too.
    EXPECT_EQ(Run("a.Pet(null)"), "pet none");
    // A bound object fits only the object overload.
    EXPECT_EQ(Run("a.Pet(new Test.Dog())"), "pet dog");
    // Nothing fits.
    EXPECT_NE(ErrorOf("a.Feed(true)"), "no error");
}

// The error texts start with the fixed words scripts test for, then say what was called, what it
// takes and which argument failed.
TEST_F(ScriptTest, ErrorTextsNameTheMemberTheCountsAndTheArgument)
{
    Run("var a = new Test.Animal(); 0");
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        // Kinds that fit no entry of that count: the entries (named where the table names them).
        {"a.Feed(true)", "Parameter number mismatch: Test.Animal.Feed takes (mood: Mood) or (amount: number) or "
                         "(string), given (boolean)"},
        {"a.Feed()", "Parameter number mismatch: Test.Animal.Feed takes 1 or 2 arguments, 0 given"},
        {"a.Pet(1, 2, 3)", "Parameter number mismatch: Test.Animal.Pet takes 1 argument, 3 given"},
        {"a.Add(1)", "Parameter number mismatch: Test.Animal.Add takes 2 arguments, 1 given"},
        {"a.Pet(new Test.Dog(), 2)", "Parameter number mismatch: Test.Animal.Pet takes 1 argument, 2 given"},
        // A member's own failure.
        {"a.Throws()", "throw HostError: the animal refuses (at Test.Animal.Throws)"},
        // The receiver.
        {"Test.Dog.prototype.Bark.call(new Test.Animal())",
         "throw HostError: InvalidCastException: Animal is not a Dog (at Test.Dog.Bark, receiver)"},
        {"Test.Animal.prototype.Speak.call({})",
         "throw HostError: NullReferenceException: the receiver is none (at Test.Animal.Speak, receiver)"},
        // An argument of the wrong kind, named when the table names it, numbered from 1.
        {"a.Add(1, 'x')", "number required, found string (stack index 1) (at Test.Animal.Add, argument 2 'b')"},
        {"a.Feed('x', true)", "number required, found boolean (stack index 1) (at Test.Animal.Feed, argument 2)"},
        {"Test.Animal.Join(new Test.Plain())",
         "throw HostError: InvalidCastException: Plain is not a int[] (at Test.Animal.Join, argument 1 'numbers')"},
        // A setter's value.
        {"a.legs = 'many'", "number required, found string (stack index 0) (at Test.Animal.legs, argument 1 'value')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), c.text) << c.code;
}

TEST_F(ScriptTest, HostFailuresBecomeThrowErrorsScriptsCanCatch)
{
    // No C++ type names beyond the failure's own class name.
    std::string text = ErrorOf("new Test.Animal().Throws()");
    EXPECT_EQ(text.rfind("throw HostError: the animal refuses", 0), 0u) << text;
    EXPECT_EQ(text.find("::"), std::string::npos) << text;
    // A wrong argument class is a failed cast.
    EXPECT_EQ(ErrorOf("Test.Dog.prototype.Bark.call(new Test.Plain())"),
              "throw HostError: InvalidCastException: Plain is not a Dog (at Test.Dog.Bark, receiver)");
    // The script goes on after catching.
    EXPECT_EQ(Run("var r; try { new Test.Animal().Throws(); } catch (e) { r = 'caught'; } r"), "caught");
}

TEST_F(ScriptTest, AccessorsReadAndWriteInstanceAndStaticMembers)
{
    Run("var a = new Test.Animal('cow'); 0");
    EXPECT_EQ(Run("a.Name + ' ' + a.legs"), "cow 4");
    Run("a.legs = 3.9; a.name = 'ox'");
    EXPECT_EQ(Run("a.legs + ' ' + a.Name"), "3 ox");
    // Read-only: the setter is absent.
    EXPECT_EQ(Run("a.Name = 'x'; a.Name"), "ox");
    // Static fields live on the class.
    EXPECT_EQ(Run("Test.Animal.motto"), "be kind");
    Run("Test.Animal.motto = 'be brave'");
    EXPECT_EQ(Animal::motto, "be brave");
    Animal::motto = "be kind";
    // Inherited members reach derived objects through the prototype chain.
    EXPECT_EQ(Run("var d = new Test.Dog(); d.legs = 5; d.Speak() + d.legs"), "dog speaks5");
    EXPECT_EQ(Run("Test.Animal.Make('newt').Speak()"), "newt speaks");
}

TEST_F(ScriptTest, GetTypeGivesTheRegisteredTypeObject)
{
    EXPECT_EQ(Run("Test.Dog.GetType() === Test.Dog.GetType()"), "true");
    EXPECT_EQ(Run("Test.Dog.GetType().Name + ' ' + (Test.Dog.GetType() instanceof Test.Type)"), "Dog true");
    pushglobalobj(ctx);
    Run("var t = Test.Dog.GetType(); 0");
    getfieldstr(ctx, -1, "t");
    const HostObject* t = Bind::RequireCsObject(ctx, -1);
    popn(ctx, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->As<stage::TypeInfo>(), &Dog::StaticType());
}

TEST_F(ScriptTest, EnumerationsAreObjectsOfNumbers)
{
    EXPECT_EQ(Run("Test.Mood.Calm + ',' + Test.Mood.Angry"), "0,3");
    EXPECT_EQ(Run("new Test.Animal().Feed(Test.Mood.Angry)"), "mood 3");
}

TEST_F(ScriptTest, UnknownBaseClassStopsRegistration)
{
    reg_start(ctx);
    reg_mod_start(ctx, "Test");
    try {
        RegisterClassDef(ctx, ClassBinding<Dog>("Test", "Orphan").Base("Nowhere.Base").Build());
        FAIL() << "no error";
    } catch (const HostError& e) {
        EXPECT_EQ(std::string(e.what()), "Error: regist class Orphan failed! Not find base class Nowhere.Base. err:-1");
    }
    reg_mod_end(ctx);
    reg_end(ctx);
    EXPECT_EQ(Run("typeof Test.Orphan"), "undefined");
}

TEST_F(ScriptTest, ReopenedModulesAndClassModulesMerge)
{
    reg_start(ctx);
    reg_mod_start(ctx, "Test");
    RegisterClassDef(ctx, ClassBinding<Plain>("Test", "Plain2").Ctor<CtorArgs<>>().Build());
    // A module named like a class adds to that class.
    reg_mod_start(ctx, "Animal");
    RixScriptManager::RegisteEnum(ctx, MoodDef());
    reg_mod_end(ctx);
    reg_mod_end(ctx);
    reg_end(ctx);
    EXPECT_EQ(Run("typeof Test.Animal + typeof Test.Plain2 + Test.Animal.Mood.Angry"), "functionfunction3");
}

} // namespace
} // namespace bindtest
