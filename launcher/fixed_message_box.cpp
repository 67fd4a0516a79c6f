/*
 * Shows a modal yes/no question and hands the answer to a callback. Show takes the box from the
 * loaded asset or builds it in code, finds the parts by name through the ElementsMapper, and gives
 * both buttons click handlers that share one PendingAnswer. The first click empties that shared
 * state, destroys the box and then calls back. If the buttons cannot be found, the callback gets
 * false before Show returns.
 */
#include "launcher/fixed_message_box.h"

#include <memory>

#include "diagnostics/log.h"
#include "resources/res_loader.h"
#include "script_host/elements_mapper.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"
#include "stage/ui/text.h"
#include "stage/ui_rect.h"
#include "ui/ui_click_listener.h"

namespace game {
namespace {

// What one open box still owes: its answer. Both buttons share it; the first click empties it.
struct PendingAnswer {
    FixedMessageBox::Callback callback;
    stage::Ref<stage::Scenode> box;

    // Works on locals after the moves, because destroying the box can release the click handlers
    // that own this object; from that point on no field may be touched.
    void Answer(bool confirm)
    {
        FixedMessageBox::Callback call = std::move(callback);
        stage::Ref<stage::Scenode> object = std::move(box);
        // A moved-from std::function has an unspecified state, so this explicit null is what makes
        // a later click stop at the check below.
        callback = nullptr;
        box = nullptr; // also breaks the cycle box -> listener -> this -> box
        if (!call)
            return;
        if (object)
            stage::Destroy(object.Get());
        // Called last, so the callback may open another box without meeting this one's pending
        // state.
        call(confirm);
    }
};

// A UI child stretched between anchors, with a size change and a position.
stage::Ref<stage::Scenode> Child(const char* name, stage::Scenode* parent, stage::Vector2 anchorMin, stage::Vector2 anchorMax,
                                 stage::Vector2 sizeDelta, stage::Vector2 position = {0, 0})
{
    stage::Ref<stage::Scenode> node = stage::Scenode::CreateUI(name, parent ? parent->transform() : nullptr);
    // The cast is unchecked and relies on CreateUI giving the node a UIRect transform.
    auto* rect = static_cast<stage::UIRect*>(node->transform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(position);
    return node;
}

stage::Ref<stage::Text> Label(stage::Scenode* parent, const std::string& text, stage::Color color)
{
    stage::Ref<stage::Scenode> node = Child("label", parent, {0, 0}, {1, 1}, {0, 0});
    stage::Ref<stage::Text> label = node->AddComponent<stage::Text>();
    label->SetText(text);
    label->SetFontSize(22);
    label->SetAlignment(stage::TextAnchor::MiddleCenter);
    label->SetColor(color);
    // The label stretches over its whole parent, so as a hit target it could take the pointer in
    // place of the button's own image.
    label->raycastTarget = false;
    return label;
}

// The same box made in code, for the failures that come before the box asset can be loaded
// (a local table that keeps failing): the player is still asked rather than the game quitting.
stage::Ref<stage::Scenode> MakeBuiltInBox()
{
    stage::Ref<stage::Scenode> box = Child("FixedMessageBox", nullptr, {0, 0}, {1, 1}, {0, 0});
    box->SetActive(false);
    box->AddComponent<stage::Canvas>();
    box->AddComponent<stage::RawImage>()->SetColor({0, 0, 0, 0.5f});
    stage::Ref<stage::Scenode> panel = Child("panel", box.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {480, 260});
    panel->AddComponent<stage::RawImage>()->SetColor({0.95f, 0.93f, 0.88f, 1});
    // The size change is added to the anchored span: in the 480 by 260 panel this is 480 - 32 =
    // 448 wide and 0.65 * 260 - 24 = 145 high.
    stage::Ref<stage::Scenode> info = Child("infoText", panel.Get(), {0, 0.35f}, {1, 1}, {-32, -24});
    stage::Ref<stage::Text> infoText = info->AddComponent<stage::Text>();
    infoText->SetFontSize(22);
    infoText->SetAlignment(stage::TextAnchor::MiddleCenter);
    infoText->SetColor({0.15f, 0.15f, 0.15f, 1});
    // Anchors at 0.27 and 0.73 of 480 lie about 221 apart, so the two buttons, each 150 wide, keep
    // a gap of about 71.
    stage::Ref<stage::Scenode> confirm = Child("btnConfirm", panel.Get(), {0.27f, 0.18f}, {0.27f, 0.18f}, {150, 56});
    confirm->AddComponent<stage::RawImage>()->SetColor({0.20f, 0.55f, 0.30f, 1});
    Label(confirm.Get(), "确定", {1, 1, 1, 1});
    stage::Ref<stage::Scenode> cancel = Child("btnCancel", panel.Get(), {0.73f, 0.18f}, {0.73f, 0.18f}, {150, 56});
    cancel->AddComponent<stage::RawImage>()->SetColor({0.60f, 0.25f, 0.22f, 1});
    Label(cancel.Get(), "取消", {1, 1, 1, 1});
    stage::Ref<ElementsMapper> mapper = box->AddComponent<ElementsMapper>();
    // Show looks the parts up by these names, so they must stay the same as in the asset.
    mapper->Elements = {{"infoText", info}, {"btnConfirm", confirm}, {"btnCancel", cancel}};
    return box;
}

} // namespace

stage::Ref<stage::Scenode> FixedMessageBox::Show(const std::string& text, Callback callback)
{
    stage::Ref<Asset> asset = ResLoader::LoadAsset(std::string(ASSET_PATH));
    stage::Ref<stage::Scenode> box = asset ? asset->Instantiate(nullptr, false) : MakeBuiltInBox();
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
    // A box without this element still opens, only without its text.
    if (stage::Ref<stage::Text> info = mapper->GetElement<stage::Text>("infoText"))
        info->SetText(text);
    // Once Show returns, the two click handlers are what keep the pending answer alive.
    auto pending = std::make_shared<PendingAnswer>(PendingAnswer{std::move(callback), box});
    UIClickListener::Get(confirm.Get())->onClick = [pending] { pending->Answer(true); };
    UIClickListener::Get(cancel.Get())->onClick = [pending] { pending->Answer(false); };
    return box;
}

} // namespace game
