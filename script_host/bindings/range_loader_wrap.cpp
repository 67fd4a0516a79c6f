// "Game.RangeLoader": points of interest with ranges, reported to script callbacks on entering
// and leaving. Created attached to a scene object.
#include "map/range_loader.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/map_wraps.h"

namespace game {

// A range callback read from a script function keeps the function's identity, so two entries
// added with the same function share a key.
template <>
struct Marshal<RangeLoader::ChangeCallback, void> {
    static constexpr ParamType PARAM = Marshal<std::function<void(bool)>>::PARAM;
    static RangeLoader::ChangeCallback Read(rix_state* ctx, int i)
    {
        const auto identity = reinterpret_cast<std::uintptr_t>(getptr(ctx, i));
        return {DelegateBinder::Get<void(bool)>(ctx, i), identity};
    }
    static RangeLoader::ChangeCallback FromVar(const VarValue& v)
    {
        return {Marshal<std::function<void(bool)>>::FromVar(v), 0};
    }
};

const ClassDef& RangeLoaderWrap::Def()
{
    static const ClassDef def = ClassBinding<RangeLoader>("Game", "RangeLoader")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&RangeLoader::frame>("frame")
                                        .Doc("The check runs every `frame`-th frame.")
                                    .Field<&RangeLoader::listener>("listener")
                                    .Method<&RangeLoader::Add>("Add")
                                        .Args("onChange(inRange)", "pos", "checkRangeX", "checkRangeY", "url")
                                        .Doc("Appends an entry, out of range.")
                                    .Method<&RangeLoader::Remove>("Remove")
                                        .Args("dicKey")
                                        .Doc("Removes the first entry with this key.")
                                    .Method<&RangeLoader::Clear>("Clear")
                                    .Method<&RangeLoader::GetInRangeList>("GetInRangeList")
                                        .Doc("Marks every entry in range as in range (without calling it) and returns the non-empty urls of those entries, in entry order.")
                                    .Build();
    return def;
}

} // namespace game
