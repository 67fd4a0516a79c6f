// The binding table of "Game.MemValueRegister".
#include "launcher/config.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::Config, "Config", nullptr)
BIND_HOST_TYPE(game::BuildDefines, "BuildDefines", nullptr)
BIND_HOST_TYPE(game::PCStreamingSetting, "PCStreamingSetting", nullptr)
BIND_HOST_TYPE(game::MemValueRegister, "MemValueRegister", nullptr)

namespace game {

const ClassDef& MemValueRegisterWrap::Def()
{
    static const ClassDef def = ClassBinding<MemValueRegister>("Game", "MemValueRegister")
                                    .Ctor<CtorArgs<>>()
                                    .Static<&MemValueRegister::RegString>("RegString")
                                    .Static<&MemValueRegister::RegInt>("RegInt")
                                    .Static<&MemValueRegister::RegBool>("RegBool")
                                    .Static<&MemValueRegister::GetString>("GetString")
                                    .Static<&MemValueRegister::GetInt>("GetInt")
                                    .Static<&MemValueRegister::GetBool>("GetBool")
                                    .Static<&MemValueRegister::Has>("Has")
                                    .Static<&MemValueRegister::Clear>("Clear")
                                    .Build();
    return def;
}

} // namespace game
