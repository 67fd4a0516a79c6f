// Event properties: a script function assigned to an event field becomes a new event with that
// function as its only listener; reading the field logs "error" and gives null.
#include "bind_test_support.h"

#include "script_host/class_agent_factory.h"
#include "stage/engine_log.h"

namespace bindtest {
namespace {

using namespace game;

// An event of the kind engine controls carry.
class ValueEvent : public stage::Object {
    STAGE_OBJECT(ValueEvent, stage::Object)
public:
    using Listener = std::function<void(float)>;
    void AddListener(Listener l) { listeners.push_back(std::move(l)); }
    void Invoke(float v)
    {
        for (auto& l : listeners)
            l(v);
    }
    std::vector<Listener> listeners;
};

class Slider : public stage::Object {
    STAGE_OBJECT(Slider, stage::Object)
public:
    stage::Ref<ValueEvent> onValueChanged;
};

TEST_F(ScriptTest, EventPropertiesWrapFunctionsAndCannotBeRead)
{
    auto binding = ClassBinding<Slider>("Test", "Slider");
    binding.Ctor<CtorArgs<>>();
    BindEvent<Slider, &Slider::onValueChanged>(binding, "onValueChanged");
    reg_start(ctx);
    reg_mod_start(ctx, "Test");
    RegisterClassDef(ctx, binding.Build());
    reg_mod_end(ctx);
    reg_end(ctx);

    auto slider = stage::MakeRef<Slider>();
    pushglobalobj(ctx);
    RixScriptManager::PushObject(ctx, HostObject::From(slider));
    putfieldstr(ctx, -2, "slider");
    pop(ctx);

    Run("var got = []; slider.onValueChanged = function (v) { got.push(v); };");
    ASSERT_TRUE(slider->onValueChanged);
    ASSERT_EQ(slider->onValueChanged->listeners.size(), 1u);
    auto first = slider->onValueChanged;
    first->Invoke(0.5f);
    EXPECT_EQ(Run("got.join()"), "0.5");
    // Each assignment makes a new event with the one listener.
    Run("slider.onValueChanged = function (v) { got.push(-v); };");
    EXPECT_NE(slider->onValueChanged.Get(), first.Get());
    EXPECT_EQ(slider->onValueChanged->listeners.size(), 1u);
    // A non-function clears it.
    Run("slider.onValueChanged = null");
    EXPECT_FALSE(slider->onValueChanged);

    int errors = 0;
    int id = stage::EngineLog::AddLogHandler([&](const std::string& m, const std::string&, stage::LogType t) {
        if (t == stage::LogType::Error && m == "error")
            ++errors;
    });
    EXPECT_EQ(Run("slider.onValueChanged"), "null");
    stage::EngineLog::RemoveLogHandler(id);
    EXPECT_EQ(errors, 1);
}

} // namespace
} // namespace bindtest
