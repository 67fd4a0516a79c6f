// Object templates: the text form, and instantiation through the component factory.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "stage/object_template.h"
#include "stage/ui_rect.h"

using namespace stage;
using stage::testing::EngineTest;

namespace {

// A component authored in templates: two fields, and what it saw when it woke.
class TemplateLabel : public GameBehaviour {
    STAGE_COMPONENT(TemplateLabel, GameBehaviour)
public:
    std::string text;
    int size = 0;
    // The starting value tells a component that never woke from one that woke with an empty text.
    std::string textAtAwake = "<not awake>";

    void Awake() override { textAtAwake = text; }
    // Takes the two fields by name and returns false for an unknown name or a bad value, which
    // makes the instantiation fail with an error naming the field. The `enabled` field used in the
    // templates below is not handled here, so it has to be dealt with before or outside this
    // override.
    bool SetTemplateField(const std::string& field, const std::string& value) override
    {
        if (field == "text") {
            text = value;
            return true;
        }
        if (field == "size") {
            // std::stoi throws both for text that is not a number, such as "big", and for a number
            // outside int. Either becomes a plain refusal, and `size` keeps its old value because
            // the assignment never happens.
            try {
                size = std::stoi(value);
            } catch (...) {
                return false;
            }
            return true;
        }
        return false;
    }
    // The cast is unchecked, so the source must be a TemplateLabel. `textAtAwake` is left out on
    // purpose of the record: it tells what this instance saw, not what the source saw.
    void CopyFrom(const Component& source) override
    {
        GameBehaviour::CopyFrom(source);
        const auto& s = static_cast<const TemplateLabel&>(source);
        text = s.text;
        size = s.size;
    }
};

// A component whose field names another object of the tree.
class TemplateLink : public GameBehaviour {
    STAGE_COMPONENT(TemplateLink, GameBehaviour)
public:
    Ref<Scenode> target;
    bool SetTemplateField(const std::string& field, const std::string& value) override
    {
        if (field != "target")
            return false;
        // The path is looked up from the component's own node at the moment the field is set, so
        // the objects it names must exist by then. A path that leads nowhere gives an empty Ref,
        // and the field is refused.
        target = scenode()->Find(value);
        return static_cast<bool>(target);
    }
};

// Covers the statements of the text form in one tree: a comment line, quoted values with spaces,
// escaped quotes and non-ASCII text, a bare number, nested objects, and an object with its own
// active state, layer and tag. Several tests depend on the order of the children and fields here.
const char* VIEW = R"(template 1
# the loading view
object LoadingView
  component UIRect
    field sizeDelta "300 200"
    field anchoredPosition "5 6"
  end
  object text
    component Transform
      field localPosition "1 2 3"
      field localScale "2 2 2"
    end
    component TemplateLabel
      field text "加载中 \"50%\""
      field size 14
    end
  end
  object hidden
    active false
    layer 5
    tag Spinner
    component TemplateLabel
      field enabled false
    end
  end
end
)";

// Uses EXPECT_TRUE because ASSERT_TRUE contains a plain return and cannot be used in a function
// that returns a value. After a failure the result is null, so callers that go on to use it can
// assert on it first.
Ref<ObjectTemplate> ParseOk(const char* text)
{
    std::string error;
    Ref<ObjectTemplate> t = ObjectTemplate::Parse(text, error);
    EXPECT_TRUE(t) << error;
    return t;
}

} // namespace

class TemplateTest : public EngineTest {};

TEST_F(TemplateTest, TextFormRoundTrips)
{
    Ref<ObjectTemplate> t = ParseOk(VIEW);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "LoadingView");
    ASSERT_EQ(t->root.children.size(), 2u);
    const TemplateNode& text = t->root.children[0];
    ASSERT_EQ(text.components.size(), 2u);
    // Components and fields keep their written order: index 1 is the TemplateLabel after the
    // Transform, and its first field is `text`. The escapes are already resolved in the stored
    // value.
    EXPECT_EQ(text.components[1].fields[0].second, "加载中 \"50%\"");
    EXPECT_FALSE(t->root.children[1].active);
    EXPECT_EQ(t->root.children[1].layer, 5);
    EXPECT_EQ(t->root.children[1].tag, "Spinner");

    // The written text is compared with a second writing and not with VIEW, whose comment line and
    // layout need not survive. Writing, parsing and writing again must give the same text.
    const std::string written = t->ToText();
    Ref<ObjectTemplate> again = ParseOk(written.c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToText(), written);
}

TEST_F(TemplateTest, MalformedTextNamesTheLine)
{
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "line 1"},
        {"template 2\nobject A\nend\n", "version 2"},
        {"template 1\n", "no object"},
        {"template 1\nobject A\n", "still open"},
        {"template 1\nobject A\nend\nobject B\nend\n", "line 4"},
        {"template 1\nobject A\n  field x 1\nend\n", "line 3: a field must be inside a component"},
        {"template 1\nobject A\n  component X\n    object B\n", "line 4"},
        {"template 1\nobject A\n  component X\n  component Y\n", "line 4: components do not nest"},
        {"template 1\nobject \"A\nend\n", "line 2: unterminated"},
        {"template 1\nobject A\n  layer 99\nend\n", "line 3"},
        {"template 1\nobject A\n  wobble\nend\n", "line 3: unknown statement"},
        {"template 1\nend\n", "line 2"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ObjectTemplate::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
    // None of the 300 objects is closed, so a check made only at the end of the text would report
    // an open object. Expecting the depth message shows that the limit is applied while reading.
    std::string deep = "template 1\n";
    for (int i = 0; i < 300; ++i)
        deep += "object n\n";
    std::string error;
    EXPECT_FALSE(ObjectTemplate::Parse(deep, error));
    EXPECT_NE(error.find("deeper than 256"), std::string::npos) << error;
}

TEST_F(TemplateTest, InstantiatesTheTreeWithFieldsSetBeforeAwake)
{
    Ref<ObjectTemplate> t = ParseOk(VIEW);
    Ref<Scenode> canvas = Scenode::CreateUI("Canvas");
    std::string error;
    Ref<Scenode> view = t->Instantiate(canvas->transform(), false, &error);
    ASSERT_TRUE(view) << error;
    EXPECT_EQ(view->name(), "LoadingView");
    EXPECT_EQ(view->parent(), canvas.Get());
    EXPECT_TRUE(view->activeInHierarchy());
    // The template's UIRect component has to be the node's transform itself, not a second
    // component next to it, so the cast of the transform must succeed.
    auto* rect = Cast<UIRect>(view->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->sizeDelta(), (Vector2{300, 200}));
    EXPECT_EQ(rect->anchoredPosition(), (Vector2{5, 6}));

    Ref<Scenode> text = view->Find("text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(text->transform()->localScale(), (Vector3{2, 2, 2}));
    Ref<TemplateLabel> label = text->GetComponent<TemplateLabel>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "加载中 \"50%\"");
    EXPECT_EQ(label->size, 14);
    // If the fields were set after waking, `textAtAwake` would hold the empty default text
    // instead.
    EXPECT_EQ(label->textAtAwake, label->text); // woke with its fields in place

    Ref<Scenode> hidden = view->Find("hidden");
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->layer(), 5);
    EXPECT_TRUE(hidden->CompareTag("Spinner"));
    Ref<TemplateLabel> off = hidden->GetComponent<TemplateLabel>();
    ASSERT_TRUE(off);
    EXPECT_FALSE(off->enabled());
    EXPECT_EQ(off->textAtAwake, "<not awake>"); // inactive objects do not wake

    // A second copy is independent of the first.
    Ref<Scenode> copy = t->Instantiate(canvas->transform(), false, &error);
    ASSERT_TRUE(copy) << error;
    // Changing one copy must not reach the other: `label` belongs to the first copy and keeps its
    // text. Both copies then count as children of the canvas.
    copy->Find("text")->GetComponent<TemplateLabel>()->text = "changed";
    EXPECT_EQ(label->text, "加载中 \"50%\"");
    EXPECT_EQ(canvas->transform()->childCount(), 2u);
}

TEST_F(TemplateTest, FieldsCanNameObjectsDefinedLaterInTheTree)
{
    // The link sits on Box, ahead of the panel in the text, yet its field resolves during
    // instantiation. This works only if the whole tree is built before fields are set.
    Ref<ObjectTemplate> t = ParseOk("template 1\nobject Box\n  component TemplateLink\n    field target panel/button\n  end\n"
                                    "  object panel\n    object button\n    end\n  end\nend\n");
    std::string error;
    Ref<Scenode> box = t->Instantiate(nullptr, false, &error);
    ASSERT_TRUE(box) << error;
    Ref<TemplateLink> link = box->GetComponent<TemplateLink>();
    ASSERT_TRUE(link && link->target);
    EXPECT_EQ(link->target, box->Find("panel/button"));

    // Parsing accepts the unknown path, since paths are resolved only against real objects; the
    // refusal comes from Instantiate.
    Ref<ObjectTemplate> broken = ParseOk("template 1\nobject Box\n  component TemplateLink\n    field target nowhere\n  end\nend\n");
    EXPECT_FALSE(broken->Instantiate(nullptr, false, &error));
    EXPECT_NE(error.find("field \"target\" cannot take \"nowhere\""), std::string::npos) << error;
}

TEST_F(TemplateTest, WorldPositionStaysKeepsTheTemplatePlacementInTheWorld)
{
    Ref<ObjectTemplate> t = ParseOk("template 1\nobject P\n  component Transform\n    field localPosition \"1 2 3\"\n  end\nend\n");
    Ref<Scenode> parent = Scenode::Create("Parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    std::string error;
    // With true, the template's (1, 2, 3) is taken as the world position although the parent
    // stands at x = 10, so the local x becomes -9. With false it is a local position, and the
    // world x is 10 + 1 = 11.
    Ref<Scenode> kept = t->Instantiate(parent->transform(), true, &error);
    ASSERT_TRUE(kept) << error;
    EXPECT_EQ(kept->transform()->position(), (Vector3{1, 2, 3}));
    Ref<Scenode> local = t->Instantiate(parent->transform(), false, &error);
    ASSERT_TRUE(local) << error;
    EXPECT_EQ(local->transform()->position(), (Vector3{11, 2, 3}));
    Ref<Scenode> root = t->Instantiate(nullptr, false, &error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->parent(), nullptr);
}

TEST_F(TemplateTest, AFailedInstantiationLeavesNothingInTheScene)
{
    // Counted before the loop so that leftovers of a failed case show up as extra root objects.
    const std::size_t before = Scenode::RootObjects().size();
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"template 1\nobject A\n  object B\n    component NoSuchComponent\n    end\n  end\nend\n",
         "object \"A/B\": unknown component type \"NoSuchComponent\""},
        {"template 1\nobject A\n  component TemplateLabel\n    field colour red\n  end\nend\n", "field \"colour\""},
        {"template 1\nobject A\n  component TemplateLabel\n    field size big\n  end\nend\n", "cannot take \"big\""},
        {"template 1\nobject A\n  component Transform\n    field localPosition \"1 2\"\n  end\nend\n", "localPosition"},
        {"template 1\nobject A\n  component TemplateLabel\n    field enabled maybe\n  end\nend\n", "enabled"},
        {"template 1\nobject A\n  component Scenode\n  end\nend\n", "unknown component type \"Scenode\""},
    };
    for (const Case& c : cases) {
        // These texts are well formed, so parsing must succeed; component types and field values
        // are judged only when the tree is built.
        Ref<ObjectTemplate> t = ParseOk(c.text);
        ASSERT_TRUE(t);
        std::string error;
        EXPECT_FALSE(t->Instantiate(nullptr, false, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        Frames(1); // let any end-of-frame destruction run
        EXPECT_EQ(Scenode::RootObjects().size(), before) << c.text;
    }
}
