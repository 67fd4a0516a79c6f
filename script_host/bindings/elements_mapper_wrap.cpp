// The binding table of "Game.ElementsMapper".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "script_host/elements_mapper.h"

// Gives ObjectPair its script name, then binds the mapper's two fields, its panel count and its
// lookups by index or name. GetElement is one script name with two forms, and the two argument
// lists stand in the same order as those forms.
BIND_STRUCT_NAME(game::ObjectPair, "ObjectPair")

namespace game {

const ClassDef& ElementsMapperWrap::Def()
{
    static const ClassDef def =
        ClassBinding<ElementsMapper>("Game", "ElementsMapper")
            .Base("Stage.GameBehaviour")
            .Ctor<CtorArgs<>>()
            .Field<&ElementsMapper::Panels>("Panels")
            .Field<&ElementsMapper::Elements>("Elements")
            .Getter<&ElementsMapper::panelCount>("panelCount")
            .Method<&ElementsMapper::GetPanel>("GetPanel")
                .Args("index")
                .Doc("Past the end gives none.")
            .Method<static_cast<stage::Ref<stage::Scenode> (ElementsMapper::*)(const std::string&)>(
                        &ElementsMapper::GetElement),
                    [](ElementsMapper& m, TypeArg type, const std::string& name) {
                        // The script passes a TypeArg, so RequireType converts it before the
                        // lookup starts; the name goes through unchanged.
                        return m.GetElement(RequireType(type), name);
                    }>("GetElement")
                            .Args("name")
                            .Args("type", "name")
            .Build();
    return def;
}

} // namespace game
