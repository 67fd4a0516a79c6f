// The binding table of "Stage.Color32".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Color;
using stage::Color32;

// Describes the colour with 8-bit channels to scripts, including its conversion from the float
// colour; the conversion back is registered in the table of Color.
const ClassDef& Color32Wrap::Def()
{
    // Args lines pair with overloads by position, so the empty Args() holds the place of the
    // constructor without arguments.
    static const ClassDef def =
        ClassBinding<Color32>("Stage", "Color32")
            .Ctor<CtorArgs<>, CtorFn<[](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
                      return Color32{r, g, b, a};
                  }>>()
                .Args()
                .Args("r", "g", "b", "a")
            .Field<&Color32::r>("r")
            .Field<&Color32::g>("g")
            .Field<&Color32::b>("b")
            .Field<&Color32::a>("a")
            .Static<&Color32::Lerp>("Lerp")
                .Args("x", "y", "t")
            .Static<[](Color c) { return Color32::FromColor(c); }>("op_Implicit")
                .Args("c")
            .Build();
    return def;
}

} // namespace game
