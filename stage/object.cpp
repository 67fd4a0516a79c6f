/*
 * Keeps the process-wide list of type records, which each record joins in its constructor, and
 * hands out object identity numbers.
 */
#include "stage/object.h"

#include <mutex>

namespace stage {
namespace {

struct TypeRegistry {
    std::mutex locker;
    std::vector<const TypeInfo*> types; // guarded by `locker`
};

TypeRegistry& Registry()
{
    // Created on first use, because records built during static initialisation of other source
    // files register here.
    static TypeRegistry registry;
    return registry;
}

} // namespace

TypeInfo::TypeInfo(const char* name_, const TypeInfo* base_) : name(name_), base(base_)
{
    auto& registry = Registry();
    std::lock_guard lock(registry.locker);
    // Stores the bare address, so a record must outlive all lookups.
    registry.types.push_back(this);
}

const TypeInfo* TypeInfo::Find(std::string_view wanted)
{
    auto& registry = Registry();
    std::lock_guard lock(registry.locker);
    // If names repeat, the earliest registered record wins.
    for (const TypeInfo* t : registry.types)
        if (wanted == t->name)
            return t;
    return nullptr;
}

const std::vector<const TypeInfo*>& TypeInfo::All()
{
    return Registry().types;
}

const TypeInfo& Object::StaticType()
{
    static const TypeInfo info{"Object", nullptr};
    return info;
}

std::size_t Object::NextInstanceId() noexcept
{
    // Numbering starts at 1.
    static std::atomic<std::size_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace stage
