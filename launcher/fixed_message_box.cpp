#include "launcher/fixed_message_box.h"

#include <memory>

#include "diagnostics/log.h"
#include "resources/res_loader.h"
#include "script_host/elements_mapper.h"
#include "stage/ui/text.h"
#include "ui/ui_click_listener.h"

namespace game {
namespace {

// What one open box still owes: its answer. Both buttons share it; the first click empties it.
struct PendingAnswer {
    FixedMessageBox::Callback callback;
    stage::Ref<stage::Scenode> box;

    void Answer(bool confirm)
    {
        FixedMessageBox::Callback call = std::move(callback);
        stage::Ref<stage::Scenode> object = std::move(box);
        callback = nullptr;
        box = nullptr; // also breaks the cycle box -> listener -> this -> box
        if (!call)
            return;
        if (object)
            stage::Destroy(object.Get());
        call(confirm);
    }
};

} // namespace

stage::Ref<stage::Scenode> FixedMessageBox::Show(const std::string& text, Callback callback)
{
    stage::Ref<Asset> asset = ResLoader::LoadAsset(std::string(ASSET_PATH));
    stage::Ref<stage::Scenode> box = asset ? asset->Instantiate(nullptr, false) : nullptr;
    ElementsMapper* mapper = box ? box->GetComponent<ElementsMapper>().Get() : nullptr;
    stage::Ref<stage::Scenode> confirm = mapper ? mapper->GetElement("btnConfirm") : nullptr;
    stage::Ref<stage::Scenode> cancel = mapper ? mapper->GetElement("btnCancel") : nullptr;
    if (!confirm || !cancel) {
        Log::logError("提示框无法显示（" + std::string(ASSET_PATH) + (asset ? " 缺少按钮" : " 未加载") + "）：" + text);
        if (box)
            stage::Destroy(box.Get());
        if (callback)
            callback(false);
        return {};
    }
    box->SetActive(true);
    if (stage::Ref<stage::Text> info = mapper->GetElement<stage::Text>("infoText"))
        info->SetText(text);
    auto pending = std::make_shared<PendingAnswer>(PendingAnswer{std::move(callback), box});
    UIClickListener::Get(confirm.Get())->onClick = [pending] { pending->Answer(true); };
    UIClickListener::Get(cancel.Get())->onClick = [pending] { pending->Answer(false); };
    return box;
}

} // namespace game
