// The binding table of "Game.ObjectPair".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "script_host/elements_mapper.h"

BIND_STRUCT_NAME(game::ObjectPair, "ObjectPair")

namespace game {

const ClassDef& ObjectPairWrap::Def()
{
    static const ClassDef def = ClassBinding<ObjectPair>("Game", "ObjectPair")
                                    .Ctor<CtorArgs<>>()
                                    .Field<&ObjectPair::Name>("Name")
                                    .Field<&ObjectPair::Scenode>("Scenode")
                                    .Build();
    return def;
}

} // namespace game
