// "Stage.Color" and "Stage.Color32": colours as four floats and as four bytes, bound through
// their boxes.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Color;
using stage::Color32;

const ClassDef& ColorWrap::Def()
{
    static const ClassDef def =
        ClassBinding<Color>("Stage", "Color")
            .Ctor<CtorArgs<>, CtorArgs<float, float, float>, CtorFn<[](float r, float g, float b, float a) {
                      return Color{r, g, b, a};
                  }>>()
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
            .Static<[](Color x, Color y) { return x + y; }>("op_Addition")
            .Static<[](Color x, Color y) { return x - y; }>("op_Subtraction")
            .Static<[](Color x, Color y) { return x * y; }, [](Color x, float s) { return x * s; }>("op_Multiply")
            .Static<[](Color x, float s) { return x / s; }>("op_Division")
            .Static<[](Color x, Color y) { return x == y; }>("op_Equality")
            .Static<[](Color x, Color y) { return !(x == y); }>("op_Inequality")
            .Static<[](Color32 c) { return c.ToColor(); }>("op_Implicit")
            .Build();
    return def;
}

const ClassDef& Color32Wrap::Def()
{
    static const ClassDef def =
        ClassBinding<Color32>("Stage", "Color32")
            .Ctor<CtorArgs<>, CtorFn<[](std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
                      return Color32{r, g, b, a};
                  }>>()
            .Field<&Color32::r>("r")
            .Field<&Color32::g>("g")
            .Field<&Color32::b>("b")
            .Field<&Color32::a>("a")
            .Static<&Color32::Lerp>("Lerp")
            .Static<[](Color c) { return Color32::FromColor(c); }>("op_Implicit")
            .Build();
    return def;
}

} // namespace game
