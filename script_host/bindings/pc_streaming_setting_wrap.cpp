// The binding table of "Game.PCStreamingSetting".
#include "launcher/config.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::Config, "Config", nullptr)
BIND_HOST_TYPE(game::BuildDefines, "BuildDefines", nullptr)
BIND_HOST_TYPE(game::PCStreamingSetting, "PCStreamingSetting", nullptr)
BIND_HOST_TYPE(game::MemValueRegister, "MemValueRegister", nullptr)

namespace game {

const ClassDef& PCStreamingSettingWrap::Def()
{
    static const ClassDef def = ClassBinding<PCStreamingSetting>("Game", "PCStreamingSetting")
                                    .Ctor<CtorArgs<>>()
                                    .Getter<&PCStreamingSetting::channelID>("channelID")
                                        .Doc("Loads \"cconfig.txt\" from the package folder on the first read.")
                                    .Build();
    return def;
}

} // namespace game
