/*
 * Computes rectangles for small UI trees and compares them with values worked out by hand. A rect
 * follows from its parent's rect through anchors, offsets, pivot, position and scale, and a canvas
 * supplies the outermost one, either from the screen divided by its scale factor or from its own
 * size in world space. Further cases fit a picture by its aspect ratio, report unknown mode texts
 * and list canvases and graphics in drawing order. The expected numbers assume the default screen
 * of 1280 by 720 unless a case sets its own.
 */
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "tests/ui/UiTestSupport.h"

using namespace engine;
using evacvr::test::placeRect;
using evacvr::test::World;

namespace {

// ASSERT_TRUE returns from this helper alone, so an empty rect is never dereferenced but the
// calling test carries on. Callers may pass a plain UiRect too, which converts to the optional.
void expectRect(const std::optional<UiRect>& r, glm::vec2 min, glm::vec2 max) {
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->min.x, min.x, 1e-4f);
  EXPECT_NEAR(r->min.y, min.y, 1e-4f);
  EXPECT_NEAR(r->max.x, max.x, 1e-4f);
  EXPECT_NEAR(r->max.y, max.y, 1e-4f);
}

}  // namespace

TEST(UiLayout, FullAnchorsWithZeroOffsetsFillTheParent) {
  World w;
  Node& canvas = w.node("Canvas");
  canvas.addComponent<Canvas>();
  Node& panel = w.node("Panel", &canvas);
  // The anchors are fractions of the parent and the offsets are added to them. In x that gives
  // 0.25 * 1280 + 10 = 330 and 0.75 * 1280 - 10 = 950; in y, 0.5 * 720 = 360 up to 720.
  placeRect(panel, {0.25f, 0.5f}, {0.75f, 1.0f}, {10, 0}, {-10, 0});
  Node& fill = w.node("Fill", &panel);
  placeRect(fill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // A plain node counts as filling its parent, and so does what hangs below it.
  Node& plain = w.node("Plain", &panel);
  Node& below = w.node("Below", &plain);
  placeRect(below, {0, 0}, {1, 1}, {0, 0}, {0, 0});

  const Screen& screen = w.app.state<Screen>();
  expectRect(rectOf(canvas, screen), {0, 0}, {1280, 720});
  expectRect(rectOf(panel, screen), {330, 360}, {950, 720});
  expectRect(fill.getComponent<RectTransform>()->rect(), {330, 360}, {950, 720});
  expectRect(rectOf(plain, screen), {330, 360}, {950, 720});
  expectRect(rectOf(below, screen), {330, 360}, {950, 720});
  // With no canvas above it there is nothing to measure against, so the result is empty rather
  // than a zero rect.
  EXPECT_FALSE(rectOf(w.node("Loose"), screen).has_value());
}

TEST(UiLayout, OffsetsPositionAndScaleAboutThePivot) {
  struct Case {
    glm::vec2 pivot, scale, position, min, max;
  };
  // A 100x50 rect at (100,100)-(200,150) in a 1280x720 canvas.
  const Case cases[] = {
      {{0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 100}, {200, 150}},
      {{0.5f, 0.5f}, {1, 1}, {30, -20}, {130, 80}, {230, 130}},
      {{0.0f, 0.0f}, {2, 2}, {0, 0}, {100, 100}, {300, 200}},
      {{1.0f, 1.0f}, {2, 2}, {0, 0}, {0, 50}, {200, 150}},
      {{0.5f, 0.5f}, {0.5f, 2}, {0, 0}, {125, 75}, {175, 175}},
  };
  for (const Case& c : cases) {
    World w;
    Node& canvas = w.node("Canvas");
    canvas.addComponent<Canvas>();
    Node& box = w.node("Box", &canvas);
    auto& rt = placeRect(box, {0, 0}, {0, 0}, {100, 100}, {200, 150});
    // The pivot is the point that stays put under scaling. With pivot (1,1) and scale 2 the corner
    // (200,150) is fixed, so the minimum becomes 200 - 200 = 0 and 150 - 100 = 50. With a centred
    // pivot and scale (0.5,2), the half sizes 50 and 25 become 25 and 50 around (150,125).
    rt.pivot = {c.pivot, 0};
    box.setLocalScale({c.scale, 1});
    box.setLocalPosition({c.position, 0});
    SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.x << " scale " << c.scale.x);
    expectRect(rt.rect(), c.min, c.max);
  }
}

TEST(UiLayout, ParentScaleCarriesOverToChildren) {
  World w;
  Node& canvas = w.node("Canvas");
  canvas.addComponent<Canvas>();
  Node& panel = w.node("Panel", &canvas);
  // A pivot in the lower left corner keeps that corner at the origin when the panel is scaled, so
  // the child's coordinates simply double.
  placeRect(panel, {0, 0}, {0, 0}, {0, 0}, {200, 100}).pivot = {0, 0, 0};
  panel.setLocalScale({2, 2, 1});
  Node& child = w.node("Child", &panel);
  placeRect(child, {0.5f, 0}, {1, 1}, {10, 0}, {0, -10});
  // Child's own rect is (110,0)-(200,90) in the panel's units; the panel doubles it.
  expectRect(child.getComponent<RectTransform>()->rect(), {220, 0}, {400, 180});
}

TEST(UiLayout, CanvasScalerDividesPixelsIntoCanvasUnits) {
  struct Case {
    const char* mode;
    glm::vec2 reference;
    float match, constant;
    int width, height;
    float factor;
  };
  const Case cases[] = {
      {"ScaleWithScreenSize", {640, 360}, 0.0f, 1, 1280, 720, 2.0f},
      {"ScaleWithScreenSize", {1280, 360}, 0.0f, 1, 1280, 720, 1.0f},
      {"ScaleWithScreenSize", {1280, 360}, 1.0f, 1, 1280, 720, 2.0f},
      // Half way between factor 1 (width) and 4 (height) in log space is 2.
      {"ScaleWithScreenSize", {1280, 180}, 0.5f, 1, 1280, 720, 2.0f},
      {"ConstantPixelSize", {800, 600}, 0.0f, 1.5f, 1280, 720, 1.5f},
  };
  for (const Case& c : cases) {
    World w;
    // Replaces the shared screen size before the canvas is asked for anything, since the factor
    // and rect below are derived from it.
    w.app.state<Screen>() = {c.width, c.height};
    Node& n = w.node("Canvas");
    auto& canvas = n.addComponent<Canvas>();
    auto& scaler = n.addComponent<CanvasScaler>();
    scaler.uiScaleMode = c.mode;
    scaler.referenceResolution = {c.reference, 0};
    scaler.matchWidthOrHeight = c.match;
    scaler.scaleFactor = c.constant;
    SCOPED_TRACE(testing::Message() << c.mode << " ref " << c.reference.x << "x" << c.reference.y
                                    << " match " << c.match);
    const Screen& screen = w.app.state<Screen>();
    // A match of 0 uses the width ratio, 1280 / 640 = 2, and a match of 1 the height ratio, 720 /
    // 360 = 2. Mixing the ratios 1 and 4 linearly would give 2.5, so the half-way case tells the
    // two ways of blending apart. ConstantPixelSize uses its own factor and ignores the reference
    // size.
    EXPECT_NEAR(canvas.scaleFactor(screen), c.factor, 1e-4f);
    expectRect(canvas.rect(screen), {0, 0}, {c.width / c.factor, c.height / c.factor});
    // A canvas point maps back to the same pixel (y flipped).
    const glm::vec2 px = canvas.toScreen(screen, {100, 50});
    EXPECT_NEAR(px.x, 100 * c.factor, 1e-3f);
    EXPECT_NEAR(px.y, c.height - 50 * c.factor, 1e-3f);
    const glm::vec2 back = canvas.fromScreen(screen, px);
    EXPECT_NEAR(back.x, 100, 1e-3f);
    EXPECT_NEAR(back.y, 50, 1e-3f);
  }
}

TEST(UiLayout, WorldSpaceCanvasIsSizedInItsOwnUnitsAndPlacedByItsNode) {
  World w;
  Node& n = w.node("Overlay");
  auto& canvas = n.addComponent<Canvas>();
  canvas.setMode(RenderMode::WorldSpace);
  n.addComponent<CanvasScaler>();  // ignored in world space
  n.setLocalPosition({0, 1, 5});
  n.setLocalScale({0.01f, 0.01f, 0.01f});
  Node& img = w.node("Image", &n);
  placeRect(img, {0, 0}, {1, 1}, {0, 0}, {0, 0});

  const Screen& screen = w.app.state<Screen>();
  EXPECT_EQ(canvas.scaleFactor(screen), 1.0f);
  // The size is left at its default, which spans 100 units a side around the node, hence -50 to 50
  // and not a rect starting at zero.
  expectRect(rectOf(img, screen), {-50, -50}, {50, 50});
  // The node's scale and position apply to the canvas point: 50 * 0.01 = 0.5 in x, and 1 + 0.5 =
  // 1.5 in y.
  const glm::vec3 corner = canvas.toWorld({50, 50});
  EXPECT_NEAR(corner.x, 0.5f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.5f, 1e-5f);
  EXPECT_NEAR(corner.z, 5.0f, 1e-5f);
}

TEST(UiLayout, PreserveAspectFitsThePictureInsideTheRect) {
  // Texture and sprite are declared before World so that they outlive the image, which refers to
  // them by plain pointer.
  Texture tex;
  tex.width = 200;
  tex.height = 100;
  Sprite sprite;
  sprite.texture = &tex;
  World w;
  Node& n = w.node("Img");
  auto& img = n.addComponent<Image>();
  img.sprite = &sprite;
  const UiRect square{{0, 0}, {100, 100}};
  expectRect(img.drawRect(square), {0, 0}, {100, 100});
  img.preserveAspect = true;
  // The picture is twice as wide as it is high. In the square the width limits it, so it is 50
  // high and centred from 25 to 75; in the 400 by 100 rect the height limits it, so it is 200 wide
  // and centred from 100 to 300.
  expectRect(img.drawRect(square), {0, 25}, {100, 75});
  expectRect(img.drawRect({{0, 0}, {400, 100}}), {100, 0}, {300, 100});
}

TEST(UiLayout, UnknownModeTextsAreReported) {
  World w;
  w.useSceneBuilders({[](Scene& scene) {
    Node& n = scene.createNode("Hud");
    n.addComponent<Canvas>().renderMode = "Overlay";
    n.addComponent<Text>().alignment = "Centre";
  }});
  EXPECT_TRUE(w.logged(
      "Canvas \"Hud\": unknown renderMode \"Overlay\" (expected ScreenSpace or WorldSpace)"));
  EXPECT_TRUE(w.logged("Text \"Hud\": unknown alignment \"Centre\""));
  // An unknown text doesn't disable the canvas; it falls back to screen space.
  EXPECT_EQ(w.scene().find("Hud")->getComponent<Canvas>()->mode(), RenderMode::ScreenSpace);
}

TEST(UiLayout, DrawOrderMatchesHitOrder) {
  World w;
  Node& top = w.node("Top");
  top.addComponent<Canvas>().sortingOrder = 3;
  Node& base = w.node("Base");
  base.addComponent<Canvas>();
  Node& back = w.node("Back", &base);
  back.addComponent<Image>();
  w.node("Label", &back).addComponent<Text>();
  w.node("Off", &base).addComponent<Image>().node().setActive(false);
  Node& nested = w.node("Nested", &base);
  nested.addComponent<Canvas>().sortingOrder = 1;
  w.node("Inner", &nested).addComponent<Image>().raycastTarget = false;
  w.node("Front", &base).addComponent<Image>();

  std::vector<std::string> canvases;
  for (Canvas* c : canvasesInDrawOrder(w.scene(), RenderMode::ScreenSpace))
    canvases.push_back(c->node().name());
  // Sorting order decides, not creation order: Top was made first but its 3 puts it last. The
  // nested canvas is listed in its own right.
  EXPECT_EQ(canvases, (std::vector<std::string>{"Base", "Nested", "Top"}));

  std::vector<std::string> drawn;
  forEachGraphic(*base.getComponent<Canvas>(), w.app.state<Screen>(),
                 [&](Graphic& g, const UiRect&) { drawn.push_back(g.node().name()); });
  // A node comes before its children and earlier siblings before later ones. Off is inactive, and
  // Inner is left out because it belongs to the nested canvas.
  EXPECT_EQ(drawn, (std::vector<std::string>{"Back", "Label", "Front"}));
  forEachGraphic(*nested.getComponent<Canvas>(), w.app.state<Screen>(),
                 [&](Graphic& g, const UiRect&) { drawn.push_back(g.node().name()); });
  EXPECT_EQ(drawn.back(), "Inner");  // drawn although it takes no hits
}
