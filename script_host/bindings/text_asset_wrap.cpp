// The binding table of "Stage.TextAsset": a file packed into a bundle, as text or bytes.
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"
#include "stage/text_asset.h"

namespace game {

using stage::TextAsset;

const ClassDef& TextAssetWrap::Def()
{
    static const ClassDef def =
        ClassBinding<TextAsset>("Stage", "TextAsset")
            .Base("BaseObject")
            .Ctor<CtorFn<[](std::string text) {
                return stage::MakeRef<TextAsset>(std::string(), std::vector<std::uint8_t>(text.begin(), text.end()));
            }>>()
                .Args("text")
            .Getter<&TextAsset::text>("text")
                .Doc("The bytes as UTF-8 (a leading byte-order mark dropped).")
            .Getter<&TextAsset::bytes>("bytes")
            .Build();
    return def;
}

} // namespace game
