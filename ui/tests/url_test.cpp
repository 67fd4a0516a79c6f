// Links: the lookup of a link target under a point, and a scripted touch on a link reaching
// `onUrlClick` through the real pointer dispatch and graphic raycaster.
#include "ui/tests/rich_text_fixture.h"

#include "stage/input.h"
#include "stage/time.h"
#include "stage/ui/graphic_raycaster.h"
#include "ui/ui_text_url.h"

namespace ui {
namespace {

class UrlTest : public testing::RichTextTest {
protected:
    // The screen point at the middle of the glyph item with text index `index`
    // (the rectangle's pivot is its lower-left corner at (10, 10) of the overlay canvas).
    stage::Vector2 ScreenAt(int index)
    {
        stage::Canvas::ForceUpdateCanvases();  // the overlay canvas takes the screen's size
        text->ProcessText();
        for (const auto& line : text->lineList)
            for (const auto& it : line)
                if (it.index == index)
                    return {10 + it.x + it.width / 2, 10 + it.y + it.height / 2};
        ADD_FAILURE() << "no item for index " << index;
        return {-100, -100};
    }
    std::optional<std::string> UrlAt(int index) { return text->GetUrlAtPosition(ScreenAt(index)); }
};

TEST_F(UrlTest, TheLinkTargetIsFoundForCharactersInsideTheLinkOnly)
{
    // 0         1         2         3
    // 0123456789012345678901234567890123456
    // ab[url=home]link[/url]cd[url=]e[/url]
    text->SetText("ab[url=home]link[/url]cd[url=]e[/url]");
    EXPECT_EQ(UrlAt(12), "home");  // l
    EXPECT_EQ(UrlAt(15), "home");  // k
    EXPECT_EQ(UrlAt(1), std::nullopt);
    EXPECT_EQ(UrlAt(22), std::nullopt);  // c, after [/url]
    EXPECT_EQ(UrlAt(30), "");            // an empty target is passed on as empty
    // A link without its closing tag reaches to the end.
    text->SetText("[url=x]open ended");
    EXPECT_EQ(UrlAt(16), "x");
    // Outside every item, and for an empty text: none.
    EXPECT_EQ(text->GetUrlAtPosition({300, 200}), std::nullopt);
    text->SetText("");
    EXPECT_EQ(text->GetUrlAtPosition({12, 100}), std::nullopt);
}

TEST_F(UrlTest, AScriptedTouchOnALinkCallsOnUrlClickWithItsTarget)
{
    stage::GraphicRaycaster::RegisterWithEventSystem();
    auto input = std::make_shared<stage::ScriptedInput>();
    stage::Input::SetBackend(input);
    text->SetText("go [url=shop:42]buy[/url] now");
    UITextUrl* url = node->AddComponent<UITextUrl>().Get();
    std::vector<std::string> clicked;
    url->onUrlClick = [&](const std::string& s) { clicked.push_back(s); };
    ASSERT_TRUE(url->target);

    auto tap = [&](stage::Vector2 at) {
        const int f = stage::Time::frameCount() + 1;
        stage::Touch down;
        down.fingerId = 1;
        down.position = at;
        down.phase = stage::TouchPhase::Began;
        stage::Touch up = down;
        up.phase = stage::TouchPhase::Ended;
        input->SetTouches(f, {down});
        input->SetTouches(f + 1, {up});
        input->SetTouches(f + 2, {});
        Frames(3);
    };
    Frames(1);
    tap(ScreenAt(17));  // "u" of buy
    tap(ScreenAt(0));   // "g": not a link
    tap(ScreenAt(26));  // "n" after the link
    EXPECT_EQ(clicked, (std::vector<std::string>{"shop:42"}));
    url->onUrlClick = nullptr;
    tap(ScreenAt(17));  // no callback: nothing to call, nothing fails
    EXPECT_EQ(clicked.size(), 1u);
}

} // namespace
} // namespace ui
