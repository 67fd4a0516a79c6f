// The binding table of "Game.Config".
#include "launcher/config.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

// Gives four game types their host names and then builds the script table of one of them, Config.
// The BIND_HOST_TYPE lines stand at global scope, ahead of the namespace and of the binding that
// uses Config.
BIND_HOST_TYPE(game::Config, "Config", nullptr)
BIND_HOST_TYPE(game::BuildDefines, "BuildDefines", nullptr)
BIND_HOST_TYPE(game::PCStreamingSetting, "PCStreamingSetting", nullptr)
BIND_HOST_TYPE(game::MemValueRegister, "MemValueRegister", nullptr)

namespace game {

// Builds a table for Config alone; the other three types get a host name above but no class table
// in this function.
const ClassDef& ConfigWrap::Def()
{
    static const ClassDef def = ClassBinding<Config>("Game", "Config")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&Config::remoteResUrl>("remoteResUrl")
                                        .Doc("Base URL of the resource server, ending in \"/\".")
                                    .Field<&Config::plat>("plat")
                                    .Field<&Config::gameid>("gameid")
                                    .Field<&Config::productName>("productName")
                                    .Field<&Config::bundleId>("bundleId")
                                    .Field<&Config::apkpath>("apkpath")
                                    .Build();
    return def;
}

} // namespace game
