// "Game.Config", "Game.BuildDefines", "Game.PCStreamingSetting", "Game.MemValueRegister": build
// settings, the channel identifier and the registers shared by host and scripts.
#include "launcher/config.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::Config, "Config", nullptr)
BIND_HOST_TYPE(game::BuildDefines, "BuildDefines", nullptr)
BIND_HOST_TYPE(game::PCStreamingSetting, "PCStreamingSetting", nullptr)
BIND_HOST_TYPE(game::MemValueRegister, "MemValueRegister", nullptr)

namespace game {

const ClassDef& ConfigWrap::Def()
{
    static const ClassDef def = ClassBinding<Config>("Game", "Config")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&Config::remoteResUrl>("remoteResUrl")
                                    .Field<&Config::plat>("plat")
                                    .Field<&Config::gameid>("gameid")
                                    .Field<&Config::productName>("productName")
                                    .Field<&Config::bundleId>("bundleId")
                                    .Field<&Config::apkpath>("apkpath")
                                    .Build();
    return def;
}

const ClassDef& BuildDefinesWrap::Def()
{
    static const ClassDef def =
        ClassBinding<BuildDefines>("Game", "BuildDefines").Ctor<CtorArgs<>>().Field<&BuildDefines::defines>("defines").Build();
    return def;
}

const ClassDef& PCStreamingSettingWrap::Def()
{
    static const ClassDef def = ClassBinding<PCStreamingSetting>("Game", "PCStreamingSetting")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&PCStreamingSetting::channelID>("channelID")
                                    .Build();
    return def;
}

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
