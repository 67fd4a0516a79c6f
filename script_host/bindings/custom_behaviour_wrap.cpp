// "Game.CustomBehaviour": the script-driven component (hooks and named values).
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "script_host/custom_behaviour.h"

namespace game {

using CB = CustomBehaviour;
using Index = std::int32_t;
using Name = const std::string&;

// Exposes a component whose life cycle, collision and trigger hooks are fields that scripts fill
// with functions, and whose stored values are read through typed getters. Where a hook passes an
// argument, its Args line names the callback's parameter for the generated declarations. The
// getters come in pairs, one taking a 32-bit index and one taking a name, and both are bound under
// one script name. Values are only read through this table, which registers no setter method for
// them.
const ClassDef& CustomBehaviourWrap::Def()
{
    // Each getter is overloaded in C++, so &CB::GetNumber alone does not say which function is
    // meant; the cast to an exact member pointer type, const included, picks one. The index form
    // comes first in each pair and the Args lines follow that order. GetNumber is thus declared
    // once as GetNumber(index: number): number and once with a parameter called name. For hooks,
    // "callback(hasFocus)" makes the emitter print hasFocus as the parameter's name; without it
    // the fallback would be arg0.
    static const ClassDef def =
        ClassBinding<CB>("Game", "CustomBehaviour")
            .Base("Stage.GameBehaviour")
            .Ctor<CtorArgs<>>()
            .Field<&CB::onAwake>("onAwake")
            .Field<&CB::onStart>("onStart")
            .Field<&CB::onReset>("onReset")
            .Field<&CB::onApplicationFocus>("onApplicationFocus")
                .Args("callback(hasFocus)")
            .Field<&CB::onApplicationPause>("onApplicationPause")
                .Args("callback(paused)")
            .Field<&CB::onApplicationQuit>("onApplicationQuit")
            .Field<&CB::onCollisionEnter>("onCollisionEnter")
                .Args("callback(other)")
            .Field<&CB::onCollisionStay>("onCollisionStay")
                .Args("callback(other)")
            .Field<&CB::onCollisionExit>("onCollisionExit")
                .Args("callback(other)")
            .Field<&CB::onCollisionEnter2D>("onCollisionEnter2D")
                .Args("callback(other)")
            .Field<&CB::onCollisionStay2D>("onCollisionStay2D")
                .Args("callback(other)")
            .Field<&CB::onCollisionExit2D>("onCollisionExit2D")
                .Args("callback(other)")
            .Field<&CB::onControllerColliderHit>("onControllerColliderHit")
                .Args("callback(hit)")
            .Field<&CB::onDestroy>("onDestroy")
            .Field<&CB::onDisable>("onDisable")
            .Field<&CB::onEnable>("onEnable")
            .Field<&CB::onParticleCollision>("onParticleCollision")
                .Args("callback(other)")
            .Field<&CB::onTriggerEnter>("onTriggerEnter")
                .Args("callback(other)")
            .Field<&CB::onTriggerStay>("onTriggerStay")
                .Args("callback(other)")
            .Field<&CB::onTriggerExit>("onTriggerExit")
                .Args("callback(other)")
            .Field<&CB::onTriggerEnter2D>("onTriggerEnter2D")
                .Args("callback(other)")
            .Field<&CB::onTriggerStay2D>("onTriggerStay2D")
                .Args("callback(other)")
            .Field<&CB::onTriggerExit2D>("onTriggerExit2D")
                .Args("callback(other)")
            .Method<static_cast<double (CB::*)(Index) const>(&CB::GetNumber),
                    static_cast<double (CB::*)(Name) const>(&CB::GetNumber)>("GetNumber")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<bool (CB::*)(Index) const>(&CB::GetBool),
                    static_cast<bool (CB::*)(Name) const>(&CB::GetBool)>("GetBool")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<std::string (CB::*)(Index) const>(&CB::GetString),
                    static_cast<std::string (CB::*)(Name) const>(&CB::GetString)>("GetString")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<stage::Ref<stage::Scenode> (CB::*)(Index) const>(&CB::GetScenode),
                    static_cast<stage::Ref<stage::Scenode> (CB::*)(Name) const>(&CB::GetScenode)>("GetScenode")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<stage::Vector2 (CB::*)(Index) const>(&CB::GetVector2),
                    static_cast<stage::Vector2 (CB::*)(Name) const>(&CB::GetVector2)>("GetVector2")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<stage::Vector3 (CB::*)(Index) const>(&CB::GetVector3),
                    static_cast<stage::Vector3 (CB::*)(Name) const>(&CB::GetVector3)>("GetVector3")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<stage::Quaternion (CB::*)(Index) const>(&CB::GetQuaternion),
                    static_cast<stage::Quaternion (CB::*)(Name) const>(&CB::GetQuaternion)>("GetQuaternion")
                            .Args("index")
                            .Args("name")
            .Method<static_cast<std::shared_ptr<Agent<stage::RectOffset>> (CB::*)(Index) const>(&CB::GetRectOffset),
                    static_cast<std::shared_ptr<Agent<stage::RectOffset>> (CB::*)(Name) const>(&CB::GetRectOffset)>(
                "GetRectOffset")
                .Args("index")
                .Args("name")
            .Build();
    // The static outlives the call, so the reference stays valid for callers that keep a pointer
    // to the table. A new getter pair needs both casts and both Args lines, index before name.
    return def;
}

} // namespace game
