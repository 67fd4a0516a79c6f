#pragma once
// A component whose behaviour scripts plug in: every engine life-cycle and physics callback
// invokes the script function stored in its hook (when one is set), and it carries lists of
// named values authored in object templates, which scripts read by name or by position.
//
// Template fields (object_template.h), each appending one pair in order:
//   numbers.<Name> "1.5"        strings.<Name> "text"          bools.<Name> "true"
//   vector2s.<Name> "x y"       vector3s.<Name> "x y z"        quaternions.<Name> "x y z w"
//   rectoffsets.<Name> "left right top bottom"                 objs.<Name> "path/below/own/object"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script_host/agent.h"
#include "stage/behaviour.h"
#include "stage/scenode.h"
#include "util/math.h"

namespace game {

template <typename V>
struct NamedValue {
    std::string Name;
    V Value{};
};

using ScenodePair = NamedValue<stage::Ref<stage::Scenode>>;
using Vector2Pair = NamedValue<stage::Vector2>;
using Vector3Pair = NamedValue<stage::Vector3>;
using QuaternionPair = NamedValue<stage::Quaternion>;
using StringPair = NamedValue<std::string>;
using BoolPair = NamedValue<bool>;
using NumberPair = NamedValue<double>;
// Offsets are shared objects: a script that changes the one it read changes the component's.
using RectOffsetPair = NamedValue<std::shared_ptr<Agent<stage::RectOffset>>>;

class CustomBehaviour : public stage::GameBehaviour {
    STAGE_COMPONENT(CustomBehaviour, stage::GameBehaviour)
public:
    using Hook = std::function<void()>;
    using BoolHook = std::function<void(bool)>;
    // Physics events carry the engine's collision, hit or collider object.
    using ObjectHook = std::function<void(stage::Object*)>;

    Hook onAwake, onStart, onReset, onApplicationQuit, onDestroy, onDisable, onEnable;
    BoolHook onApplicationFocus, onApplicationPause;
    ObjectHook onCollisionEnter, onCollisionStay, onCollisionExit;
    ObjectHook onCollisionEnter2D, onCollisionStay2D, onCollisionExit2D;
    ObjectHook onControllerColliderHit, onParticleCollision;
    ObjectHook onTriggerEnter, onTriggerStay, onTriggerExit;
    ObjectHook onTriggerEnter2D, onTriggerStay2D, onTriggerExit2D;

    std::vector<ScenodePair> objs;
    std::vector<Vector2Pair> vector2s;
    std::vector<Vector3Pair> vector3s;
    std::vector<QuaternionPair> quaternions;
    std::vector<StringPair> strings;
    std::vector<BoolPair> bools;
    std::vector<NumberPair> numbers;
    std::vector<RectOffsetPair> rectoffsets;

    // By position: the default of the value type when the index is outside the list.
    double GetNumber(std::int32_t index) const;
    bool GetBool(std::int32_t index) const;
    std::string GetString(std::int32_t index) const;
    stage::Ref<stage::Scenode> GetScenode(std::int32_t index) const;
    stage::Vector2 GetVector2(std::int32_t index) const;
    stage::Vector3 GetVector3(std::int32_t index) const;
    stage::Quaternion GetQuaternion(std::int32_t index) const;
    std::shared_ptr<Agent<stage::RectOffset>> GetRectOffset(std::int32_t index) const;
    // By name: the first pair with exactly that name; none gives the default.
    double GetNumber(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    std::string GetString(const std::string& name) const;
    stage::Ref<stage::Scenode> GetScenode(const std::string& name) const;
    stage::Vector2 GetVector2(const std::string& name) const;
    stage::Vector3 GetVector3(const std::string& name) const;
    stage::Quaternion GetQuaternion(const std::string& name) const;
    std::shared_ptr<Agent<stage::RectOffset>> GetRectOffset(const std::string& name) const;

    // Engine events that reach the component through these entry points (the editor's reset,
    // physics contacts).
    void Reset() { Invoke(onReset); }
    void OnCollisionEnter(stage::Object* c) { Invoke(onCollisionEnter, c); }
    void OnCollisionStay(stage::Object* c) { Invoke(onCollisionStay, c); }
    void OnCollisionExit(stage::Object* c) { Invoke(onCollisionExit, c); }
    void OnCollisionEnter2D(stage::Object* c) { Invoke(onCollisionEnter2D, c); }
    void OnCollisionStay2D(stage::Object* c) { Invoke(onCollisionStay2D, c); }
    void OnCollisionExit2D(stage::Object* c) { Invoke(onCollisionExit2D, c); }
    void OnControllerColliderHit(stage::Object* hit) { Invoke(onControllerColliderHit, hit); }
    void OnParticleCollision(stage::Object* other) { Invoke(onParticleCollision, other); }
    void OnTriggerEnter(stage::Object* c) { Invoke(onTriggerEnter, c); }
    void OnTriggerStay(stage::Object* c) { Invoke(onTriggerStay, c); }
    void OnTriggerExit(stage::Object* c) { Invoke(onTriggerExit, c); }
    void OnTriggerEnter2D(stage::Object* c) { Invoke(onTriggerEnter2D, c); }
    void OnTriggerStay2D(stage::Object* c) { Invoke(onTriggerStay2D, c); }
    void OnTriggerExit2D(stage::Object* c) { Invoke(onTriggerExit2D, c); }

    bool SetTemplateField(const std::string& field, const std::string& value) override;
    void CopyFrom(const stage::Component& source) override;

protected:
    void Awake() override { Invoke(onAwake); }
    void Start() override { Invoke(onStart); }
    void OnEnable() override { Invoke(onEnable); }
    void OnDisable() override { Invoke(onDisable); }
    void OnDestroy() override { Invoke(onDestroy); }
    void OnApplicationFocus(bool focused) override { Invoke(onApplicationFocus, focused); }
    void OnApplicationPause(bool paused) override { Invoke(onApplicationPause, paused); }
    void OnApplicationQuit() override { Invoke(onApplicationQuit); }

private:
    // A hook runs synchronously; copying it first keeps it alive if the script replaces it.
    template <typename F, typename... A>
    static void Invoke(const F& hook, A... args)
    {
        if (hook) {
            F keep = hook;
            keep(args...);
        }
    }
};

// The list roles scripts tell apart by class; no members of their own.
class UIFixedList : public CustomBehaviour {
    STAGE_COMPONENT(UIFixedList, CustomBehaviour)
};
class UIList : public CustomBehaviour {
    STAGE_COMPONENT(UIList, CustomBehaviour)
};
class UIListItem : public CustomBehaviour {
    STAGE_COMPONENT(UIListItem, CustomBehaviour)
};
class UIGroupList : public CustomBehaviour {
    STAGE_COMPONENT(UIGroupList, CustomBehaviour)
};
class UIGroupListItem : public CustomBehaviour {
    STAGE_COMPONENT(UIGroupListItem, CustomBehaviour)
};

} // namespace game
