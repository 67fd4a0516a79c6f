// Object templates wire the controls: references by path (resolved after the whole tree has its
// components where a child's component is needed), values by text; a value a control cannot take
// fails the instantiation with the object, component and field named.
#include <gtest/gtest.h>

#include <string>

#include "stage/object_template.h"
#include "stage/tests/engine_fixture.h"
#include "stage/ui/canvas.h"
#include "stage/ui/controls.h"
#include "stage/ui/input_field.h"
#include "stage/ui/text.h"

namespace stage {
namespace {

// Runs template text through both stages, parsing and instantiation, so that a test sees one
// result: an object tree, or null with the reason in error.
class ControlTemplateFieldsTest : public testing::EngineTest {
protected:
    Ref<Scenode> Build(const std::string& text, std::string& error)
    {
        Ref<ObjectTemplate> t = ObjectTemplate::Parse(text, error);
        if (!t)
            return nullptr;
        return t->Instantiate(nullptr, false, &error);
    }
};

// A template that must instantiate without error. Reference paths start at the object that holds
// the component: viewport/content on view means view/viewport/content from panel. The second test
// edits lines of this text by exact match, so changing one of those field lines needs the same
// change in that test's table.
const char* const GOOD = R"(template 1
object panel
  component UIRect
  end
  component Canvas
    field sortingOrder 250
    field overrideSorting true
  end
  object level
    component UIRect
    end
    component Slider
      field fillRect fill
      field handleRect handle
      field direction BottomToTop
      field minValue 1
      field maxValue 10
      field wholeNumbers true
      field value 7
    end
    object fill
      component UIRect
      end
    end
    object handle
      component UIRect
      end
    end
  end
  object view
    component UIRect
    end
    component ScrollRect
      field content viewport/content
      field viewport viewport
      field horizontal false
      field inertia false
      field movementType Clamped
    end
    object viewport
      component UIRect
      end
      object content
        component UIRect
        end
      end
    end
  end
  object field
    component UIRect
    end
    component InputField
      field textComponent text
      field contentType Password
      field characterLimit 8
    end
    object text
      component UIRect
      end
      component Text
      end
    end
  end
end
)";

TEST_F(ControlTemplateFieldsTest, ReferencesAndValuesReachTheControls)
{
    std::string error;
    Ref<Scenode> panel = Build(GOOD, error);
    // Stops the test on failure, since the lines below dereference panel.
    ASSERT_TRUE(panel) << error;
    Ref<Canvas> canvas = panel->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder, 250);
    EXPECT_TRUE(canvas->overrideSorting);

    Ref<Slider> slider = panel->Find("level")->GetComponent<Slider>();
    // Pointers are compared, so the slider must hold the very component in this tree, not an equal
    // one.
    EXPECT_EQ(slider->fillRect.Get(), panel->Find("level/fill")->GetComponent<UIRect>().Get());
    EXPECT_EQ(slider->handleRect.Get(), panel->Find("level/handle")->GetComponent<UIRect>().Get());
    EXPECT_EQ(slider->direction(), Slider::Direction::BottomToTop);
    // 7 is a whole number between minValue 1 and maxValue 10, so neither the limits nor rounding
    // should alter it.
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_TRUE(slider->wholeNumbers());

    Ref<ScrollRect> scroll = panel->Find("view")->GetComponent<ScrollRect>();
    EXPECT_EQ(scroll->content.Get(), panel->Find("view/viewport/content")->GetComponent<UIRect>().Get());
    EXPECT_EQ(scroll->viewport.Get(), panel->Find("view/viewport")->GetComponent<UIRect>().Get());
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_FALSE(scroll->inertia);
    EXPECT_EQ(scroll->movementType, ScrollRect::MovementType::Clamped);

    // The child's text exists only after the field was set: resolved when the field wakes.
    Ref<InputField> input = panel->Find("field")->GetComponent<InputField>();
    EXPECT_EQ(input->textComponent.Get(), panel->Find("field/text")->GetComponent<Text>().Get());
    EXPECT_EQ(input->contentType(), InputField::ContentType::Password);
    EXPECT_EQ(input->characterLimit(), 8);
}

TEST_F(ControlTemplateFieldsTest, ValuesAControlCannotTakeFailTheInstantiation)
{
    // Each row swaps one good line for a bad one: a word for a number, a path with no object, an
    // unknown enum name, nan, yes for a boolean, or a negative limit.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"field sortingOrder 250", "field sortingOrder high"},
        {"field fillRect fill", "field fillRect nowhere"},
        {"field direction BottomToTop", "field direction Up"},
        {"field minValue 1", "field minValue nan"},
        {"field wholeNumbers true", "field wholeNumbers yes"},
        {"field content viewport/content", "field content viewport/missing"},
        {"field movementType Clamped", "field movementType Sticky"},
        {"field textComponent text", "field textComponent missing"},
        {"field contentType Password", "field contentType Secret"},
        {"field characterLimit 8", "field characterLimit -3"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each row keeps one bad field per template, so a failure cannot come
        // from an earlier row's edit.
        std::string text = GOOD;
        const auto at = text.find(c.from);
        // Catches a row that no longer matches the template; replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        // Cuts the length of the old text, so the new one may be longer or shorter: for
        // characterLimit, 22 characters give way to 23.
        text.replace(at, std::string(c.from).size(), c.to);
        std::string error;
        EXPECT_FALSE(Build(text, error)) << c.to;
        // Looks just for the word field, so the rest of the message may be reworded without
        // breaking the test.
        EXPECT_NE(error.find("field"), std::string::npos) << c.to << ": " << error;
    }
}

} // namespace
} // namespace stage
