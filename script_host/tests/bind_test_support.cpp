/*
 * Builds the binding tables of the test classes and runs the fixture around each test. SetUp
 * creates an engine, registers the tables in module "Test" and routes error texts into reports;
 * TearDown undoes this. Tests then work through Run, ErrorOf and Collect, which share the
 * fixture's ctx and need SetUp to have succeeded.
 */
#include "bind_test_support.h"

#include "script_host/dyn_caller.h"

namespace bindtest {

using namespace game;

const ClassDef& AnimalDef()
{
    // Built on the first call and reused by every later SetUp. Overloaded members need the casts,
    // as a bare &Animal::Feed would be ambiguous. The order of the Feed overloads is part of what
    // is tested, because the first fitting one wins; keep it when adding another.
    static const ClassDef def =
        ClassBinding<Animal>("Test", "Animal")
            .Ctor<CtorArgs<>, CtorArgs<std::string>>()
            .Args()
            .Args("name")
            .Field<&Animal::name>("name")
            .Field<&Animal::legs>("legs")
            .Getter<&Animal::Name>("Name")
            .Field<&Animal::motto>("motto")
            .Field<&Animal::where>("where")
            .Method<&Animal::Speak>("Speak")
            .Method<&Animal::Add>("Add")
            .Args("a", "b")
            .Doc("The sum of two numbers.")
            .Method<static_cast<std::string (Animal::*)(Mood)>(&Animal::Feed),
                    static_cast<std::string (Animal::*)(float)>(&Animal::Feed),
                    static_cast<std::string (Animal::*)(const std::string&)>(&Animal::Feed),
                    static_cast<std::string (Animal::*)(const std::string&, std::int32_t)>(&Animal::Feed)>("Feed")
            .Args("mood")
            .Args("amount")
            .Method<static_cast<std::string (Animal::*)(std::function<void()>)>(&Animal::Pet),
                    static_cast<std::string (Animal::*)(stage::Ref<Animal>)>(&Animal::Pet)>("Pet")
            .Method<&Animal::Throws>("Throws")
            .Method<&Animal::Where>("Where")
            .Method<&Animal::MoveTo>("MoveTo")
            .Method<&Animal::Self>("Self")
            .Method<&Animal::Destroy>("Destroy")
            .Static<&Animal::Make>("Make")
            .Static<&Animal::Join>("Join")
            .Args("numbers")
            .Static<&Animal::Echo>("Echo")
            .Generic<&Animal::KindOf>("KindOf")
            .Build();
    return def;
}

const ClassDef& DogDef()
{
    static const ClassDef def =
        ClassBinding<Dog>("Test", "Dog").Base("Animal").Ctor<CtorArgs<>>().Method<&Dog::Bark>("Bark").Build();
    return def;
}

const ClassDef& PlainDef()
{
    static const ClassDef def =
        ClassBinding<Plain>("Test", "Plain").Ctor<CtorArgs<>>().Field<&Plain::value>("value").Build();
    return def;
}

const RixEnum& MoodDef()
{
    // Angry is 3 although it is the second entry, so a mix-up of position and value would show.
    static const RixEnum def =
        EnumBinding<Mood>("Test", "Mood").Value("Calm", Mood::Calm).Value("Angry", Mood::Angry).Build();
    return def;
}

void ScriptTest::SetUp()
{
    BugReport::happened = false;
    BugReport::logError = [this](const std::string& m) { reports.push_back(m); };
    bool ok = engine.Create(
        "ws/", "js", [](const std::string&) { return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>()); },
        [this](const std::string& m) { reports.push_back(m); });
    // A failure here leaves SetUp with ctx still null; the test body is skipped, but TearDown
    // still runs.
    ASSERT_TRUE(ok);
    ctx = engine.ctx;
    reg_start(ctx);
    reg_mod_start(ctx, "Test");
    RegisterClassDef(ctx, AnimalDef());
    RegisterClassDef(ctx, DogDef());
    RegisterClassDef(ctx, PlainDef());
    RixScriptManager::RegisteEnum(ctx, MoodDef());
    RegisterClassDef(ctx, ClassBinding<stage::TypeInfo>("Test", "Type")
                              .Getter<[](const stage::TypeInfo& t) { return std::string(t.Name()); }>("Name")
                              .Build());
    RegisterClassDef(ctx, ClassBinding<DynCaller>("Test", "DynCaller")
                              .Static<static_cast<VarValue (*)(const HostObject&, const VarValue&, const std::string&,
                                                                const HostObject&, const VarArray&)>(&DynCaller::Invoke)>(
                                  "Invoke")
                              .Build());
    // The struct class the tests box values with.
    RegisterClassDef(ctx, ClassBinding<stage::Vector2>("Test", "Vector2")
                              .Ctor<CtorArgs<float, float>>()
                              .Field<&stage::Vector2::x>("x")
                              .Field<&stage::Vector2::y>("y")
                              .Build());
    reg_mod_end(ctx);
    reg_end(ctx);
    // The counter is static and outlives each test, so it restarts here for exact comparisons such
    // as 50 collected animals.
    Animal::destroyed = 0;
}

void ScriptTest::TearDown()
{
    // Runs while logError is still set, so errors reported during shutdown still reach reports.
    // The handler captures this fixture and must be cleared before the fixture goes away. A test
    // may already have called OnDestroy itself.
    engine.OnDestroy();
    RixScriptManager::Destroy();
    BugReport::logError = nullptr;
    BugReport::happened = false;
}

// Compiling and calling both leave one value on the stack, the result or the error, so a single
// pop restores the height checked at the end. Errors are cut to their first line, which leaves out
// the stack trace.
std::string ScriptTest::Run(const std::string& code)
{
    int top = gettop(ctx);
    pushstr(ctx, "test");
    std::string out;
    if (compilelstr(ctx, code.data(), code.size(), 0) != 0 || pcall(ctx, 0) != 0) {
        std::string e = tostr(ctx, -1);
        out = "error: " + e.substr(0, e.find('\n'));
    } else {
        out = tostr(ctx, -1);
    }
    pop(ctx);
    EXPECT_EQ(gettop(ctx), top);
    return out;
}

// The code runs inside a function, so its var declarations stay local. A syntax error breaks the
// whole wrapper and comes back as Run's "error: ..." text instead, and code ending in a line
// comment would do the same.
std::string ScriptTest::ErrorOf(const std::string& code)
{
    return Run("(function(){ try { " + code + "; return 'no error'; } catch (e) { return e.message; } })()");
}

void ScriptTest::Collect()
{
    // Tests compare Animal::destroyed with exact numbers right after this, so garbage has to be
    // finalized by the time it returns.
    rix_gc(ctx);
    rix_gc(ctx);
}

} // namespace bindtest
