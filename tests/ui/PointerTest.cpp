/*
 * Follows the pointer from finding the graphic under a point, or along a ray, to the component
 * that gets the event. moveTo and press set up input that the next frame resolves into hover,
 * click and focus, whereas typed text and submit reach the focused field at once. The tests
 * therefore run a frame after each press before they look at results. Later cases check that hover
 * and focus let go of nodes that are destroyed or belong to a scene that has been replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiRaycast.h"
#include "tests/ui/UiTestSupport.h"

using namespace engine;
using evacvr::test::pixelImage;
using evacvr::test::placeRect;
using evacvr::test::screenCanvas;
using evacvr::test::World;

namespace {

std::string hitName(const std::optional<UiHit>& hit) {
  return hit ? hit->node->name() : std::string("<none>");
}

// A Selectable that records what the pointer sent it.
class Probe : public Selectable {
 public:
  std::vector<std::string> events;
  // Enter and exit are passed on to Selectable as well, so the log adds to the base handling
  // instead of replacing it.
  void pointerEnter() override {
    Selectable::pointerEnter();
    events.push_back("enter");
  }
  void pointerExit() override {
    Selectable::pointerExit();
    events.push_back("exit");
  }
  // The click isn't passed on; it is recorded and nothing more.
  void pointerClick() override { events.push_back("click"); }
};

}  // namespace

TEST(UiHitTest, TopmostCanvasAndLaterSiblingsWin) {
  World w;
  Canvas& low = screenCanvas(w, "Low", 5);
  pixelImage(w, low.node(), "LowBack", 0, 0, 400, 400);
  Canvas& high = screenCanvas(w, "High", 10);
  pixelImage(w, high.node(), "HighBack", 100, 100, 300, 300);
  pixelImage(w, high.node(), "HighFront", 150, 150, 250, 250);
  Canvas& later = screenCanvas(w, "LaterLow", 5);
  pixelImage(w, later.node(), "LaterLowBack", 350, 350, 500, 500);
  Node& parentImg = pixelImage(w, low.node(), "Parent", 600, 0, 700, 100).node();
  pixelImage(w, parentImg, "ChildOfParent", 600, 0, 700, 100);
  // Children are laid out in their parent; this one is put back into canvas pixels.
  placeRect(*parentImg.find("ChildOfParent"), {0, 0}, {1, 1}, {0, 0}, {0, 0});

  struct Case {
    glm::vec2 point;
    const char* expected;
  };
  // Points use the same pixel coordinates as the rectangles above. (120,120) lies in both LowBack
  // and HighBack, and order 10 beats 5. (375,375) lies in LowBack and LaterLowBack, whose canvases
  // share order 5, so the later canvas wins. At (650,50) parent and child cover the same area and
  // the child is on top.
  const Case cases[] = {
      {{50, 50}, "LowBack"},        {{120, 120}, "HighBack"},     {{200, 200}, "HighFront"},
      {{375, 375}, "LaterLowBack"}, {{450, 450}, "LaterLowBack"}, {{650, 50}, "ChildOfParent"},
      {{900, 600}, "<none>"},       {{100, 100}, "HighBack"},  // edges count
  };
  for (const Case& c : cases)
    EXPECT_EQ(hitName(hitTest(w.scene(), c.point)), c.expected)
        << "at " << c.point.x << "," << c.point.y;
}

TEST(UiHitTest, InactiveAndNonTargetGraphicsAreSkipped) {
  World w;
  Canvas& canvas = screenCanvas(w, "Canvas");
  pixelImage(w, canvas.node(), "Back", 0, 0, 200, 200);
  // This image and the next two come after Back and cover it completely, so each would win the hit
  // if its own switch (node, raycast target or component) were ignored.
  pixelImage(w, canvas.node(), "Hidden", 0, 0, 200, 200).node().setActive(false);
  pixelImage(w, canvas.node(), "Decoration", 0, 0, 200, 200).raycastTarget = false;
  pixelImage(w, canvas.node(), "Disabled", 0, 0, 200, 200).setEnabled(false);
  EXPECT_EQ(hitName(hitTest(w.scene(), {100, 100})), "Back");

  // Order 50 would place this canvas above the first one, so "Back" can win only if the inactive
  // canvas is passed over.
  Canvas& off = screenCanvas(w, "Off", 50);
  pixelImage(w, off.node(), "OnInactiveCanvas", 0, 0, 200, 200);
  off.node().setActive(false);
  Canvas& world = screenCanvas(w, "World", 60);
  world.setMode(RenderMode::WorldSpace);
  EXPECT_EQ(hitName(hitTest(w.scene(), {100, 100})), "Back");
}

TEST(UiHitTest, WorldSpaceRayHitsTheCanvasPlane) {
  World w;
  // A 2 x 1 scene-unit panel, 4 units ahead, facing the viewer.
  Node& panel = w.node("Panel");
  auto& canvas = panel.addComponent<Canvas>();
  canvas.setMode(RenderMode::WorldSpace);
  canvas.size = {200, 100, 0};
  panel.setLocalPosition({0, 1.5f, 4});
  panel.setLocalScale({0.01f, 0.01f, 0.01f});
  Node& button = w.node("Button", &panel);
  // Covers the right half of the panel: canvas x from 0 to 100, which at scale 0.01 is 0 to 1 in
  // the scene. A ray that passes x = 0 on the left finds no graphic there.
  placeRect(button, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
  button.addComponent<Image>();
  Node& behind = w.node("Behind");
  auto& far = behind.addComponent<Canvas>();
  far.setMode(RenderMode::WorldSpace);
  behind.setLocalPosition({0, 1.5f, 8});
  // Has no rect of its own and so fills the far canvas, which is unscaled and big enough to catch
  // the rays that miss the button.
  w.node("Wall", &behind).addComponent<Image>();

  const glm::vec3 eye{0, 1.5f, 0};
  struct Case {
    glm::vec3 dir;
    float maxDistance;
    const char* expected;
  };
  const Case cases[] = {
      {{0.5f, 0, 4}, 10, "Button"},    // right half of the panel
      {{-0.5f, 0, 4}, 10, "Wall"},     // left half has no graphic: the far canvas
      {{0.5f, 0, 4}, 3.9f, "<none>"},  // too short
      {{0.5f, 0, -4}, 10, "<none>"},   // behind the viewer
      {{0, 1, 0}, 10, "<none>"},       // parallel
  };
  // The directions aren't unit vectors, yet the limit counts scene units: the panel is met at the
  // length of (0.5, 0, 4), about 4.03, so 3.9 falls short. Taken as a multiple of the direction,
  // the limit would have let that ray hit at 1.
  for (const Case& c : cases)
    EXPECT_EQ(hitName(raycastUi(w.scene(), eye, c.dir, c.maxDistance)), c.expected)
        << c.dir.x << "," << c.dir.y << "," << c.dir.z << " max " << c.maxDistance;

  auto hit = raycastUi(w.scene(), eye, {0.5f, 0, 4}, 10);
  ASSERT_TRUE(hit);
  // The ray meets the panel 0.5 to the right of its centre, and 0.5 / 0.01 = 50 canvas units.
  EXPECT_NEAR(hit->canvasPoint.x, 50, 1e-3f);
  EXPECT_NEAR(hit->worldPoint.z, 4, 1e-4f);
  EXPECT_NEAR(hit->distance, glm::length(glm::vec3(0.5f, 0, 4)), 1e-4f);
  // A higher sorting order draws, and hits, over the nearer canvas.
  far.sortingOrder = 999;
  EXPECT_EQ(hitName(raycastUi(w.scene(), eye, {0.5f, 0, 4}, 10)), "Wall");
}

TEST(UiPointer, PressClicksWhatIsUnderThePointerInTheNextFrame) {
  World w;
  installUi(w.app);
  installUi(w.app);  // idempotent: one hook, one click per press
  Canvas& canvas = screenCanvas(w, "Canvas");
  Node& start = pixelImage(w, canvas.node(), "Start", 100, 100, 300, 200).node();
  auto& button = start.addComponent<Button>();
  // The caption has no rect of its own, so it fills the button and is drawn over its image. The
  // hit therefore lands on the caption, and the click has to find its way up to the button.
  Node& caption = w.node("Caption", &start);
  caption.addComponent<Text>().text = "Start";
  int clicks = 0;
  Connection c = button.onClick.connect([&] { ++clicks; });

  auto& pointer = w.app.state<UiPointer>();
  const auto centre = screenPointOf(start);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 200, 1e-3f);
  EXPECT_NEAR(centre->y, 150, 1e-3f);
  pointer.moveTo(*centre);
  pointer.press();
  // The press is only noted here; it takes effect in the frame that follows.
  EXPECT_EQ(clicks, 0);
  w.frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(pointer.touchBegan());
  EXPECT_EQ(pointer.hovered(), &start);  // the caption's hit goes to its button
  EXPECT_EQ(hitName(pointer.lastHit()), "Caption");
  // One press is worth one click: later frames without a new press add none, and touchBegan()
  // holds only for the frame that handled it.
  w.frames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(pointer.touchBegan());

  // A button that isn't interactable ignores the press although the pointer is still over it.
  button.interactable = false;
  pointer.press();
  w.frames(1);
  EXPECT_EQ(clicks, 1);
  pointer.moveTo({1000, 600});
  pointer.press();
  w.frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pointer.hovered(), nullptr);
}

TEST(UiPointer, EnterAndExitFollowThePointer) {
  World w;
  installUi(w.app);
  Canvas& canvas = screenCanvas(w, "Canvas");
  Node& a = pixelImage(w, canvas.node(), "A", 0, 0, 100, 100).node();
  Node& b = pixelImage(w, canvas.node(), "B", 200, 0, 300, 100).node();
  auto& pa = a.addComponent<Probe>();
  auto& pb = b.addComponent<Probe>();
  auto& pointer = w.app.state<UiPointer>();

  pointer.moveTo({50, 50});
  // Resting on A for two frames must give one "enter", not one per frame.
  w.frames(2);
  pointer.moveTo({250, 50});
  w.frames(1);
  pointer.press();
  w.frames(1);
  // Taking the pointer away counts as leaving, so B gets its "exit" although the position hasn't
  // changed.
  pointer.present = false;
  w.frames(1);
  EXPECT_EQ(pa.events, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_EQ(pb.events, (std::vector<std::string>{"enter", "click", "exit"}));
  EXPECT_FALSE(pb.hovered());
}

TEST(UiPointer, TapsFlipTogglesUnderTheirGroup) {
  World w;
  installUi(w.app);
  Canvas& canvas = screenCanvas(w, "Canvas");
  auto& group = w.node("Group", &canvas.node()).addComponent<ToggleGroup>();
  Node& yes = pixelImage(w, canvas.node(), "Yes", 0, 0, 100, 100).node();
  Node& no = pixelImage(w, canvas.node(), "No", 200, 0, 300, 100).node();
  auto& ty = yes.addComponent<Toggle>();
  auto& tn = no.addComponent<Toggle>();
  ty.setGroup(&group);
  tn.setGroup(&group);
  auto& pointer = w.app.state<UiPointer>();
  // Includes the frame that handles the press, so the toggles can be checked straight after a tap.
  // The node must be on a screen-space canvas, or there is no point to dereference.
  auto tap = [&](Node& n) {
    pointer.moveTo(*screenPointOf(n));
    pointer.press();
    w.frames(1);
  };
  tap(yes);
  EXPECT_TRUE(ty.isOn);
  tap(no);
  EXPECT_FALSE(ty.isOn);
  EXPECT_TRUE(tn.isOn);
  tap(no);  // the group keeps its one choice
  EXPECT_TRUE(tn.isOn);
}

TEST(UiPointer, KeyboardGoesToTheFocusedField) {
  World w;
  installUi(w.app);
  Canvas& canvas = screenCanvas(w, "Canvas");
  // The return type is spelled out because a lambda would otherwise deduce a value and hand back a
  // copy of the field instead of the one in the scene.
  auto makeField = [&](const char* name, float x0) -> InputField& {
    Node& n = pixelImage(w, canvas.node(), name, x0, 0, x0 + 100, 50).node();
    auto& field = n.addComponent<InputField>();
    auto& label = w.node("Text", &n).addComponent<Text>();
    field.textComponent = &label;
    return field;
  };
  InputField& id = makeField("ID", 0);
  InputField& code = makeField("Code", 200);
  std::vector<std::string> ended;
  Connection c1 = id.onEndEdit.connect([&](const std::string& t) { ended.push_back("ID " + t); });
  Connection c2 =
      code.onEndEdit.connect([&](const std::string& t) { ended.push_back("Code " + t); });
  auto& pointer = w.app.state<UiPointer>();
  auto tap = [&](glm::vec2 p) {
    pointer.moveTo(p);
    pointer.press();
    w.frames(1);
  };

  pointer.typeText("lost");  // nothing focused
  tap(*screenPointOf(id.node()));
  EXPECT_TRUE(id.isFocused());
  pointer.typeText("P7");
  tap(*screenPointOf(*code.node().find("Text")));  // the label's hit focuses its field
  EXPECT_FALSE(id.isFocused());
  EXPECT_TRUE(code.isFocused());
  pointer.typeText("x");
  // Ends the edit without waiting for a frame, so the "y" typed next finds no focused field and is
  // dropped.
  pointer.submit();
  EXPECT_FALSE(code.isFocused());
  pointer.typeText("y");
  EXPECT_EQ(id.text, "P7");
  EXPECT_EQ(code.text, "x");
  EXPECT_EQ(id.textComponent->text, "P7");
  // Moving the focus to Code ended the edit of ID, so its event comes before the one raised by
  // submit().
  EXPECT_EQ(ended, (std::vector<std::string>{"ID P7", "Code x"}));

  tap(*screenPointOf(id.node()));
  tap({1000, 600});  // a press on nothing ends the edit
  EXPECT_EQ(pointer.focused(), nullptr);
  EXPECT_EQ(ended.back(), "ID P7");
  // A field that goes away stops taking keys.
  tap(*screenPointOf(id.node()));
  // After this frame id refers to a destroyed component and must not be used again. The typed "z"
  // makes sure that the pointer has let go of it too.
  id.node().destroy();
  w.frames(1);
  EXPECT_EQ(pointer.focused(), nullptr);
  pointer.typeText("z");
}

TEST(UiPointer, ScreenPointOfIsNulloptOutsideScreenSpace) {
  World w;
  Node& loose = w.node("Loose");
  EXPECT_FALSE(screenPointOf(loose));
  Node& worldCanvas = w.node("Panel");
  // Being under a canvas isn't enough: a world-space one has no fixed place on the screen without
  // a viewer.
  worldCanvas.addComponent<Canvas>().setMode(RenderMode::WorldSpace);
  EXPECT_FALSE(screenPointOf(w.node("Item", &worldCanvas)));
}

TEST(UiPointer, ASceneChangeClearsHoverAndFocus) {
  World w;
  installUi(w.app);
  auto build = [](Scene& s) {
    Node& c = s.createNode("Canvas");
    c.addComponent<Canvas>();
    Node& f = s.createNode("Field", &c);
    placeRect(f, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    f.addComponent<Image>();
    f.addComponent<InputField>();
  };
  // The same builder serves scenes 0 and 1, and its field fills the canvas, so the resting pointer
  // is over a field in both.
  w.useSceneBuilders({build, build});
  auto& pointer = w.app.state<UiPointer>();
  pointer.moveTo({10, 10});
  pointer.press();
  w.frames(1);
  // Both must be set before the change; otherwise the null checks afterwards would pass without
  // showing anything.
  ASSERT_NE(pointer.focused(), nullptr);
  ASSERT_NE(pointer.hovered(), nullptr);
  w.app.scenes().requestLoad(1);
  // The frame that switches scenes leaves both cleared. Hover returns one frame later, since the
  // pointer hasn't moved, while focus would need a new press.
  w.frames(1);
  EXPECT_EQ(pointer.focused(), nullptr);
  EXPECT_EQ(pointer.hovered(), nullptr);
  pointer.typeText("safe");
  w.frames(1);
  EXPECT_NE(pointer.hovered(), nullptr);  // the new scene's field
}
