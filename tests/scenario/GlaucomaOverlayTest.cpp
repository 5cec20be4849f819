// The glaucoma overlay: built once under the main camera, then left alone.
#include <gtest/gtest.h>

#include "Scripts/GlaucomaOverlay.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/render/Sprite.h"
#include "engine/render/VisionEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/World.h"

using evacvr::GlaucomaOverlay;
using evacvr::test::World;

namespace {

// A rig with a tagged head camera and the overlay component on a separate node. Nothing is built
// until a test runs a frame, so fields and tags can still be changed after construction.
struct Overlay {
  World w;
  engine::Sprite picture;
  engine::Node* camera = nullptr;
  GlaucomaOverlay* overlay = nullptr;

  explicit Overlay(bool withPicture = true) {
    // Created before the camera, so an overlay that took the first node instead of looking for the
    // tag would be caught.
    w.node("Decoy").tag = "Untagged";
    engine::Node& rig = w.node("Rig");
    rig.setPosition({2.0f, 0.0f, -1.0f});
    camera = &w.node("Head", &rig);
    camera->tag = "MainCamera";
    camera->setLocalPosition({0.0f, 1.6f, 0.0f});
    // The rig's offset and the head's turn make local and world coordinates differ, so a canvas
    // placed in the wrong space would fail the position checks.
    camera->setLocalRotation(engine::math::fromEuler({20.0f, 45.0f, 0.0f}));
    overlay = &w.node("GlaucomaOverlay").addComponent<GlaucomaOverlay>();
    if (withPicture) overlay->glaucomaSprite = &picture;
  }
  // Null until the overlay has been built under the camera, which the tests use as the sign that
  // nothing was made.
  engine::Node* canvasNode() const { return camera->find("GlaucomaOverlayCanvas"); }
};

TEST(GlaucomaOverlay, BuildsTheCanvasAndImageInFrontOfTheCamera) {
  for (bool withPicture : {true, false}) {
    Overlay o(withPicture);
    o.w.frames(1);
    engine::Node* canvasNode = o.canvasNode();
    ASSERT_NE(canvasNode, nullptr);
    EXPECT_EQ(canvasNode->localPosition(), glm::vec3(0.0f, 0.0f, 0.1f));
    EXPECT_EQ(canvasNode->localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(canvasNode->localScale(), glm::vec3(0.002f));
    // The local offset of 0.1 along z must come out in the world as 0.1 along the camera's own
    // forward direction.
    const glm::vec3 ahead = o.camera->position() + o.camera->forward() * 0.1f;
    EXPECT_NEAR(glm::distance(canvasNode->position(), ahead), 0.0f, 1e-5f);

    auto* canvas = canvasNode->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas, o.overlay->canvas());
    EXPECT_EQ(canvas->mode(), engine::RenderMode::WorldSpace);
    EXPECT_EQ(canvas->sortingOrder, 999);
    EXPECT_NE(canvasNode->getComponent<engine::CanvasScaler>(), nullptr);
    // What the overlay switches on is the effect seen through each eye.
    auto* effect = canvasNode->getComponent<engine::VisionEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->disorder, "glaucoma");

    ASSERT_EQ(canvasNode->childCount(), 1u);
    engine::Node& imageNode = canvasNode->child(0);
    EXPECT_EQ(imageNode.name(), "GlaucomaImage");
    auto* image = imageNode.getComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image, o.overlay->image());
    EXPECT_EQ(image->sprite, withPicture ? &o.picture : nullptr);
    EXPECT_TRUE(image->preserveAspect);
    // Without a sprite the image is still created but fully transparent.
    EXPECT_EQ(image->color.a, withPicture ? 1.0f : 0.0f) << "an empty image would whiten the view";
    EXPECT_FALSE(image->raycastTarget) << "gaze rays pass through the overlay";
    auto* rect = imageNode.getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Anchors from 0 to 1 with zero offsets stretch the image over its whole parent, hence the
    // laid-out size equal to the canvas size below.
    EXPECT_EQ(rect->anchorMin, glm::vec3(0.0f));
    EXPECT_EQ(rect->anchorMax, glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(rect->offsetMin, glm::vec3(0.0f));
    EXPECT_EQ(rect->offsetMax, glm::vec3(0.0f));
    const auto laid = rect->rect();
    ASSERT_TRUE(laid.has_value());
    EXPECT_EQ(laid->size(), glm::vec2(canvas->size));
  }
}

TEST(GlaucomaOverlay, SceneValuesPlaceItAndItStaysAfterItsNodeIsSwitchedOff) {
  Overlay o;
  // Set before the first frame, because the overlay reads its placement when it builds.
  o.overlay->distance = 0.3f;
  o.overlay->canvasScale = {0.001f, 0.002f, 0.003f};
  o.w.frames(1);
  ASSERT_NE(o.canvasNode(), nullptr);
  EXPECT_EQ(o.canvasNode()->localPosition(), glm::vec3(0.0f, 0.0f, 0.3f));
  EXPECT_EQ(o.canvasNode()->localScale(), glm::vec3(0.001f, 0.002f, 0.003f));

  // Switching the overlay's node off and on must neither remove the canvas nor build a second one;
  // it hangs under the camera, not under this node.
  o.overlay->node().setActive(false);
  o.camera->setLocalRotation(engine::math::fromEuler({-10.0f, 200.0f, 0.0f}));
  o.w.frames(2);
  o.overlay->node().setActive(true);
  o.w.frames(1);
  EXPECT_EQ(o.camera->childCount(), 1u) << "built once";
  // The head has turned since the build, yet the local position is the same, so the canvas moves
  // along with the view.
  EXPECT_EQ(o.canvasNode()->localPosition(), glm::vec3(0.0f, 0.0f, 0.3f)) << "fixed in the view";
}

TEST(GlaucomaOverlay, NothingIsBuiltWhileInactiveOrWithoutACamera) {
  Overlay inactive;
  inactive.overlay->node().setActive(false);
  // Several frames, so that a build merely delayed by a frame or two would also be noticed.
  inactive.w.frames(3);
  EXPECT_EQ(inactive.canvasNode(), nullptr);

  Overlay noCamera;
  // Cleared before the first frame, so the search for the camera finds no match; the overlay then
  // logs a message and builds nothing.
  noCamera.camera->tag = "";
  noCamera.w.frames(1);
  EXPECT_EQ(noCamera.canvasNode(), nullptr);
  EXPECT_TRUE(noCamera.w.logged(
      "GlaucomaOverlay: the scene has no active node tagged MainCamera; no overlay"));
}

}  // namespace
