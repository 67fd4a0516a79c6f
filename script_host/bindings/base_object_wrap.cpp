// The binding table of "Stage.BaseObject".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/scenode.h"
#include "stage/transform.h"

namespace game {

using stage::Object;

// Gives scripts the operations shared by engine objects: identity, destruction, copying and
// comparison. Other tables name this one as their base by the text "BaseObject". The comparison
// entries treat objects that count as none as equal, instead of comparing pointers alone.
const ClassDef& BaseObjectWrap::Def()
{
    // The instance id is handed over as a double, which holds whole numbers exactly up to 2^53.
    static const ClassDef def =
        ClassBinding<Object>("Stage", "BaseObject")
            .Ctor<CtorArgs<>>()
            .Method<[](const Object& o) { return static_cast<double>(o.InstanceId()); }>("GetInstanceID")
            .Method<[](const Object& o) { return std::string(o.GetType().Name()); }>("ToString")
            .Getter<[](const Object& o) { return o.IsDestroyed(); }>("isDestroyed")
            .Static<[](stage::Object* o) { stage::Destroy(o); }, [](stage::Object* o, float delay) { stage::Destroy(o, delay); }>(
                "Destroy")
                        .Args("obj")
                        .Args("obj", "delay")
            .Static<[](stage::Object* o) { stage::DestroyImmediate(o); }>("DestroyImmediate")
                .Args("obj")
            .Static<[](stage::Scenode* o) { stage::DontDestroyOnLoad(o); }>("DontDestroyOnLoad")
                .Args("obj")
            .Static<[](stage::Scenode* original) {
                // Checked before the dereference below, since a script may pass none; the
                // HostError reports it instead.
                if (original == nullptr)
                    throw HostError("ArgumentException: the object to instantiate is none");
                return stage::Instantiate(*original);
            },
                    [](stage::Scenode* original, stage::Transform* parent) {
                        // The same check is needed here because each overload is its own function.
                        // Only the original is checked; the parent is passed on as it is.
                        if (original == nullptr)
                            throw HostError("ArgumentException: the object to instantiate is none");
                        return stage::Instantiate(*original, parent);
                    }>("Instantiate")
                            .Args("original")
                            .Args("original", "parent")
            .Static<[](stage::Object* a, stage::Object* b) { return stage::IsNone(a) ? stage::IsNone(b) : a == b; }>(
                "op_Equality")
                        .Args("a", "b")
            .Static<[](stage::Object* a, stage::Object* b) { return !(stage::IsNone(a) ? stage::IsNone(b) : a == b); }>(
                "op_Inequality")
                        .Args("a", "b")
            .Static<[](stage::Object* a) { return !stage::IsNone(a); }>("op_Implicit")
                .Args("a")
            .Build();
    return def;
}

} // namespace game
