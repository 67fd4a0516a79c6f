// "Game.DonotDestroyManager": scene objects kept across scene loads until scripts remove them.
// The set is readable; scripts change it only through Add, Remove and Clear, which keep the
// objects' survival marks in step with it.
#include "launcher/donot_destroy_manager.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::DonotDestroyManager, "DonotDestroyManager", nullptr)

namespace game {

const ClassDef& DonotDestroyManagerWrap::Def()
{
    static const ClassDef def = ClassBinding<DonotDestroyManager>("Game", "DonotDestroyManager")
                                    .Getter<&DonotDestroyManager::list>("list")
                                    .Static<&DonotDestroyManager::Add>("Add")
                                    .Static<&DonotDestroyManager::Remove>("Remove")
                                    .Static<&DonotDestroyManager::Clear>("Clear")
                                    .Static<&DonotDestroyManager::Log>("Log")
                                    .Build();
    return def;
}

} // namespace game
