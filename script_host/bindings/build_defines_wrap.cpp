// The binding table of "Game.BuildDefines".
#include "launcher/config.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

// Registers four configuration types under their script names, then builds the table of one of
// them, BuildDefines. The macros stand outside the namespace, so the types are written with their
// game:: prefix.
BIND_HOST_TYPE(game::Config, "Config", nullptr)
BIND_HOST_TYPE(game::BuildDefines, "BuildDefines", nullptr)
BIND_HOST_TYPE(game::PCStreamingSetting, "PCStreamingSetting", nullptr)
BIND_HOST_TYPE(game::MemValueRegister, "MemValueRegister", nullptr)

namespace game {

const ClassDef& BuildDefinesWrap::Def()
{
    // defines is a plain field, so scripts can also write it.
    static const ClassDef def =
        ClassBinding<BuildDefines>("Game", "BuildDefines").Ctor<CtorArgs<>>().Field<&BuildDefines::defines>("defines")
                .Doc("The build's conditional-compilation symbols joined by \".\", set by the build.").Build();
    return def;
}

} // namespace game
