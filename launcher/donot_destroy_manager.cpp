/*
 * Keeps a list of scene objects that outlive scene loads, held by reference; Add and Remove look
 * an object up by pointer, so two objects with the same name stay distinct.
 */
#include "launcher/donot_destroy_manager.h"

#include <algorithm>
#include <string>

#include "stage/engine_log.h"

namespace game {

namespace {

auto Find(stage::Scenode* object)
{
    return std::find_if(DonotDestroyManager::list.begin(), DonotDestroyManager::list.end(),
                        [object](const stage::Ref<stage::Scenode>& o) { return o.Get() == object; });
}

} // namespace

void DonotDestroyManager::Add(stage::Scenode* object)
{
    // The none check keeps empty objects out, and the lookup keeps an object from being added
    // twice, which is why Remove needs to erase just one entry.
    if (stage::IsNone(object) || Find(object) != list.end())
        return;
    list.emplace_back(object);
    stage::DontDestroyOnLoad(object);
}

void DonotDestroyManager::Remove(stage::Scenode* object)
{
    auto it = Find(object);
    if (object == nullptr || it == list.end())
        return;
    list.erase(it);
    stage::Destroy(object);
}

void DonotDestroyManager::Clear()
{
    // Taken out first: destroying an object may run script code that touches the set.
    std::vector<stage::Ref<stage::Scenode>> objects = std::move(list);
    list.clear();
    for (const auto& o : objects)
        if (!stage::IsNone(o.Get()))
            stage::Destroy(o.Get());
}

void DonotDestroyManager::Log()
{
    std::string text = "count:" + std::to_string(list.size());
    // An empty reference still gets its line, left blank.
    for (const auto& o : list)
        text += "\n" + (o ? o->name() : std::string());
    stage::EngineLog::Log(text);
}

} // namespace game
