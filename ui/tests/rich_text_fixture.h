#pragma once
// A canvas with one rich text on a virtual clock, and an atlas of coloured picture entries.
#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/image.h"
#include "ui/ui_text.h"

namespace ui::testing {

class RichTextTest : public stage::testing::EngineTest {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;

protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        stage::Screen::SetResolution(WIDTH, HEIGHT);
        canvas = stage::Scenode::CreateUI("canvas");
        canvas->AddComponent<stage::Canvas>();
        node = stage::testing::UIChild("text", canvas->transform(), 10, 10, 200, 120);
        text = node->AddComponent<UIText>().Get();
        text->SetFontSize(24);
    }

public:
    // Sets the rectangle (lower-left at x, y of the canvas; pivot at the lower left).
    void Place(float x, float y, float w, float h)
    {
        auto* r = static_cast<stage::UIRect*>(node->transform());
        r->SetSizeDelta({w, h});
        r->SetAnchoredPosition({x, y});
    }

    // An atlas on the text's canvas with entries of the given names and sizes (inactive
    // templates, each a solid image of `colour` with its pivot at the lower left).
    UITextAltas* MakeAltas(std::initializer_list<std::tuple<const char*, float, float, stage::Color>> entries)
    {
        altasNode = stage::Scenode::CreateUI("altas", canvas->transform());
        UITextAltas* a = altasNode->AddComponent<UITextAltas>().Get();
        for (const auto& [name, w, h, colour] : entries) {
            stage::Ref<stage::Scenode> e = stage::testing::UIChild(name, altasNode->transform(), 0, 0, w, h);
            e->AddComponent<stage::Image>()->SetColor(colour);
            e->SetActive(false);
            a->_altas.emplace_back(static_cast<stage::UIRect*>(e->transform()));
        }
        text->altas = stage::Ref<UITextAltas>(a);
        return a;
    }

    // The glyph items of every line, in order.
    std::vector<UIText::LineObject> Items() const
    {
        std::vector<UIText::LineObject> all;
        for (const auto& line : text->lineList)
            all.insert(all.end(), line.begin(), line.end());
        return all;
    }

    stage::Ref<stage::Scenode> canvas, node, altasNode;
    UIText* text = nullptr;
};

} // namespace ui::testing
