#pragma once
// A 200 x 100 screen with an overlay canvas whose graphics take pointer hits through the real
// graphic raycaster, scripted input, and a journal of callbacks. Frames are 0.02 s of game time.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stage/application.h"
#include "stage/input.h"
#include "stage/render/tests/test_scene.h"
#include "stage/tests/engine_fixture.h"
#include "stage/time.h"
#include "stage/ui/canvas.h"
#include "stage/ui/graphic_raycaster.h"
#include "stage/ui/image.h"

namespace game::testing {

using J = std::vector<std::string>;

class UITest : public stage::testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        stage::Screen::SetResolution(200, 100);
        stage::GraphicRaycaster::RegisterWithEventSystem();
        input = std::make_shared<stage::ScriptedInput>();
        stage::Input::SetBackend(input);
        canvas = stage::Scenode::CreateUI("canvas");
        canvas->AddComponent<stage::Canvas>();
        journal.clear();
    }
    void TearDown() override
    {
        stage::Input::SetBackend(nullptr);
        EngineTest::TearDown();
        stage::Screen::Reset();
    }
    // A UI object with an image (a raycast target) at x, y (bottom left) of size w x h.
    stage::Ref<stage::Scenode> Button(const char* name, float x, float y, float w, float h, stage::Transform* parent = nullptr)
    {
        stage::Ref<stage::Scenode> n = stage::testing::UIChild(name, parent != nullptr ? parent : canvas->transform(), x, y, w, h);
        n->AddComponent<stage::Image>();
        return n;
    }
    // Runs frames up to and including `frame`.
    void RunTo(int frame)
    {
        while (stage::Time::frameCount() < frame)
            Frames(1);
    }
    static stage::Touch Finger(int id, stage::Vector2 at, stage::TouchPhase phase)
    {
        stage::Touch t;
        t.fingerId = id;
        t.position = at;
        t.phase = phase;
        return t;
    }
    // A callback that notes `what`.
    std::function<void()> Note(std::string what)
    {
        return [this, what] { journal.push_back(what); };
    }
    // Mouse at `at` from `frame`, pressed at `frame + 1`.
    void PressAt(int frame, stage::Vector2 at)
    {
        input->MoveMouse(frame, at);
        input->PressMouseButton(frame + 1, 0);
    }

    std::shared_ptr<stage::ScriptedInput> input;
    stage::Ref<stage::Scenode> canvas;
    std::vector<std::string> journal;
};

} // namespace game::testing
