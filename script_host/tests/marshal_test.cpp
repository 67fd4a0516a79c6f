// Value marshalling: the readers' conversion rules, pushing every kind, generic reading, the
// parameter fit used by overload choice, and typed arrays.
#include "bind_test_support.h"

#include <cmath>
#include <limits>

#include "script_host/array_helper.h"
#include "script_host/bind.h"

namespace bindtest {
namespace {

using namespace game;
using M = RixScriptManager;

TEST_F(ScriptTest, NumberReadersTruncateSaturateAndKeepLowBits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double in;
        std::int32_t asInt;
        std::uint8_t asByte;
        std::int8_t asSByte;
        std::int16_t asShort;
        std::uint16_t asUShort;
        std::uint32_t asUInt;
        char16_t asChar;
    };
    // Numbers are cut toward zero and saturated to 32 bits first; narrower types then keep the low
    // bits. 300 is 0x12C, so a byte gets 0x2C = 44. 1e12 saturates to 2147483647, whose low byte
    // is 255, or -1 when signed. GetUInt clamps to its own range instead: -1 gives 0 and 1e12
    // gives 4294967295. NaN reads as 0.
    const Case cases[] = {
        {300, 300, 44, 44, 300, 300, 300, u'\u012C'},
        {40000, 40000, 0x40, 0x40, static_cast<std::int16_t>(40000 - 65536), 40000, 40000, char16_t(40000)},
        {-1, -1, 255, -1, -1, 65535, 0, char16_t(0xFFFF)},
        {2.9, 2, 2, 2, 2, 2, 2, char16_t(2)},
        {-2.9, -2, 254, -2, -2, 65534, 0, char16_t(0xFFFE)},
        {1e12, 2147483647, 255, -1, -1, 65535, 4294967295u, char16_t(0xFFFF)},
        {-1e12, -2147483647 - 1, 0, 0, 0, 0, 0, char16_t(0)},
        {nan, 0, 0, 0, 0, 0, 0, char16_t(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        pushnum(ctx, c.in);
        EXPECT_EQ(M::GetInt(ctx, -1), c.asInt);
        EXPECT_EQ(M::GetByte(ctx, -1), c.asByte);
        EXPECT_EQ(M::GetSByte(ctx, -1), c.asSByte);
        EXPECT_EQ(M::GetShort(ctx, -1), c.asShort);
        EXPECT_EQ(M::GetUShort(ctx, -1), c.asUShort);
        EXPECT_EQ(M::GetUInt(ctx, -1), c.asUInt);
        EXPECT_EQ(M::GetChar(ctx, -1), c.asChar);
        pop(ctx);
    }
    // 2^53 + 1 has no double of its own; the literal is already 9007199254740992 before it is
    // pushed, and GetLong has no part in the loss.
    pushnum(ctx, 9007199254740993.0);
    EXPECT_EQ(M::GetLong(ctx, -1), 9007199254740992LL);
    pop(ctx);
    pushnum(ctx, -5);
    EXPECT_EQ(M::GetULong(ctx, -1), 0u);
    pop(ctx);
    pushnum(ctx, 0.1);
    EXPECT_EQ(M::GetSingle(ctx, -1), 0.1f);
    EXPECT_EQ(M::GetDouble(ctx, -1), 0.1);
    pop(ctx);
}

TEST_F(ScriptTest, ReadersOfWrongKindRaiseScriptErrorsButStringAndObjectDoNot)
{
    // The readers differ on a wrong kind: those for numbers and booleans raise ScriptError, while
    // GetObject gives null and GetString nullopt. Callers of the last two have to test the result.
    pushstr(ctx, "text");
    EXPECT_THROW(M::GetInt(ctx, -1), ScriptError);
    EXPECT_THROW(M::GetBoolean(ctx, -1), ScriptError);
    EXPECT_EQ(M::GetObject(ctx, -1), nullptr);
    pop(ctx);
    pushnum(ctx, 3);
    EXPECT_EQ(M::GetString(ctx, -1), std::nullopt);
    EXPECT_THROW(M::GetBoolean(ctx, -1), ScriptError);
    pop(ctx);
    // Inside a script call the error reaches the script with the kind found.
    EXPECT_EQ(ErrorOf("new Test.Animal().Add('a', 2)").rfind("number required", 0), 0u);
    EXPECT_EQ(ErrorOf("new Test.Animal().Feed('x', true)").rfind("number required", 0), 0u);
    EXPECT_EQ(ErrorOf("Test.Animal.prototype.Feed.call(new Test.Animal(), 'x', 'y')").rfind("number required", 0), 0u);
    // A string holding a NUL crosses whole.
    pushlstr(ctx, "a\0b", 3);
    EXPECT_EQ(M::GetString(ctx, -1), std::string("a\0b", 3));
    pop(ctx);
}

TEST_F(ScriptTest, PushersGiveTheScriptKinds)
{
    // The global object stays on the stack through all the pushes, at -2 whenever a value lies
    // above it; each putfieldstr takes that value off and stores it, so one pop at the end
    // restores the stack.
    pushglobalobj(ctx);
    M::Push(ctx, std::string("s"));
    putfieldstr(ctx, -2, "vs");
    M::Push(ctx, true);
    putfieldstr(ctx, -2, "vb");
    M::Push(ctx, std::int32_t(-7));
    putfieldstr(ctx, -2, "vi");
    // A character crosses as its code, here 65, not as a one-letter string.
    M::Push(ctx, u'A');
    putfieldstr(ctx, -2, "vc");
    M::Push(ctx, 2.5);
    putfieldstr(ctx, -2, "vd");
    M::Push(ctx, std::optional<std::string>());
    putfieldstr(ctx, -2, "vn");
    // Arrays are converted in depth, and an empty VarValue inside becomes null, so the result is a
    // script array that JSON can print.
    M::PushVarObject(ctx, VarValue(VarArray{VarValue(1.0), VarValue("two"), VarValue(VarArray{VarValue(true)}), VarValue()}));
    putfieldstr(ctx, -2, "va");
    M::PushAgent(ctx, stage::Vector2{3, 4});
    putfieldstr(ctx, -2, "vv");
    pop(ctx);
    EXPECT_EQ(Run("[typeof vs, typeof vb, vi, vc, vd, vn === null].join()"), "string,boolean,-7,65,2.5,true");
    EXPECT_EQ(Run("JSON.stringify(va)"), "[1,\"two\",[true],null]");
    EXPECT_EQ(Run("vv instanceof Test.Vector2 && vv.x === 3 && vv.y === 4"), "true");
}

TEST_F(ScriptTest, StructValuesPushAsNewBoxesEachTime)
{
    auto animal = stage::MakeRef<Animal>();
    pushglobalobj(ctx);
    M::PushObject(ctx, HostObject::From(animal));
    putfieldstr(ctx, -2, "pet");
    pop(ctx);
    // Each read of the field makes its own box, so two reads give different objects.
    EXPECT_EQ(Run("pet.where !== pet.where"), "true");
    // The box is a copy: changing it does not change the host value...
    EXPECT_EQ(Run("var w = pet.where; w.x = 10; pet.where.x"), "1");
    // ...until it is assigned back.
    EXPECT_EQ(Run("pet.where = w; pet.Where().x"), "10");
    EXPECT_EQ(animal->where.x, 10);
    EXPECT_EQ(Run("pet.MoveTo(new Test.Vector2(5, 6)); pet.where.y"), "6");
}

TEST_F(ScriptTest, GenericReadingByKind)
{
    // One value of each kind, with the order fixed by the index checks below. A function and a
    // plain object have no host form here and read as none, just like null and undefined.
    Run("var dog = new Test.Dog(); var sample = [true, 1.5, 'x', [2, [3]], function(){}, {}, dog, null, undefined]; 0");
    pushglobalobj(ctx);
    getfieldstr(ctx, -1, "sample");
    // Converts the whole array into host values, nested arrays included, so the script value may
    // be popped before `v` is looked at.
    VarValue v = Bind::GetVarObject(ctx, -1);
    popn(ctx, 2);
    ASSERT_TRUE(v.IsArray());
    const VarArray& a = v.Array();
    // The values read as none keep their places, so the length stays 9 and later indexes don't
    // shift.
    ASSERT_EQ(a.size(), 9u);
    EXPECT_TRUE(a[0].IsBool() && a[0].Bool());
    EXPECT_EQ(a[1].Number(), 1.5);
    EXPECT_EQ(a[2].String(), "x");
    ASSERT_TRUE(a[3].IsArray());
    EXPECT_EQ(a[3].Array()[1].Array()[0].Number(), 3);
    EXPECT_TRUE(a[4].IsNone()); // a function
    EXPECT_TRUE(a[5].IsNone()); // an unbound object
    ASSERT_TRUE(a[6].IsObject());
    EXPECT_NE(a[6].Object().As<Dog>(), nullptr);
    EXPECT_TRUE(a[7].IsNone());
    EXPECT_TRUE(a[8].IsNone());
}

TEST_F(ScriptTest, CompareFitsValuesToParameterTypes)
{
    auto dog = stage::MakeRef<Dog>();
    auto plain = std::make_shared<Plain>();
    const ParamType& number = Marshal<float>::PARAM;
    const ParamType& boolean = Marshal<bool>::PARAM;
    const ParamType& mood = Marshal<Mood>::PARAM;
    const ParamType& text = Marshal<std::string>::PARAM;
    const ParamType& animal = Marshal<stage::Ref<Animal>>::PARAM;
    const ParamType& dogType = Marshal<stage::Ref<Dog>>::PARAM;
    const ParamType& callback = Marshal<std::function<void()>>::PARAM;
    const ParamType& vec = Marshal<stage::Vector2>::PARAM;
    const ParamType& ints = Marshal<std::vector<std::int32_t>>::PARAM;
    const ParamType& any = Marshal<VarValue>::PARAM;
    struct Case {
        const char* what;
        VarValue value;
        const ParamType* param;
        bool fits;
    };
    // None fits what can be null: classes, callbacks, strings and arrays, but not numbers or
    // structs. Numbers also fit enumerations and bool, while a bool does not fit a number. An
    // array is judged by its first element only, so [1, "x"] fits an int array, and an empty one
    // fits with no element to judge; whether the rest converts shows only when the array is read.
    const Case cases[] = {
        {"none to class", VarValue(), &animal, true},
        {"none to callback", VarValue(), &callback, true},
        {"none to string", VarValue(), &text, true},
        {"none to array", VarValue(), &ints, true},
        {"none to number", VarValue(), &number, false},
        {"none to struct", VarValue(), &vec, false},
        {"number to number", VarValue(1.0), &number, true},
        {"number to enum", VarValue(1.0), &mood, true},
        {"number to bool", VarValue(1.0), &boolean, true},
        {"number to string", VarValue(1.0), &text, false},
        {"bool to bool", VarValue(true), &boolean, true},
        {"bool to number", VarValue(true), &number, false},
        {"string to string", VarValue("s"), &text, true},
        {"string to any", VarValue("s"), &any, true},
        {"derived to base", VarValue(HostObject::From(dog)), &animal, true},
        {"base to derived", VarValue(HostObject::From(stage::MakeRef<Animal>())), &dogType, false},
        {"other class", VarValue(HostObject::From(plain)), &animal, false},
        {"box to struct", VarValue(HostObject::From(std::make_shared<Agent<stage::Vector2>>())), &vec, true},
        {"empty array to array", VarValue(VarArray{}), &ints, true},
        {"empty array to class", VarValue(VarArray{}), &animal, false},
        {"array judged by first element", VarValue(VarArray{VarValue(1.0), VarValue("x")}), &ints, true},
        {"array of strings to int array", VarValue(VarArray{VarValue("x")}), &ints, false},
        {"array to non-array", VarValue(VarArray{VarValue(1.0)}), &number, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::Compare(c.value, *c.param), c.fits) << c.what;
    // A first element of none gives nothing to judge by, so Compare throws instead of answering
    // yes or no.
    EXPECT_THROW(M::Compare(VarValue(VarArray{VarValue()}), ints), HostError);
}

TEST_F(ScriptTest, GetArrayConvertsScriptArraysAndPassesHostArrays)
{
    // Elements convert one by one: 2.7 is cut to 2, '3' is parsed, true gives 1 and -1e12
    // saturates to -2147483648. Join puts a comma after each number.
    EXPECT_EQ(Run("Test.Animal.Join([1, 2.7, '3', true, -1e12])"), "1,2,3,1,-2147483648,");
    EXPECT_EQ(Run("Test.Animal.Join([])"), "");
    EXPECT_EQ(Run("Test.Animal.Join(null)"), "");
    // No int stands for none, so null inside an array is an error that names the index; null for
    // the whole array is accepted above.
    EXPECT_EQ(ErrorOf("Test.Animal.Join([1, null])"), "throw HostError: array element 1 is none (at Test.Animal.Join, argument 1 'numbers')");
    EXPECT_EQ(ErrorOf("Test.Animal.Join(['x'])"), "throw HostError: FormatException: \"x\" is not a number (at Test.Animal.Join, argument 1 'numbers')");

    // A bound host array passes through, and scripts reach its elements through ArrayHelper.
    auto host = std::make_shared<HostArray<std::int32_t>>(std::vector<std::int32_t>{4, 5});
    pushglobalobj(ctx);
    M::PushObject(ctx, HostObject::From(host));
    putfieldstr(ctx, -2, "harr");
    pop(ctx);
    EXPECT_EQ(Run("Test.Animal.Join(harr)"), "4,5,");
    EXPECT_EQ(ErrorOf("Test.Animal.Join(new Test.Plain())"), "throw HostError: InvalidCastException: Plain is not a int[] (at Test.Animal.Join, argument 1 'numbers')");

    HostObject h = HostObject::From(host);
    EXPECT_EQ(ArrayHelper::GetArrayLength(h), 2);
    EXPECT_EQ(ArrayHelper::GetArrayLength(HostObject()), 0);
    ArrayHelper::SetArrayValue(h, 1, VarValue(9.0));
    EXPECT_EQ(ArrayHelper::GetArrayValue(h, 1).Number(), 9);
    // Index 2 is one past the end of a two-element array and raises.
    EXPECT_THROW(ArrayHelper::GetArrayValue(h, 2), HostError);

    // From host values too.
    auto fromVar = GetArray<float>(VarValue(VarArray{VarValue(1.5), VarValue("2.5")}));
    ASSERT_TRUE(fromVar);
    EXPECT_EQ(*fromVar, (std::vector<float>{1.5f, 2.5f}));
    // None gives nullopt, not an empty vector, so a caller can tell a missing array from an empty
    // one.
    EXPECT_EQ(GetArray<float>(VarValue()), std::nullopt);
}

TEST_F(ScriptTest, TypeMapsFollowRegistration)
{
    EXPECT_STREQ(M::GetRixTypeName(&Animal::StaticType()), "Test.Animal");
    EXPECT_EQ(M::GetCsType("Test.Dog"), &Dog::StaticType());
    // A struct is entered under the type of its box, Agent<stage::Vector2>, and not under the bare
    // struct type.
    EXPECT_EQ(M::GetRixType(&HostType<Agent<stage::Vector2>>::Get()), std::optional<std::string>("Test.Vector2"));
    EXPECT_EQ(M::GetCsType("Test.Mood"), nullptr); // enumerations are not entered
    // Comes last because it empties the maps in both directions, from name to type and from type
    // to name; the checks above would fail after it.
    M::Destroy();
    EXPECT_EQ(M::GetCsType("Test.Dog"), nullptr);
    EXPECT_EQ(M::GetRixTypeName(&Animal::StaticType()), nullptr);
}

} // namespace
} // namespace bindtest
