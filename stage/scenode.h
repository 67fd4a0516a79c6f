#pragma once
// Scene objects.
//
// A `Scenode` is a named node of the scene tree. It always has a `Transform` (or its UI form,
// `UIRect`) as its first component, which holds its placement, its parent and its children.
// Root objects (no parent) belong to the current scene and are destroyed by the next scene load
// unless marked with `DontDestroyOnLoad`.
//
// Lifetime: a scene object lives until it is destroyed (`stage::Destroy` at the end of the
// frame, `stage::DestroyImmediate` at once, or by a scene load); destroying it destroys its
// children and components first (their OnDisable/OnDestroy run), then it compares equal to none.
// Handles (`Ref<Scenode>`) keep the memory, never the object, alive.
//
// Activity: `SetActive(false)` deactivates the object and hides its whole subtree
// (`activeInHierarchy()` false below it); enabled behaviours there get OnDisable, and OnEnable
// again when the subtree becomes active. Behaviours of an object that has never been active
// get their Awake when it first becomes active.
//
// Everything here is main-thread only.
#include "stage/component.h"
#include "stage/object.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class Transform;
class UIRect;

class Scenode final : public Object {
    STAGE_OBJECT(Scenode, Object)
public:
    // A new active object with a plain `Transform`, under `parent` (nullptr: a root of the
    // current scene), placed at the parent's origin.
    static Ref<Scenode> Create(std::string name = "Scenode", Transform* parent = nullptr);
    // A new active object whose transform is a `UIRect`.
    static Ref<Scenode> CreateUI(std::string name = "Scenode", Transform* parent = nullptr);

    const std::string& name() const noexcept { return objectName; }
    void SetName(std::string name) { objectName = std::move(name); }

    // The object's own flag; `activeInHierarchy()` also needs every ancestor active.
    bool activeSelf() const noexcept { return selfActive; }
    bool activeInHierarchy() const noexcept { return hierarchyActive; }
    void SetActive(bool active);

    int layer() const noexcept { return objectLayer; }
    void SetLayer(int layer) { objectLayer = layer; }
    // The tag, "Untagged" unless set.
    const std::string& tag() const noexcept { return objectTag; }
    void SetTag(std::string tag) { objectTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return objectTag == tag; }

    // Always set (a `UIRect` for UI objects); after destruction it is the destroyed transform,
    // on which operations do nothing harmful.
    Transform* transform() const noexcept { return transformRef.Get(); }
    // The parent object, or nullptr for a root.
    Scenode* parent() const noexcept;
    // True when marked to survive scene loads (set on the root).
    bool dontDestroyOnLoad() const noexcept { return keepOnLoad; }
    // True while its destruction runs (teardown hooks): it takes no new components or children.
    bool isDestroying() const noexcept { return destroying; }

    // The descendant at a "/"-separated path of child names below this object ("a/b/c"),
    // inactive ones included; a leading "/" searches from the scene roots instead. nullptr
    // when nothing matches. Empty segments are skipped; the first child with a name wins.
    Ref<Scenode> Find(std::string_view path) const;
    // The first active object in the scene with this name, or at this "/"-separated path
    // ("Canvas/Panel"; a leading "/" requires the first name to be a root). nullptr if none.
    static Ref<Scenode> FindInScene(std::string_view nameOrPath);
    // The first active object with this tag, or nullptr.
    static Ref<Scenode> FindWithTag(std::string_view tag);
    // The current roots, in scene order (surviving objects included).
    static std::vector<Ref<Scenode>> RootObjects();

    // -- components
    // Creates and attaches a T (constructor arguments forwarded). Awake and OnEnable of a
    // behaviour run before this returns when the object is active; Start runs before its first
    // Update, at the next frame. Adding a `UIRect` to an object with a plain `Transform`
    // replaces that transform, keeping its parent, children and local placement; adding a
    // second transform of the same kind returns the existing one.
    template <typename T, typename... Args>
        requires std::derived_from<T, Component>
    Ref<T> AddComponent(Args&&... args);
    // Adds a component by type record through `ComponentFactory`; nullptr (and an error log)
    // when the type is not a component or has no factory.
    Ref<Component> AddComponent(const TypeInfo& type);

    // The first attached component that is a T (or derives from it), or nullptr.
    template <typename T>
    Ref<T> GetComponent() const
    {
        return Ref<T>(static_cast<T*>(FindComponent(T::StaticType())));
    }
    Ref<Component> GetComponent(const TypeInfo& type) const
    {
        return Ref<Component>(FindComponent(type));
    }
    // By type name ("Transform"); nullptr for unknown names.
    Ref<Component> GetComponent(std::string_view typeName) const;
    template <typename T>
    std::vector<Ref<T>> GetComponents() const
    {
        return CastAll<T>(CollectComponents(T::StaticType(), false, false));
    }
    std::vector<Ref<Component>> GetComponents(const TypeInfo& type) const
    {
        return CollectComponents(type, false, false);
    }
    // Searches this object, then its descendants depth first. Objects inactive in the hierarchy
    // are skipped unless `includeInactive`.
    template <typename T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const
    {
        return Ref<T>(static_cast<T*>(FindInChildren(T::StaticType(), includeInactive)));
    }
    Ref<Component> GetComponentInChildren(const TypeInfo& type, bool includeInactive = false) const
    {
        return Ref<Component>(FindInChildren(type, includeInactive));
    }
    template <typename T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const
    {
        return CastAll<T>(CollectComponents(T::StaticType(), true, includeInactive));
    }
    std::vector<Ref<Component>> GetComponentsInChildren(const TypeInfo& type,
                                                        bool includeInactive = false) const
    {
        return CollectComponents(type, true, includeInactive);
    }
    // Searches this object, then its ancestors.
    template <typename T>
    Ref<T> GetComponentInParent() const
    {
        return Ref<T>(static_cast<T*>(FindInParents(T::StaticType())));
    }

    // Attached components in order (the transform first).
    std::size_t componentCount() const noexcept { return components.size(); }
    Component* GetComponentAt(std::size_t index) const
    {
        return index < components.size() ? components[index].Get() : nullptr;
    }

    // Calls the operation registered under `name` (`GameBehaviour::DefineCall`) on every
    // behaviour of this object that registered it, in component order, passing `argument` to
    // operations that take one. Returns whether any behaviour received it.
    bool SendMessage(std::string_view name, const std::string& argument = {}) const;
    // The same with an object argument (operations of the object form receive it).
    bool SendMessage(std::string_view name, Object* argument) const;

    // Engine-side destruction now: children first, then the components (OnDisable, OnDestroy),
    // then detachment from the parent or the scene.
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Component;
    friend struct World;
    friend Ref<Scenode> Instantiate(const Scenode&, Transform*, bool);
    friend void DontDestroyOnLoad(Scenode*);

    explicit Scenode(std::string name);
    ~Scenode() override;

    static Ref<Scenode> CreateWith(std::string name, Transform* parent, bool ui, bool activate);
    void Attach(const Ref<Component>& component);
    // Replaces the plain transform with a UI one, keeping placement and hierarchy.
    UIRect* UpgradeToUIRect();
    Component* FindComponent(const TypeInfo& type) const;
    Component* FindInChildren(const TypeInfo& type, bool includeInactive) const;
    Component* FindInParents(const TypeInfo& type) const;
    std::vector<Ref<Component>> CollectComponents(const TypeInfo& type, bool recurse,
                                                  bool includeInactive) const;
    void RemoveComponent(Component* component);
    // Recomputes `hierarchyActive` below here and runs the enable/disable hooks.
    void UpdateHierarchyActive(bool parentActive);

    template <typename T>
    static std::vector<Ref<T>> CastAll(std::vector<Ref<Component>>&& all)
    {
        std::vector<Ref<T>> out;
        out.reserve(all.size());
        for (auto& c : all)
            out.emplace_back(static_cast<T*>(c.Get()));
        return out;
    }

    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool selfActive = true;
    bool hierarchyActive = false; // becomes true once the object is placed and active
    bool keepOnLoad = false;
    bool destroying = false;
    std::vector<Ref<Component>> components; // components[0] is the transform
    Ref<Transform> transformRef;            // kept after destruction
};

// -- engine operations on objects

// Destroys an object (scene object or component) at the end of the current frame, or after
// `delaySeconds` of game time. Until then it works normally. Safe during callbacks.
void Destroy(Object* object, float delaySeconds = 0.0f);
inline void Destroy(const Ref<Object>& object, float delaySeconds = 0.0f)
{
    Destroy(object.Get(), delaySeconds);
}
// Destroys an object now: teardown hooks run before this returns. Memory stays valid until the
// end of the frame, so a behaviour may destroy itself from its own callback.
void DestroyImmediate(Object* object);

// Deep-copies `original` with its subtree and components (each through `CopyFrom`) under
// `parent` (nullptr: a scene root). With `worldPositionStays`, the copy keeps the original's
// world placement; otherwise the original's local placement is used under the new parent.
// Awake/OnEnable of the copy's behaviours run after the whole copy is built. The copy's name is
// the original's with "(Clone)" appended. Components without a factory are not copied (a
// warning is logged).
Ref<Scenode> Instantiate(const Scenode& original, Transform* parent = nullptr,
                         bool worldPositionStays = true);
// Marks the root of `object` to survive scene loads. Logs a warning and does nothing for an
// object that is not a root.
void DontDestroyOnLoad(Scenode* object);

// -- template definitions that need both classes

template <typename T, typename... Args>
    requires std::derived_from<T, Component>
Ref<T> Scenode::AddComponent(Args&&... args)
{
    if constexpr (std::is_base_of_v<Transform, T>) {
        // A scene object has exactly one transform; only the UI form may replace the plain one.
        if constexpr (std::is_same_v<T, UIRect>)
            return Ref<T>(UpgradeToUIRect());
        else
            return Ref<T>(static_cast<T*>(FindComponent(T::StaticType())));
    } else {
        if (IsDestroyed() || destroying)
            return {};
        Ref<T> c = NewComponent<T>(std::forward<Args>(args)...);
        Attach(Ref<Component>(c));
        return c;
    }
}

template <typename T>
Ref<T> Component::GetComponent() const
{
    return node ? node->GetComponent<T>() : Ref<T>();
}
template <typename T>
std::vector<Ref<T>> Component::GetComponents() const
{
    return node ? node->GetComponents<T>() : std::vector<Ref<T>>{};
}
template <typename T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const
{
    return node ? node->GetComponentInChildren<T>(includeInactive) : Ref<T>();
}
template <typename T>
Ref<T> Component::GetComponentInParent() const
{
    return node ? node->GetComponentInParent<T>() : Ref<T>();
}

} // namespace stage
