#pragma once
// Components: the pieces of behaviour and data attached to a scene object (`Scenode`).
//
// A component belongs to exactly one scene object for its whole life; it is created and attached
// with `Scenode::AddComponent<T>()` (or by type record, see `ComponentFactory`) and removed with
// `stage::Destroy(component)` / `stage::DestroyImmediate(component)`. After destruction the
// component compares equal to none (`IsNone`) but stays in memory while handles exist.
//
// Property accessors follow one scheme across the engine: reads are lowerCamel and named as the
// property (`scenode()`, `enabled()`), writes are `SetX(...)`; operations are UpperCamel.
//
// Writing a component:
//   class Spinner : public stage::GameBehaviour {
//       STAGE_COMPONENT(Spinner, stage::GameBehaviour)
//   public:
//       float speed = 90;
//       void Update() override { transform()->Rotate({0, speed * stage::Time::deltaTime(), 0}); }
//       void CopyFrom(const Component& source) override
//       {
//           GameBehaviour::CopyFrom(source);
//           speed = static_cast<const Spinner&>(source).speed;
//       }
//   };
// `STAGE_COMPONENT` declares the type record and registers a factory (for default-constructible
// classes) so that scripts can add the component by type and `Instantiate` can copy it.
#include "stage/object.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace stage {

class Scenode;
class Transform;
class GameBehaviour;

// Which per-frame and application hooks a behaviour class overrides; the frame loop only calls
// those, so a component with just `Update` costs one call per frame.
enum HookBits : std::uint32_t {
    HOOK_UPDATE = 1u << 0,
    HOOK_LATE_UPDATE = 1u << 1,
    HOOK_FIXED_UPDATE = 1u << 2,
    HOOK_APPLICATION_PAUSE = 1u << 3,
    HOOK_APPLICATION_FOCUS = 1u << 4,
    HOOK_APPLICATION_QUIT = 1u << 5,
    HOOK_ALL = (1u << 6) - 1,
};

class Component : public Object {
    STAGE_OBJECT(Component, Object)
public:
    Component() = default;

    // The scene object this component is attached to; nullptr before attachment. After the
    // component is destroyed this still names the (possibly destroyed) owner.
    Scenode* scenode() const noexcept { return node; }
    // The owner's transform; nullptr when not attached.
    Transform* transform() const noexcept;
    // The owner's name ("" when not attached).
    const std::string& name() const;

    // Shortcuts to the owner's component queries (see `Scenode`).
    template <typename T>
    Ref<T> GetComponent() const;
    template <typename T>
    std::vector<Ref<T>> GetComponents() const;
    template <typename T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    Ref<T> GetComponentInParent() const;
    // True when the owner has this tag.
    bool CompareTag(std::string_view tag) const;

    // Copies this component's own fields from `source`, a component of the same type. Used by
    // `Instantiate`; every class with fields overrides it and calls its base first. References
    // to other objects are copied as they are.
    virtual void CopyFrom(const Component& source);

    // A new, unattached component of the same type with the fields of this one; nullptr when
    // the type has no registered factory.
    Ref<Component> Clone() const;

    // Sets one field from an object template (object_template.h), the value as the template's
    // text. Returns false for a field the component does not know or a value it cannot read;
    // components that can be authored in templates override it. The base knows no fields.
    virtual bool SetTemplateField(const std::string& field, const std::string& value)
    {
        (void)field;
        (void)value;
        return false;
    }

    // Engine-side destruction (see `Object::DestroyNow`): detaches from the owner, running the
    // behaviour teardown hooks. Transforms cannot be destroyed on their own.
    void DestroyNow() override;

    // True from the start of destruction on (teardown hooks are running or have run).
    bool isTearingDown() const noexcept { return tearingDown; }

    // Hooks the component class overrides (`HookBits`); set by the creating call.
    std::uint32_t declaredHooks() const noexcept { return hooks; }

protected:
    ~Component() override;

    // Called right after the component is attached to its owner (which may be inactive).
    virtual void OnAttached() {}
    // Called when the component is being destroyed, before it is detached.
    virtual void OnDetaching() {}
    // Called when the owner's `activeInHierarchy()` may have changed (and right after
    // attachment); read the current state from the owner.
    virtual void OnHierarchyChanged() {}

private:
    friend class Scenode;
    template <typename T>
    friend Ref<Component> CreateComponentOf();
    template <typename T, typename... Args>
    friend Ref<T> NewComponent(Args&&... args);

    Scenode* node = nullptr; // owner; kept alive by `ownerRef` while this component lives
    Ref<Object> ownerRef;    // holds the owner so `scenode()` never dangles
    std::uint32_t hooks = HOOK_ALL;
    bool tearingDown = false;
};

template <typename Signature>
using GameBehaviourMember = Signature GameBehaviour::*;

// The hooks class T overrides, found at compile time: a hook that T does not redeclare is still
// GameBehaviour's own (an inaccessible or overloaded redeclaration counts as overridden).
template <typename T>
constexpr std::uint32_t DeclaredHooksOf()
{
    if constexpr (!std::is_base_of_v<GameBehaviour, T>) {
        return 0;
    } else {
        std::uint32_t bits = 0;
#define STAGE_HOOK_BIT_(hook, Signature, bit)                                                   \
    if constexpr (requires { &T::hook; }) {                                                     \
        if constexpr (!std::is_same_v<decltype(&T::hook), GameBehaviourMember<Signature>>)      \
            bits |= bit;                                                                        \
    } else {                                                                                    \
        bits |= bit;                                                                            \
    }
        STAGE_HOOK_BIT_(Update, void(), HOOK_UPDATE)
        STAGE_HOOK_BIT_(LateUpdate, void(), HOOK_LATE_UPDATE)
        STAGE_HOOK_BIT_(FixedUpdate, void(), HOOK_FIXED_UPDATE)
        STAGE_HOOK_BIT_(OnApplicationPause, void(bool), HOOK_APPLICATION_PAUSE)
        STAGE_HOOK_BIT_(OnApplicationFocus, void(bool), HOOK_APPLICATION_FOCUS)
        STAGE_HOOK_BIT_(OnApplicationQuit, void(), HOOK_APPLICATION_QUIT)
#undef STAGE_HOOK_BIT_
        return bits;
    }
}

// Creates an unattached component of type T with its hook bits set. Attach with
// `Scenode::AddComponent`; this is for the engine and the factory.
template <typename T, typename... Args>
Ref<T> NewComponent(Args&&... args)
{
    Ref<T> c = MakeRef<T>(std::forward<Args>(args)...);
    static_cast<Component*>(c.Get())->hooks = DeclaredHooksOf<T>();
    return c;
}

// The factory function `STAGE_COMPONENT` registers: nullptr for abstract classes and classes
// without a default constructor.
template <typename T>
Ref<Component> CreateComponentOf()
{
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
        return {};
    else
        return Ref<Component>(NewComponent<T>());
}

// Components scripts can add by type record. Registration is done by `STAGE_COMPONENT`.
class ComponentFactory {
public:
    using CreateFunction = Ref<Component> (*)();

    // Registers how to create components of `type`; the last registration wins.
    static bool Register(const TypeInfo& type, CreateFunction create);
    // A new unattached component of `type`, or nullptr when the type has no factory or cannot
    // be created on its own.
    static Ref<Component> Create(const TypeInfo& type);
    static bool CanCreate(const TypeInfo& type);
};

// Declares a component class: the type record (`STAGE_OBJECT`) plus its factory registration.
#define STAGE_COMPONENT(Class, Base)                                                          \
    STAGE_OBJECT(Class, Base)                                                                 \
private:                                                                                      \
    static inline const bool registeredFactory_ =                                             \
        ::stage::ComponentFactory::Register(StaticType(), &::stage::CreateComponentOf<Class>);  \
                                                                                              \
public:

} // namespace stage

// The template members above need the scene object; it includes this file back.
#include "stage/scenode.h"
