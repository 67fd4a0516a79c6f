/*
 * Gives components their owner shortcuts, copying and destruction, and keeps the table that maps a
 * type record to its create function. Clone goes through that table and then CopyFrom, so a type
 * without a factory cannot be cloned. The table is shared, and its lock is held for each access.
 */
#include "stage/component.h"

#include "stage/engine_log.h"
#include "stage/scenode.h"
#include "stage/transform.h"
#include "stage/world.h"

#include <mutex>
#include <unordered_map>

namespace stage {

namespace {

struct FactoryTable {
    std::mutex locker;
    std::unordered_map<const TypeInfo*, ComponentFactory::CreateFunction> create; // guarded by `locker`
};

// Built on first use, because STAGE_COMPONENT registers during static initialisation, possibly
// before this file's own globals exist.
FactoryTable& Factories()
{
    static FactoryTable table;
    return table;
}

const std::string EMPTY_NAME;

} // namespace

Component::~Component() = default;

Transform* Component::transform() const noexcept
{
    return node ? node->transform() : nullptr;
}

const std::string& Component::name() const
{
    return node ? node->name() : EMPTY_NAME;
}

bool Component::CompareTag(std::string_view tag) const
{
    return node && node->CompareTag(tag);
}

void Component::CopyFrom(const Component&) {}

Ref<Component> Component::Clone() const
{
    Ref<Component> copy = ComponentFactory::Create(GetType());
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

void Component::DestroyNow()
{
    // `tearingDown` stops a teardown hook that destroys this same component from starting over.
    if (IsDestroyed() || tearingDown)
        return;
    if (node && Is<Transform>() && !node->destroying && node->transform() == this) {
        EngineLog::LogError("A transform cannot be destroyed on its own; destroy its object '" +
                            node->name() + "' instead");
        return;
    }
    // Keeps the component alive to the end of this function even if RemoveComponent drops the last
    // other handle.
    Ref<Component> keep(this);
    tearingDown = true;
    // Runs while the component is still attached and not yet marked destroyed, so hooks can reach
    // the owner.
    OnDetaching();
    MarkDestroyed();
    if (node)
        node->RemoveComponent(this);
}

bool ComponentFactory::Register(const TypeInfo& type, CreateFunction create)
{
    auto& table = Factories();
    std::lock_guard lock(table.locker);
    table.create[&type] = create;
    return true;
}

Ref<Component> ComponentFactory::Create(const TypeInfo& type)
{
    // The pointer is copied out under the lock and called after its release; a constructor that
    // used the factory would otherwise block on the non-recursive mutex.
    CreateFunction create = nullptr;
    {
        auto& table = Factories();
        std::lock_guard lock(table.locker);
        auto it = table.create.find(&type);
        if (it != table.create.end())
            create = it->second;
    }
    return create ? create() : Ref<Component>();
}

bool ComponentFactory::CanCreate(const TypeInfo& type)
{
    auto& table = Factories();
    std::lock_guard lock(table.locker);
    auto it = table.create.find(&type);
    return it != table.create.end() && it->second != nullptr;
}

} // namespace stage
