// The binding tables of "Stage.UI.Image" and "Stage.UI.RawImage".
#include "script_host/bindings/stage_draw_types.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

namespace game {

using stage::Image;
using stage::RawImage;

// Builds the tables of two sibling components, both based on MaskableGraphic. No member is bound
// as a plain field, so a script's assignment runs the matching setter. Setters that take a Ref are
// reached through small lambdas, the others are bound directly.
const ClassDef& ImageWrap::Def()
{
    // sprite and overrideSprite are separate properties with separate setters; assigning one from
    // a script does not call the setter of the other here.
    static const ClassDef def =
        ClassBinding<Image>("Stage.UI", "Image")
            .Base("MaskableGraphic")
            .Property<&Image::sprite, [](Image& i, stage::Sprite* s) { i.SetSprite(stage::Ref<stage::Sprite>(s)); }>("sprite")
            .Property<&Image::overrideSprite, [](Image& i, stage::Sprite* s) { i.SetOverrideSprite(stage::Ref<stage::Sprite>(s)); }>(
                "overrideSprite")
            .Property<&Image::type, &Image::SetType>("type")
            .Property<&Image::preserveAspect, &Image::SetPreserveAspect>("preserveAspect")
            .Property<&Image::fillCenter, &Image::SetFillCenter>("fillCenter")
            .Property<&Image::fillMethod, &Image::SetFillMethod>("fillMethod")
            .Property<&Image::fillAmount, &Image::SetFillAmount>("fillAmount")
            .Property<&Image::fillClockwise, &Image::SetFillClockwise>("fillClockwise")
            .Property<&Image::fillOrigin, &Image::SetFillOrigin>("fillOrigin")
            .Method<&Image::SetNativeSize>("SetNativeSize")
            .Build();
    return def;
}

const ClassDef& RawImageWrap::Def()
{
    static const ClassDef def = ClassBinding<RawImage>("Stage.UI", "RawImage")
                                    .Base("MaskableGraphic")
                                    .Property<&RawImage::texture, [](RawImage& r, stage::Texture* t) {
                                        // The lambda turns the raw pointer into the Ref that
                                        // SetTexture takes. A null texture is not turned away at
                                        // this point, so SetTexture has to deal with it.
                                        r.SetTexture(stage::Ref<stage::Texture>(t));
                                    }>("texture")
                                    .Property<&RawImage::uvRect, &RawImage::SetUvRect>("uvRect")
                                    .Method<&RawImage::SetNativeSize>("SetNativeSize")
                                    .Build();
    return def;
}

} // namespace game
