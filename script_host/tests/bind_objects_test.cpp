// Object binding: identity of bound objects, lifetime through collection, destroyed engine
// objects, the binding report.
#include "bind_test_support.h"

#include "resources/res_loader.h"
#include "script_host/bind.h"

namespace bindtest {
namespace {

using namespace game;

// Pushes a host object as a global of the script.
void SetGlobal(rix_state* ctx, const char* name, const HostObject& obj)
{
    pushglobalobj(ctx);
    RixScriptManager::PushObject(ctx, obj);
    putfieldstr(ctx, -2, name);
    pop(ctx);
}

TEST_F(ScriptTest, PushingSameHostObjectTwiceGivesIdenticalScriptObject)
{
    auto dog = stage::MakeRef<Dog>();
    SetGlobal(ctx, "a", HostObject::From(dog));
    SetGlobal(ctx, "b", HostObject::From(dog));
    EXPECT_EQ(Run("a === b"), "true");
    EXPECT_EQ(Run("a instanceof Test.Dog && a instanceof Test.Animal"), "true");
    EXPECT_EQ(Run("a.Bark() + ' ' + a.Speak()"), "woof dog speaks");

    // Reading it back yields the same host object.
    pushglobalobj(ctx);
    getfieldstr(ctx, -1, "a");
    const HostObject* back = Bind::RequireCsObject(ctx, -1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->As<Dog>(), dog.Get());
    popn(ctx, 2);

    // A host method returning the object itself gives the same script object too.
    EXPECT_EQ(Run("a.Self() === a"), "true");
}

TEST_F(ScriptTest, PushWithoutTypeNameMakesNewPrototypelessObjectAndRebinds)
{
    auto animal = stage::MakeRef<Animal>("cat");
    HostObject h = HostObject::From(animal);
    Bind::PushCsObject(ctx, h, nullptr);
    void* first = getptr(ctx, -1);
    Bind::PushCsObject(ctx, h, nullptr);
    void* second = getptr(ctx, -1);
    EXPECT_NE(first, second);
    EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(animal.Get()), second);
    // Both script objects still read back as the host object.
    EXPECT_EQ(BindObjectsMgr::GetCsObject(first)->As<Animal>(), animal.Get());
    EXPECT_EQ(BindObjectsMgr::GetCsObject(second)->As<Animal>(), animal.Get());
    getmeta(ctx, -1);
    // The plain object prototype, not a class.
    EXPECT_EQ(getfieldstr(ctx, -1, "Speak"), 0);
    popn(ctx, 4);
}

TEST_F(ScriptTest, CollectedScriptObjectReleasesHostObject)
{
    // Made by a script constructor: the binding table holds the only host reference.
    Run("var keep = new Test.Animal('kept'); (function(){ for (var i = 0; i < 50; ++i) new Test.Animal('x'); })(); 0");
    Collect();
    EXPECT_EQ(Animal::destroyed, 50);
    EXPECT_EQ(BindObjectsMgr::Count(), 1u);
    EXPECT_EQ(Run("keep.name"), "kept");

    Run("keep = null");
    Collect();
    EXPECT_EQ(Animal::destroyed, 51);
    EXPECT_EQ(BindObjectsMgr::Count(), 0u);
}

TEST_F(ScriptTest, HostObjectOutlivesHostHandlesWhileBound)
{
    Animal* raw = nullptr;
    {
        auto animal = stage::MakeRef<Animal>("alone");
        raw = animal.Get();
        SetGlobal(ctx, "pet", HostObject::From(animal));
    }
    // No host handle left: the binding keeps it.
    EXPECT_EQ(Animal::destroyed, 0);
    EXPECT_EQ(Run("pet.Speak()"), "alone speaks");
    EXPECT_EQ(raw->name, "alone");
    Run("pet = undefined");
    Collect();
    EXPECT_EQ(Animal::destroyed, 1);
}

TEST_F(ScriptTest, PushAfterCollectionMakesNewScriptObject)
{
    auto animal = stage::MakeRef<Animal>("again");
    SetGlobal(ctx, "first", HostObject::From(animal));
    void* before = BindObjectsMgr::GetTsObjectPtr(animal.Get());
    Run("first.legs = 3; first.extra = 'script side'; first = null");
    Collect();
    EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(animal.Get()), nullptr);
    EXPECT_EQ(Animal::destroyed, 0); // the host handle still holds it
    SetGlobal(ctx, "second", HostObject::From(animal));
    EXPECT_EQ(Run("String(second.extra) + ' ' + second.legs"), "undefined 3");
    (void)before;
}

TEST_F(ScriptTest, DestroyedEngineObjectIsPushedAsNull)
{
    auto animal = stage::MakeRef<Animal>("gone");
    SetGlobal(ctx, "alive", HostObject::From(animal));
    // Its members are refused like those of none; pushed again, it is null.
    EXPECT_NE(Run("alive.Destroy(); alive.Self()").find("the receiver is none"), std::string::npos);
    SetGlobal(ctx, "again", HostObject::From(animal));
    EXPECT_EQ(Run("again === null"), "true");
    auto other = stage::MakeRef<Animal>("never pushed");
    other->Destroy();
    SetGlobal(ctx, "dead", HostObject::From(other));
    EXPECT_EQ(Run("dead === null"), "true");
}

TEST_F(ScriptTest, NonEngineHostObjectsBindByIdentity)
{
    auto plain = std::make_shared<Plain>();
    SetGlobal(ctx, "p1", HostObject::From(plain));
    SetGlobal(ctx, "p2", HostObject::From(plain));
    EXPECT_EQ(Run("p1 === p2 && p1.value === 7"), "true");
    Run("p1.value = 9");
    EXPECT_EQ(plain->value, 9);
    EXPECT_EQ(Run("new Test.Plain().value"), "7");
}

TEST_F(ScriptTest, DumpReportsBoundObjectsByType)
{
    Collect();
    BindObjectsMgr::Clear();
    EXPECT_EQ(BindObjectsMgr::Dump(), "count:0\n---------------\ncache object\n0");
    Run("var xs = [new Test.Animal(), new Test.Dog(), new Test.Animal(), new Test.Plain()]; 0");
    EXPECT_EQ(BindObjectsMgr::Dump(), "count:4\nAnimal:2\nDog:1\nPlain:1\n---------------\ncache object\n0");
    EXPECT_EQ(BindObjectsMgr::DumpCacheCount(), 0);
}

TEST_F(ScriptTest, UnknownClassNameRaisesPushTypeError)
{
    auto animal = stage::MakeRef<Animal>();
    EXPECT_THROW(
        {
            try {
                Bind::PushCsObject(ctx, HostObject::From(animal), "Test.Nowhere");
            } catch (const ScriptError& e) {
                EXPECT_EQ(std::string(e.what()), "push type : Test.Nowhere failed! err:-1");
                throw;
            }
        },
        ScriptError);
    EXPECT_EQ(gettop(ctx), 0);
}

TEST_F(ScriptTest, OnDestroyReleasesEveryBoundObject)
{
    Run("var a = new Test.Animal(), b = new Test.Animal(); 0");
    EXPECT_EQ(BindObjectsMgr::Count(), 2u);
    engine.OnDestroy();
    EXPECT_EQ(BindObjectsMgr::Count(), 0u);
    EXPECT_EQ(Animal::destroyed, 2);
}

} // namespace
} // namespace bindtest

namespace bindtest {
namespace {

using namespace game;

TEST_F(ScriptTest, KeysAreFullPointersSoObjectsNeverShareOne)
{
    // Two heap pointers equal in their low 32 bits.
    void* low = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1'0000'1000ULL));
    void* high = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x2'0000'1000ULL));
    auto a = stage::MakeRef<Animal>("a");
    auto b = stage::MakeRef<Animal>("b");
    BindObjectsMgr::Bind(low, HostObject::From(a));
    BindObjectsMgr::Bind(high, HostObject::From(b));
    ASSERT_NE(BindObjectsMgr::GetCsObject(low), nullptr);
    ASSERT_NE(BindObjectsMgr::GetCsObject(high), nullptr);
    EXPECT_EQ(BindObjectsMgr::GetCsObject(low)->As<Animal>(), a.Get());
    EXPECT_EQ(BindObjectsMgr::GetCsObject(high)->As<Animal>(), b.Get());
    EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(a.Get()), low);
    EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(b.Get()), high);
    BindObjectsMgr::Clear(); // the fake pointers must not reach the library
}

TEST_F(ScriptTest, FinalizingAnOlderScriptObjectKeepsTheNewerAssociation)
{
    auto animal = stage::MakeRef<Animal>("twice");
    HostObject h = HostObject::From(animal);
    // Two untyped script objects for one host object; the reverse entry names the newer.
    Bind::PushCsObject(ctx, h, nullptr);
    void* older = getptr(ctx, -1);
    pushglobalobj(ctx);
    Bind::PushCsObject(ctx, h, nullptr);
    void* newer = getptr(ctx, -1);
    putfieldstr(ctx, -2, "kept");
    pop(ctx);
    ASSERT_EQ(BindObjectsMgr::GetTsObjectPtr(animal.Get()), newer);
    pop(ctx); // the older one becomes garbage
    Collect();
    EXPECT_EQ(BindObjectsMgr::GetCsObject(older), nullptr);
    // Its finalizer left the newer object's reverse entry alone.
    EXPECT_EQ(BindObjectsMgr::GetTsObjectPtr(animal.Get()), newer);
    ASSERT_NE(BindObjectsMgr::GetCsObject(newer), nullptr);
    EXPECT_EQ(BindObjectsMgr::GetCsObject(newer)->As<Animal>(), animal.Get());
}

TEST_F(ScriptTest, MemoryCleanUpOfTheResourceManagerCollectsTheScriptHeap)
{
    Run("(function(){ for (var i = 0; i < 20; ++i) new Test.Animal('x'); })(); 0");
    ASSERT_TRUE(game::ResLoader::collectGarbageHook);
    game::ResLoader::collectGarbageHook();
    EXPECT_EQ(Animal::destroyed, 20);
}

} // namespace
} // namespace bindtest
