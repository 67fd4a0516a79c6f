#pragma once
// The yes/no box the boot chain and the package update use before any script runs; scripts may
// use it too ("Game.FixedMessageBox"). Each box is a new scene object made from the pinned asset
// "ui/FixedMessageBox.prefab" (elements "infoText", "btnConfirm", "btnCancel"). A box answers
// once: the first click calls back and destroys the box; several boxes may be open at once and
// each answers on its own. Main thread only.
#include <functional>
#include <string>

#include "stage/scenode.h"

namespace game {

class FixedMessageBox {
public:
    using Callback = std::function<void(bool confirm)>;
    static constexpr const char* ASSET_PATH = "ui/FixedMessageBox.prefab";

    // Opens a box with `text`; the returned object is the box. Before the box asset is loaded
    // (a local table that keeps failing) the same box is made in code. When the loaded asset
    // lacks its buttons the failure is logged and the callback answers "cancel" at once, so that
    // no caller waits for a box nobody can click.
    static stage::Ref<stage::Scenode> Show(const std::string& text, Callback callback);
};

} // namespace game
