// The binding table of "Stage.Color".
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Color;
using stage::Color32;

// Describes the float colour to scripts: its constructors, channels, named colours and arithmetic.
// Operators have no member name that a script could call, so each is wrapped in a lambda and
// registered as a static function under an op_ name. The conversion from Color32 is registered
// here, next to the type it produces.
const ClassDef& ColorWrap::Def()
{
    // Argument names follow the order of the overloads. For op_Multiply the first pair, x and y,
    // belongs to colour times colour, and the second, x and s, to colour times float, so
    // reordering the lambdas means reordering the Args lines too. op_Inequality negates the same
    // == that op_Equality uses, which keeps the two opposite for any input.
    static const ClassDef def =
        ClassBinding<Color>("Stage", "Color")
            .Ctor<CtorArgs<>, CtorArgs<float, float, float>, CtorFn<[](float r, float g, float b, float a) {
                      // Takes alpha explicitly; the three-float form above passes none and leaves
                      // it to Color's own constructor.
                      return Color{r, g, b, a};
                  }>>()
                .Args()
                .Args("r", "g", "b")
                .Args("r", "g", "b", "a")
            .Field<&Color::r>("r")
            .Field<&Color::g>("g")
            .Field<&Color::b>("b")
            .Field<&Color::a>("a")
            .Getter<&Color::white>("white")
            .Getter<&Color::black>("black")
            .Getter<&Color::red>("red")
            .Getter<&Color::green>("green")
            .Getter<&Color::blue>("blue")
            .Getter<&Color::yellow>("yellow")
            .Getter<&Color::cyan>("cyan")
            .Getter<&Color::magenta>("magenta")
            .Getter<&Color::gray>("gray")
            .Getter<&Color::clear>("clear")
            .Getter<&Color::grayscale>("grayscale")
            .Getter<&Color::maxColorComponent>("maxColorComponent")
            .Static<&Color::Lerp>("Lerp")
                .Args("x", "y", "t")
            .Static<[](Color x, Color y) { return x + y; }>("op_Addition")
                .Args("x", "y")
            .Static<[](Color x, Color y) { return x - y; }>("op_Subtraction")
                .Args("x", "y")
            .Static<[](Color x, Color y) { return x * y; }, [](Color x, float s) { return x * s; }>("op_Multiply")
                .Args("x", "y")
                .Args("x", "s")
            .Static<[](Color x, float s) { return x / s; }>("op_Division")
                .Args("x", "s")
            .Static<[](Color x, Color y) { return x == y; }>("op_Equality")
                .Args("x", "y")
            .Static<[](Color x, Color y) { return !(x == y); }>("op_Inequality")
                .Args("x", "y")
            .Static<[](Color32 c) { return c.ToColor(); }>("op_Implicit")
                .Args("c")
            .Build();
    return def;
}

} // namespace game
