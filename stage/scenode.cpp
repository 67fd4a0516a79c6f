/*
 * Creates, searches, activates, copies and destroys the tree of scene objects. An object holds its
 * components in a list with the transform in slot 0; the tree itself lives in the transforms'
 * child lists, and objects without a parent are listed in the World's roots. Whether an object is
 * active is cached in `hierarchyActive` and pushed down the tree by UpdateHierarchyActive. Objects
 * and components hold references to each other, so DestroyNow has to unlink them by hand, handing
 * the detached ones to World::Bury.
 */
#include "stage/scenode.h"

#include "stage/behaviour.h"
#include "stage/engine_log.h"
#include "stage/transform.h"
#include "stage/ui_rect.h"
#include "stage/world.h"

#include <algorithm>

namespace stage {

namespace {

// Splits a "/"-separated path into its non-empty names.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    // The views point into the characters behind `path` and are valid only as long as those are.
    // "/a//b/" splits into "", "a", "", "b" and ""; the empty pieces are dropped, which leaves "a"
    // and "b".
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Follows `names[from...]` down from `t` through children, first match per level.
Transform* Descend(Transform* t, const std::vector<std::string_view>& names, std::size_t from)
{
    // The first match on a level is final. With two children named "a" of which only the second
    // has a "b", the path a/b gives null. If `from` equals the number of names, the result is `t`
    // itself.
    for (std::size_t i = from; t && i < names.size(); ++i) {
        Transform* next = nullptr;
        for (std::size_t c = 0; c < t->childCount(); ++c) {
            Transform* child = t->GetChild(c);
            if (child->scenode()->name() == names[i]) {
                next = child;
                break;
            }
        }
        t = next;
    }
    return t;
}

// Depth-first search of the active objects below (and including) `node`.
Scenode* FindActive(Scenode* node, const std::function<bool(Scenode*)>& match)
{
    // Everything below an inactive object is inactive too, so the whole branch can be skipped.
    if (!node->activeInHierarchy())
        return nullptr;
    if (match(node))
        return node;
    Transform* t = node->transform();
    for (std::size_t i = 0; t && i < t->childCount(); ++i)
        if (Scenode* found = FindActive(t->GetChild(i)->scenode(), match))
            return found;
    return nullptr;
}

Scenode* FindActiveInScene(const std::function<bool(Scenode*)>& match)
{
    auto roots = World::Get().roots; // a snapshot: `match` must not change the scene, but be safe
    for (auto& r : roots)
        if (Scenode* found = FindActive(r.Get(), match))
            return found;
    return nullptr;
}

} // namespace

Scenode::Scenode(std::string name) : objectName(std::move(name)) {}
Scenode::~Scenode()
{
    // A transform handle may outlive its object: it then has no owner.
    if (transformRef)
        transformRef->node = nullptr;
}

Ref<Scenode> Scenode::Create(std::string name, Transform* parent)
{
    return CreateWith(std::move(name), parent, false, true);
}

Ref<Scenode> Scenode::CreateUI(std::string name, Transform* parent)
{
    return CreateWith(std::move(name), parent, true, true);
}

// With `activate` false the new object stays inactive in the hierarchy, which lets Instantiate
// fill in a whole tree before the activation hooks run.
Ref<Scenode> Scenode::CreateWith(std::string name, Transform* parent, bool ui, bool activate)
{
    if (parent && !IsNone(parent))
        Transform::CheckDepth(parent, 1, "Creating '" + name + "'");
    Ref<Scenode> node(new Scenode(std::move(name)));
    Ref<Transform> t = ui ? Ref<Transform>(NewComponent<UIRect>()) : NewComponent<Transform>();
    t->node = node.Get();
    // The object's component list and this reference keep each other alive, so dropping outside
    // handles does not free the object; DestroyNow breaks the cycle.
    t->ownerRef = Ref<Object>(node.Get());
    // The transform must be the first component: UpgradeToUIRect replaces the front entry,
    // Instantiate copies the others from index 1, and DestroyNow tears down down to the last one
    // left.
    node->components.push_back(Ref<Component>(t));
    node->transformRef = t;
    // A parent in the middle of its teardown is refused as well, because DestroyNow walks a
    // snapshot of the children and could miss one added now.
    if (parent && (IsNone(parent) || !parent->scenode() || parent->scenode()->isDestroying())) {
        EngineLog::LogWarning("Creating '" + node->name() +
                              "' under a destroyed parent: it becomes a root");
        parent = nullptr;
    }
    if (parent) {
        t->parentTransform = parent;
        parent->children.push_back(t);
    } else {
        World::Get().roots.push_back(node);
    }
    if (activate)
        node->UpdateHierarchyActive(parent ? parent->scenode()->activeInHierarchy() : true);
    return node;
}

Scenode* Scenode::parent() const noexcept
{
    Transform* t = transform();
    return t && t->parent() ? t->parent()->scenode() : nullptr;
}

void Scenode::SetActive(bool active)
{
    if (IsDestroyed() || selfActive == active)
        return;
    // This is the object's own setting. Under an inactive parent it is just stored: the combined
    // state stays false, the update below returns early, and the setting takes effect when the
    // parent becomes active.
    selfActive = active;
    Scenode* p = parent();
    UpdateHierarchyActive(p ? p->activeInHierarchy() : true);
}

void Scenode::UpdateHierarchyActive(bool parentActive)
{
    bool now = parentActive && selfActive && !destroying && !IsDestroyed();
    if (now == hierarchyActive)
        return; // the subtree below is unchanged too
    hierarchyActive = now;
    // A hook may drop the last outside reference to this object, so one is held until the function
    // returns.
    Ref<Scenode> keep(this);
    // A snapshot: callbacks may add components (they handle their own activation) or remove
    // some (skipped).
    std::vector<Ref<Component>> snapshot = components;
    for (auto& c : snapshot) {
        if (c->IsDestroyed() || c->scenode() != this)
            continue;
        c->OnHierarchyChanged();
        // If a hook destroyed this object, DestroyNow has dealt with the children as well and
        // there is nothing left to pass down.
        if (IsDestroyed())
            return;
    }
    Transform* t = transform();
    if (!t)
        return;
    // If a hook toggled this object, the nested call has already updated the children. Passing the
    // current `hierarchyActive` rather than `now` then makes this pass find them unchanged instead
    // of undoing that.
    std::vector<Ref<Transform>> children = t->children;
    for (auto& child : children) {
        // A callback may have moved the child away or changed our state meanwhile.
        if (child->parentTransform == t && !child->IsDestroyed())
            child->scenode()->UpdateHierarchyActive(hierarchyActive);
    }
}

Ref<Scenode> Scenode::Find(std::string_view path) const
{
    auto names = SplitPath(path);
    // A leading '/' starts the path at the roots, and the first root with the right name decides
    // the result. Otherwise the path starts at this object's children. Inactive objects are found
    // too, unlike in FindInScene.
    if (!path.empty() && path.front() == '/') {
        if (names.empty())
            return {};
        for (auto& r : World::Get().roots)
            if (r->name() == names[0]) {
                Transform* t = Descend(r->transform(), names, 1);
                return t ? Ref<Scenode>(t->scenode()) : Ref<Scenode>();
            }
        return {};
    }
    if (names.empty())
        return {};
    Transform* t = Descend(transform(), names, 0);
    return t ? Ref<Scenode>(t->scenode()) : Ref<Scenode>();
}

Ref<Scenode> Scenode::FindInScene(std::string_view nameOrPath)
{
    auto names = SplitPath(nameOrPath);
    if (names.empty())
        return {};
    // Reading the first character is fine here: a path that produced a name is not empty.
    bool fromRoot = nameOrPath.front() == '/';
    World& w = World::Get();
    // Several roots may share a name, so the search moves on to the next one when the rest of the
    // path is missing or ends at an inactive object.
    if (fromRoot) {
        for (auto& r : w.roots) {
            if (r->name() != names[0] || !r->activeInHierarchy())
                continue;
            Transform* t = Descend(r->transform(), names, 1);
            if (t && t->scenode()->activeInHierarchy())
                return Ref<Scenode>(t->scenode());
        }
        return {};
    }
    // Without a leading '/', the first name may match at any depth: "b/c" finds the "c" under a
    // "b" that is itself a child of root "a". An object matches only if the rest of the path leads
    // from it to an active object.
    Scenode* found = FindActiveInScene([&](Scenode* n) {
        if (n->name() != names[0])
            return false;
        Transform* t = Descend(n->transform(), names, 1);
        return t && t->scenode()->activeInHierarchy();
    });
    if (!found)
        return {};
    // The search returns the object where the path starts, so the path is walked once more to its
    // end. The same walk has just succeeded in the predicate, hence no null check.
    return Ref<Scenode>(Descend(found->transform(), names, 1)->scenode());
}

Ref<Scenode> Scenode::FindWithTag(std::string_view tag)
{
    return Ref<Scenode>(FindActiveInScene([&](Scenode* n) { return n->CompareTag(tag); }));
}

std::vector<Ref<Scenode>> Scenode::RootObjects()
{
    return World::Get().roots;
}

void Scenode::Attach(const Ref<Component>& component)
{
    // The links to the owner are set before the hooks run, so OnAttached can already reach its
    // object. If the object is inactive, OnHierarchyChanged is left to a later
    // UpdateHierarchyActive.
    component->node = this;
    component->ownerRef = Ref<Object>(this);
    components.push_back(component);
    component->OnAttached();
    if (hierarchyActive)
        component->OnHierarchyChanged();
}

Ref<Component> Scenode::AddComponent(const TypeInfo& type)
{
    if (IsDestroyed() || destroying)
        return {};
    if (!type.IsA(Component::StaticType())) {
        EngineLog::LogError(std::string("AddComponent: '") + type.Name() + "' is not a component");
        return {};
    }
    // An object has exactly one transform, so none is added here. Asking for UIRect itself
    // converts the existing transform; any other transform type gets the existing one back.
    if (type.IsA(Transform::StaticType())) {
        if (&type == &UIRect::StaticType())
            return Ref<Component>(UpgradeToUIRect());
        return Ref<Component>(transform());
    }
    Ref<Component> c = ComponentFactory::Create(type);
    if (!c) {
        EngineLog::LogError(std::string("AddComponent: the type '") + type.Name() +
                            "' cannot be created by type");
        return {};
    }
    Attach(c);
    return c;
}

Ref<Component> Scenode::GetComponent(std::string_view typeName) const
{
    const TypeInfo* type = TypeInfo::Find(typeName);
    return type ? GetComponent(*type) : Ref<Component>();
}

// Swaps the transform for a new UIRect that takes over its children, its place under the parent,
// component slot 0 and its local values. The old transform ends up destroyed, so pointers to it
// taken earlier must be fetched again.
UIRect* Scenode::UpgradeToUIRect()
{
    Transform* old = transform();
    if (!old || IsDestroyed())
        return nullptr;
    if (auto* ui = Cast<UIRect>(old))
        return ui;
    Ref<UIRect> ui = NewComponent<UIRect>();
    // Keeps the old transform alive while the parent's list, the component slot and `transformRef`
    // let go of it one after the other.
    Ref<Transform> oldRef(old);
    Vector3 oldLocal = old->localPosition();
    ui->localRot = old->localRot;
    ui->localScl = old->localScl;
    ui->node = this;
    ui->ownerRef = Ref<Object>(this);
    // Take over the children and the place under the parent.
    ui->children = std::move(old->children);
    old->children.clear();
    for (auto& child : ui->children)
        child->parentTransform = ui.Get();
    ui->parentTransform = old->parentTransform;
    // The entry is replaced in place, which keeps the order of the siblings and so the order of
    // searches and teardown. A root needs no such step, since the World's list holds the object
    // and not its transform.
    if (Transform* p = old->parentTransform)
        for (auto& c : p->children)
            if (c.Get() == old)
                c = Ref<Transform>(ui.Get());
    old->parentTransform = nullptr;
    components.front() = Ref<Component>(ui.Get());
    transformRef = Ref<Transform>(ui.Get());
    ui->SetLocalPosition(oldLocal);
    old->tearingDown = true;
    old->MarkDestroyed();
    World::Get().Bury(Ref<Object>(old));
    return ui.Get();
}

Component* Scenode::FindComponent(const TypeInfo& type) const
{
    // A base type also finds components derived from it; with several matches, the one earliest in
    // the list wins.
    for (auto& c : components)
        if (c->GetType().IsA(type) && !c->IsDestroyed())
            return c.Get();
    return nullptr;
}

Component* Scenode::FindInChildren(const TypeInfo& type, bool includeInactive) const
{
    if (!includeInactive && !hierarchyActive)
        return nullptr;
    if (Component* c = FindComponent(type))
        return c;
    Transform* t = transform();
    for (std::size_t i = 0; t && i < t->childCount(); ++i)
        if (Component* c = t->GetChild(i)->scenode()->FindInChildren(type, includeInactive))
            return c;
    return nullptr;
}

Component* Scenode::FindInParents(const TypeInfo& type) const
{
    // The search begins with this object itself and, unlike FindInChildren, does not look at
    // whether objects are active.
    for (const Scenode* n = this; n; n = n->parent())
        if (Component* c = n->FindComponent(type))
            return c;
    return nullptr;
}

std::vector<Ref<Component>> Scenode::CollectComponents(const TypeInfo& type, bool recurse,
                                                       bool includeInactive) const
{
    std::vector<Ref<Component>> out;
    std::function<void(const Scenode*)> visit = [&](const Scenode* n) {
        // The activity filter applies to recursive searches only; without `recurse`, an inactive
        // object's own components are returned whatever `includeInactive` says.
        if (recurse && !includeInactive && !n->hierarchyActive)
            return;
        for (auto& c : n->components)
            if (c->GetType().IsA(type) && !c->IsDestroyed())
                out.push_back(c);
        if (!recurse)
            return;
        Transform* t = n->transform();
        for (std::size_t i = 0; t && i < t->childCount(); ++i)
            visit(t->GetChild(i)->scenode());
    };
    visit(this);
    return out;
}

void Scenode::RemoveComponent(Component* component)
{
    auto it = std::find_if(components.begin(), components.end(),
                           [component](const Ref<Component>& c) { return c.Get() == component; });
    if (it != components.end()) {
        // Handed to World::Bury before the list gives up its own reference. The component's
        // teardown is not run here; DestroyNow calls it beforehand.
        World::Get().Bury(Ref<Object>(it->Get()));
        components.erase(it);
    }
}

bool Scenode::SendMessage(std::string_view name, const std::string& argument) const
{
    bool received = false;
    std::vector<Ref<Component>> snapshot = components;
    for (auto& c : snapshot) {
        auto* b = Cast<GameBehaviour>(c.Get());
        if (b && !b->IsDestroyed() && b->HasCall(name))
            received = b->CallByName(name, argument) || received;
    }
    return received;
}

void Scenode::DestroyNow()
{
    if (IsDestroyed() || destroying)
        return;
    // The steps below drop references to this object, such as the roots entry and the components'
    // `ownerRef`, so one is held until the end.
    Ref<Scenode> keep(this);
    // Set before any callback runs: from here on a repeated DestroyNow returns at once,
    // AddComponent refuses, and an object created under this one becomes a root instead.
    destroying = true;
    World& w = World::Get();
    Transform* t = transform();
    // Children first, the last one first.
    if (t) {
        // Copied because each child erases itself from `t->children` during its own teardown.
        std::vector<Ref<Transform>> children = t->children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!(*it)->IsDestroyed())
                (*it)->scenode()->DestroyNow();
    }
    // Then the components, the transform last.
    while (components.size() > 1) {
        // The last component is fetched anew in each round, because a teardown may itself remove
        // components from the list.
        Ref<Component> c = components.back();
        c->DestroyNow();
        if (!components.empty() && components.back() == c) // not detached by its teardown
            RemoveComponent(c.Get());
    }
    // Written directly instead of through UpdateHierarchyActive: the children and the other
    // components are already torn down, so there is nobody left to notify.
    hierarchyActive = false;
    if (t) {
        if (Transform* p = t->parentTransform) {
            auto& siblings = p->children;
            auto it = std::find_if(siblings.begin(), siblings.end(),
                                   [t](const Ref<Transform>& c) { return c.Get() == t; });
            if (it != siblings.end()) {
                w.Bury(Ref<Object>(it->Get()));
                siblings.erase(it);
            }
            t->parentTransform = nullptr;
        } else {
            w.RemoveRoot(this);
        }
        t->tearingDown = true;
        t->MarkDestroyed();
    }
    for (auto& c : components)
        w.Bury(Ref<Object>(c.Get()));
    components.clear(); // breaks the owner <-> component cycle
    if (t)
        t->ownerRef = nullptr; // and the owner <-> transform one
    MarkDestroyed();
}

// ---------------------------------------------------------------------------- engine operations

void Destroy(Object* object, float delaySeconds)
{
    if (IsNone(object))
        return;
    World& w = World::Get();
    double delay = delaySeconds > 0.0f ? delaySeconds : 0.0;
    // This only queues the object with its due time. At time 12, a delay of 2 gives 14, while zero
    // or a negative delay gives 12.
    w.destroyQueue.push_back({Ref<Object>(object), w.time + delay});
}

void DestroyImmediate(Object* object)
{
    if (IsNone(object))
        return;
    // Keeps the object valid for the whole of DestroyNow, even if its teardown drops the other
    // references.
    Ref<Object> keep(object);
    World::Get().Bury(keep);
    object->DestroyNow();
}

Ref<Scenode> Instantiate(const Scenode& original, Transform* parent, bool worldPositionStays)
{
    if (original.IsDestroyed()) {
        EngineLog::LogError("Instantiate: the original object is destroyed");
        return {};
    }
    if (parent && IsNone(parent))
        parent = nullptr;
    if (original.transform())
        Transform::CheckDepth(parent, original.transform()->Height(), "Instantiate of '" + original.name() + "'");

    // A std::function, because the lambda has to call itself by name for the children.
    std::function<Ref<Scenode>(const Scenode&, Transform*)> copyTree =
        [&](const Scenode& from, Transform* under) -> Ref<Scenode> {
        bool ui = Cast<UIRect>(from.transform()) != nullptr;
        Ref<Scenode> n = Scenode::CreateWith(from.name(), under, ui, false);
        // The setting is copied without notifying anything, so a child switched off in the
        // original is still off when the finished copy is activated.
        n->selfActive = from.selfActive;
        n->objectTag = from.objectTag;
        n->objectLayer = from.objectLayer;
        n->transform()->CopyFrom(*from.transform());
        // Starts at 1 because slot 0 is the transform, which CreateWith has made and CopyFrom has
        // filled.
        for (std::size_t i = 1; i < from.components.size(); ++i) {
            const Component& c = *from.components[i];
            if (c.IsDestroyed())
                continue;
            Ref<Component> copy = c.Clone();
            if (!copy) {
                EngineLog::LogWarning(std::string("Instantiate: the component '") +
                                      c.GetType().Name() + "' of '" + from.name() +
                                      "' cannot be copied");
                continue;
            }
            n->Attach(copy); // not active yet: no hooks
        }
        Transform* ft = from.transform();
        for (std::size_t i = 0; ft && i < ft->childCount(); ++i)
            copyTree(*ft->GetChild(i)->scenode(), n->transform());
        return n;
    };

    Ref<Scenode> copy = copyTree(original, parent);
    // Just the top object gets the suffix; the objects below it keep their names.
    copy->SetName(original.name() + "(Clone)");
    Transform* src = original.transform();
    Transform* dst = copy->transform();
    // The copied values are local, so under a different parent they would put the copy somewhere
    // else. Here they are recomputed from the original's world values.
    if (worldPositionStays) {
        dst->SetRotation(src->rotation());
        Vector3 world = src->lossyScale();
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        // Per axis, a world scale of 6 under a parent scale of 2 becomes a local scale of 3. A
        // parent scale of 0 would divide by zero, so the 6 is then kept as it is.
        auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
        dst->SetLocalScale({divide(world.x, parentScale.x), divide(world.y, parentScale.y),
                            divide(world.z, parentScale.z)});
        dst->SetPosition(src->position());
    }
    // Activation comes after the whole tree is copied, named and placed, so hooks see complete
    // siblings and children at their final position.
    copy->UpdateHierarchyActive(parent ? parent->scenode()->activeInHierarchy() : true);
    return copy;
}

void DontDestroyOnLoad(Scenode* object)
{
    if (IsNone(object))
        return;
    // A scene load destroys whole root objects, so the mark would not protect an object further
    // down.
    if (object->parent()) {
        EngineLog::LogWarning("DontDestroyOnLoad works for root objects only: '" +
                              object->name() + "'");
        return;
    }
    object->keepOnLoad = true;
}

} // namespace stage
