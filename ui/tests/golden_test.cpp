// Golden pictures of rich text drawn headless, one per feature, compared with committed PNGs.
//
// Set QUVANE_UPDATE_GOLDEN=1 to write them again (after a deliberate change; look at them
// before committing).
#include "ui/tests/rich_text_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "stage/render/camera.h"
#include "stage/render/frame_renderer.h"
#include "stage/render/png_output.h"

namespace ui {
namespace {

using stage::Color;
using stage::TextAnchor;

// The screen, both renders and the panel take their size from here, so after a change the
// committed pictures no longer pass the size check until they are written again.
constexpr int PW = 240, PH = 90;  // each picture

// The cases further down are lambdas outside the class and reach the fixture through its public
// members. The panel is public because a case that changes the text rectangle has to resize it
// too.
class GoldenTest : public testing::RichTextTest {
protected:
    void SetUp() override
    {
        RichTextTest::SetUp();
        stage::Screen::SetResolution(PW, PH);
        camObject = stage::Scenode::Create("Main Camera");
        camObject->transform()->SetPosition({0, 0, -10});
        auto* cam = camObject->AddComponent<stage::Camera>().Get();
        cam->orthographic = true;
        cam->backgroundColor = {0.10f, 0.12f, 0.20f, 1};
        // A darker panel under the text rectangle shows where alignment places the lines.
        panel = stage::testing::UIChild("panel", canvas->transform(), 10, 10, PW - 20, PH - 20);
        panel->AddComponent<stage::Image>()->SetColor({0.2f, 0.22f, 0.3f, 1});
        // Siblings draw in order, so the panel goes first to lie behind the text.
        panel->transform()->SetAsFirstSibling();
        Place(10, 10, PW - 20, PH - 20);
        text->SetFontSize(18);
    }

    stage::RenderFrame Draw()
    {
        // The first drawing rebuilds the meshes and schedules LateProcess; the next frame runs
        // it (the picture copies), and the second drawing shows them.
        stage::RenderFrame frame;
        Frames(1);
        stage::FrameRenderer::Get().Render(frame, PW, PH);
        Frames(1);
        stage::FrameRenderer::Get().Render(frame, PW, PH);
        return frame;
    }

    // Every channel within 3, except at most 0.5 % of the pixels (glyph edges may differ by a
    // FreeType version).
    void ExpectMatchesGolden(const stage::RenderFrame& frame, const std::string& name)
    {
        // The path is relative, so the test has to run from the directory that holds tests/golden.
        const std::string path = "tests/golden/" + name;
        std::string error;
        // Only the variable's presence counts, not its value: setting it to 0 rewrites the
        // pictures as well.
        if (std::getenv("QUVANE_UPDATE_GOLDEN")) {
            ASSERT_TRUE(stage::WriteFramePng(frame, path, error)) << error;
            // The skip returns from this function, so a rewriting run compares nothing and reports
            // the case as skipped, not passed.
            GTEST_SKIP() << "wrote " << path;
        }
        int w = 0, h = 0;
        std::vector<std::uint8_t> golden, ours;
        ASSERT_TRUE(stage::ReadPng(path, w, h, golden, error)) << error;
        // The loop below indexes both buffers by the golden's size, so a different size must stop
        // the test here.
        ASSERT_EQ(w, frame.width());
        ASSERT_EQ(h, frame.height());
        frame.ToStraightRGBA(ours);
        int off = 0;
        for (int i = 0; i < w * h; ++i) {
            // A pixel counts once however many of its channels differ. A channel difference of 3
            // still passes, 4 does not.
            bool differs = false;
            for (int c = 0; c < 4; ++c)
                differs |= std::abs(int(ours[i * 4 + c]) - int(golden[i * 4 + c])) > 3;
            off += differs;
        }
        // The division is in integers: 240 * 90 / 200 is 108, so 108 differing pixels pass and 109
        // fail.
        if (off > w * h / 200) {
            stage::WriteFramePng(frame, (std::filesystem::temp_directory_path() / ("actual_" + name)).string(), error);
            ADD_FAILURE() << off << " pixels differ from " << path << "; the picture drawn is in the temp folder";
        }
    }

public:
    stage::Ref<stage::Scenode> camObject, panel;
};

// The file name also becomes the test's name, so it has to be unique. The function gets the
// fixture as well as the text, for cases that need pictures, another rectangle or more text nodes.
struct GoldenCase {
    const char* picture;
    std::function<void(GoldenTest&, UIText&)> setUp;
};

class RichTextGolden : public GoldenTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(RichTextGolden, DrawsAsItsGoldenPicture)
{
    // The case must be set up before Draw, whose frames lay out the text and copy its pictures.
    GetParam().setUp(*this, *text);
    ExpectMatchesGolden(Draw(), GetParam().picture);
}

const GoldenCase CASES[] = {
    {"nested_colours.png",
     [](GoldenTest&, UIText& t) {
         // Three pushes and three pops leave the colour stack empty after the first line. The
         // second line pushes yellow once and pops three times, so the last two pops meet an empty
         // stack and the rest shows the component's colour.
         t.SetText("white [ff4040]red [40ff40]green [4080ffc0]blue[-] green[-] red[-] white\n"
                   "[ffff00]yellow[-][-][-] after extra pops");
     }},
    {"bold_italic.png",
     [](GoldenTest&, UIText& t) { t.SetText("plain [b]bold[/b] [i]italic[/i]\n[b][i]bold italic[/i][/b] plain"); }},
    {"underline_strike.png",
     [](GoldenTest&, UIText& t) {
         t.SetText("[u]underlined[/u] [s]struck[/s]\n[u][s]both: one line[/s][/u] [ff8080][u]red[/u][-]");
     }},
    {"tall_picture.png",
     [](GoldenTest& g, UIText& t) {
         // The first picture is twice as tall as the 18 unit font and lowers its whole line; the
         // second is smaller than the font size.
         g.MakeAltas({{"#1", 28, 36, Color{0.9f, 0.3f, 0.2f, 1}}, {"#2", 14, 14, Color{0.3f, 0.8f, 0.9f, 1}}});
         t.SetText("tall #1 small #2 here\nthe next line");
     }},
    {"wrap_truncate.png",
     [](GoldenTest& g, UIText& t) {
         g.Place(10, 10, 120, 70);
         // SetUp sized the panel for the larger rectangle, so it is narrowed along with the text
         // to keep showing the real bounds.
         static_cast<stage::UIRect*>(g.panel->transform())->SetSizeDelta({120, 70});
         t.SetText("wrapping breaks long lines before the glyph that does not fit; truncation drops the rest");
     }},
    {"alignments.png",
     [](GoldenTest& g, UIText& t) {
         t.SetText("upper left");
         t.SetAlignment(TextAnchor::UpperLeft);
         // The fixture has one text, so the other two anchors get their own nodes over the same
         // rectangle, and one picture shows all three.
         for (auto [words, anchor] : {std::pair{"middle centre", TextAnchor::MiddleCenter},
                                      std::pair{"lower right", TextAnchor::LowerRight}}) {
             stage::Ref<stage::Scenode> n = stage::testing::UIChild("t", g.canvas->transform(), 10, 10, PW - 20, PH - 20);
             UIText* other = n->AddComponent<UIText>().Get();
             other->SetFontSize(18);
             other->SetText(words);
             other->SetAlignment(anchor);
         }
     }},
    {"chinese.png",
     [](GoldenTest&, UIText& t) {
         t.SetFontSize(20);
         t.SetText("世界频道：[ffc040]欢迎[-]来到[u]聊天[/u]\n[b]公会[/b][80ff80]消息[-]");
     }},
};

INSTANTIATE_TEST_SUITE_P(Pictures, RichTextGolden, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             // GoogleTest does not accept a dot in a test name, so the extension
                             // is cut off: nested_colours.png becomes nestedcolours. Names that
                             // differ only in underscores would collide.
                             std::string n = info.param.picture;
                             n = n.substr(0, n.find('.'));
                             std::erase(n, '_');
                             return n;
                         });

} // namespace
} // namespace ui
