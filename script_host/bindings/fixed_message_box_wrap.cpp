// The binding table of "Game.FixedMessageBox": scripts open the same yes/no box as the boot
// chain. Each box answers once; several may be open at once.
#include "launcher/fixed_message_box.h"
#include "script_host/bindings/wrap_helpers.h"
#include "script_host/bindings/wraps.h"

BIND_HOST_TYPE(game::FixedMessageBox, "FixedMessageBox", nullptr)

namespace game {

const ClassDef& FixedMessageBoxWrap::Def()
{
    static const ClassDef def = ClassBinding<FixedMessageBox>("Game", "FixedMessageBox")
                                    .Ctor<CtorArgs<>>()
                                    .Static<&FixedMessageBox::Show>("Show")
                                    .Doc("Opens a yes/no box; the callback gets true for confirm, false for cancel, once.")
                                    .Build();
    return def;
}

} // namespace game
