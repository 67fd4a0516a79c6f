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
                                        .Args("key", "val")
                                    .Static<&MemValueRegister::RegInt>("RegInt")
                                        .Args("key", "val")
                                    .Static<&MemValueRegister::RegBool>("RegBool")
                                        .Args("key", "val")
                                    .Static<&MemValueRegister::GetString>("GetString")
                                        .Args("key")
                                        .Doc("Each getter expects the kind its own setter stores.")
                                    .Static<&MemValueRegister::GetInt>("GetInt")
                                        .Args("key")
                                    .Static<&MemValueRegister::GetBool>("GetBool")
                                        .Args("key")
                                    .Static<&MemValueRegister::Has>("Has")
                                        .Args("key")
                                    .Static<&MemValueRegister::Clear>("Clear")
                                    .Build();
    return def;
}

} // namespace game
