/*
 * Pins down the type and field names under which UI components can be filled in by text, and then
 * uses that route to build a working scene. The first test compares kind, array flag and reference
 * type for a selection of fields. The second creates components by name, sets a reference and an
 * action list through their field descriptions, and checks that the toggle, its group and the
 * action work together just as if set from code.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Ui.h"
#include "tests/support/World.h"

using namespace engine;
using evacvr::test::World;

// The scene loader binds these names and kinds; a slip here breaks every scene file.
TEST(UiRegistry, TypesCarryTheirSceneFields) {
  Registry r;
  registerUiTypes(r);
  struct Case {
    const char* type;
    const char* field;
    FieldKind kind;
    bool array;
    const char* refType;
  };
  // The reference type is empty except for asset and component references. onClick and
  // onValueChanged are string arrays here, the lists of action entries, although in C++ those
  // names are signals and the lists are set through onClickActions and onValueChangedActions.
  const Case cases[] = {
      {"RectTransform", "anchorMin", FieldKind::Vec3, false, ""},
      {"RectTransform", "pivot", FieldKind::Vec3, false, ""},
      {"Canvas", "renderMode", FieldKind::String, false, ""},
      {"Canvas", "sortingOrder", FieldKind::Int, false, ""},
      {"CanvasScaler", "referenceResolution", FieldKind::Vec3, false, ""},
      {"Image", "color", FieldKind::Color, false, ""},
      {"Image", "sprite", FieldKind::AssetRef, false, "Sprite"},
      {"Image", "preserveAspect", FieldKind::Bool, false, ""},
      {"Text", "text", FieldKind::String, false, ""},
      {"Text", "fontSize", FieldKind::Int, false, ""},
      {"Text", "alignment", FieldKind::String, false, ""},
      {"InputField", "textComponent", FieldKind::ComponentRef, false, "Text"},
      {"Toggle", "isOn", FieldKind::Bool, false, ""},
      {"Toggle", "group", FieldKind::ComponentRef, false, "ToggleGroup"},
      {"Toggle", "onValueChanged", FieldKind::String, true, ""},
      {"ToggleGroup", "allowSwitchOff", FieldKind::Bool, false, ""},
      {"Button", "onClick", FieldKind::String, true, ""},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = r.find(c.type);
    // Stops the test before a missing type is dereferenced; the same goes for the field below.
    ASSERT_NE(t, nullptr) << c.type;
    const FieldInfo* f = t->field(c.field);
    ASSERT_NE(f, nullptr) << c.type << "." << c.field;
    EXPECT_EQ(f->kind, c.kind) << c.type << "." << c.field;
    EXPECT_EQ(f->isArray, c.array) << c.type << "." << c.field;
    EXPECT_EQ(f->refTypeName, c.refType) << c.type << "." << c.field;
  }
}

TEST(UiRegistry, LoadedReferencesAndActionsWork) {
  World w;
  registerUiTypes(w.app.registry);
  w.useSceneBuilders({[](Scene& s) {
    Registry& r = s.app().registry;
    Component& group = s.createNode("Group").attach(r.find("ToggleGroup")->create());
    Node& tn = s.createNode("Toggle");
    Component& toggle = tn.attach(r.find("Toggle")->create());
    const FieldInfo* ref = r.find("Toggle")->field("group");
    // Inside the lambda a failed ASSERT returns from the builder only, not from the test.
    ASSERT_TRUE(ref->assignComponent(toggle, &group));
    EXPECT_FALSE(ref->assignComponent(toggle, &toggle));  // not a group
    // Assigns the group again, so the rest doesn't depend on what the refused assignment left
    // behind.
    ASSERT_TRUE(ref->assignComponent(toggle, &group));
    // The cast must match the field's kind and array flag exactly: a string array is a vector of
    // strings. The compiler can't check this.
    auto* actions = static_cast<std::vector<std::string>*>(
        r.find("Toggle")->field("onValueChanged")->address(toggle));
    *actions = {"deactivate Panel"};
    // The entry holds just a path, so the node may be created after the entry is written.
    s.createNode("Panel");
  }});
  auto* toggle = w.scene().find("Toggle")->getComponent<Toggle>();
  toggle->setIsOn(true);
  EXPECT_FALSE(w.scene().find("Panel")->activeSelf());
  // The group knows the toggle although setGroup() was never called; the reference set by the
  // builder was enough.
  EXPECT_EQ(w.scene().find("Group")->getComponent<ToggleGroup>()->activeToggles(),
            std::vector<Toggle*>{toggle});
  EXPECT_EQ(toggle->typeName(), "Toggle");
}
