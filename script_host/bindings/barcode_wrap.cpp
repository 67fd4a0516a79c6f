// "Game.Barcode": the QR scanner on the camera feed and the QR picture maker
// (platform/barcode.h). Created attached to a scene object.
#include "platform/barcode.h"
#include "script_host/bind_types.h"
#include "script_host/bindings/wraps.h"

namespace game {

const ClassDef& BarcodeWrap::Def()
{
    static const ClassDef def = ClassBinding<Barcode>("Game", "Barcode")
                                    .Base("Stage.GameBehaviour")
                                    .Field<&Barcode::onGetResult>("onGetResult")
                                    .Getter<&Barcode::texture>("texture")
                                    .Getter<&Barcode::isFlip>("isFlip")
                                    .Static<&Barcode::EncodeString>("EncodeString")
                                    .Method<&Barcode::FeedFrame>("FeedFrame")
                                    .Build();
    return def;
}

} // namespace game
