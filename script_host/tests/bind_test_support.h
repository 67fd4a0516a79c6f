#pragma once
// A real script engine instance for the binding tests, and a small family of host classes bound
// in module "Test" through the same binding tables the wrappers use.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rix/rix.h"
#include "script_host/bind_class.h"
#include "script_host/bind_objects_mgr.h"
#include "script_host/bind_types.h"
#include "script_host/bug_report.h"
#include "script_host/engine.h"
#include "script_host/rix_script_manager.h"

namespace bindtest {

enum class Mood { Calm = 0, Angry = 3 };

class Animal : public stage::Object {
    STAGE_OBJECT(Animal, stage::Object)
public:
    Animal() = default;
    explicit Animal(std::string n) : name(std::move(n)) {}
    ~Animal() override { ++destroyed; }

    std::string name = "animal";
    std::int32_t legs = 4;
    static inline int destroyed = 0;
    static inline std::string motto = "be kind";
    static inline std::vector<std::string> calls;

    const std::string& Name() const { return name; }
    std::string Speak() const { return name + " speaks"; }
    double Add(double a, double b) const { return a + b; }
    // Overloads with the same count: the first fitting one in table order wins.
    std::string Feed(Mood m) { return "mood " + std::to_string(static_cast<int>(m)); }
    std::string Feed(float amount) { return "amount " + std::to_string(static_cast<int>(amount)); }
    std::string Feed(const std::string& food) { return "food " + food; }
    std::string Feed(const std::string& food, std::int32_t times) { return "food " + food + " x" + std::to_string(times); }
    std::string Pet(std::function<void()> cb) { return cb ? "pet callback" : "pet none"; }
    std::string Pet(stage::Ref<Animal> other) { return other ? "pet " + other->name : "pet null"; }
    std::string Throws() const { throw game::HostError("the animal refuses"); }
    stage::Vector2 Where() const { return where; }
    void MoveTo(stage::Vector2 p) { where = p; }
    stage::Ref<Animal> Self() { return stage::Ref<Animal>(this); }
    void Destroy() { MarkDestroyed(); }
    static stage::Ref<Animal> Make(const std::string& n) { return stage::MakeRef<Animal>(n); }
    static std::string Join(std::vector<std::int32_t> xs)
    {
        std::string s;
        for (auto x : xs)
            s += std::to_string(x) + ",";
        return s;
    }
    static std::string Echo(game::VarValue v) { return std::to_string(v.v.index()); }
    // A generic method: its type argument comes first.
    std::string KindOf(std::shared_ptr<stage::TypeInfo> t, const std::string& suffix) const
    {
        return std::string(t ? t->Name() : "none") + suffix;
    }

    stage::Vector2 where{1, 2};
};

class Dog : public Animal {
    STAGE_OBJECT(Dog, Animal)
public:
    Dog() : Animal("dog") {}
    std::string Bark() const { return "woof"; }
};

// A host object that is not an engine object.
struct Plain {
    int value = 7;
    static const stage::TypeInfo& TypeRecord();
};

} // namespace bindtest

BIND_HOST_TYPE(bindtest::Mood, "Mood", nullptr)
BIND_HOST_TYPE(bindtest::Plain, "Plain", nullptr)

namespace bindtest {

inline const stage::TypeInfo& Plain::TypeRecord() { return game::HostType<Plain>::Get(); }

const game::ClassDef& AnimalDef();
const game::ClassDef& DogDef();
const game::ClassDef& PlainDef();
const game::RixEnum& MoodDef();

// An engine instance with the test classes registered in module "Test".
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs program code; gives its completion value as text, or "error: <message>".
    std::string Run(const std::string& code);
    // Runs code and returns the message of the error it throws ("no error" when none).
    std::string ErrorOf(const std::string& code);
    // Full collection, twice, so that finalizers of garbage run.
    void Collect();

    game::Engine engine;
    rix_state* ctx = nullptr;
    std::vector<std::string> reports;
};

} // namespace bindtest
