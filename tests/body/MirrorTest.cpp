// The mirror: camera, texture and surface connected once; a picture asked for every frame.
#include <gtest/gtest.h>

#include "MY MIRROR/MyMirror.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "tests/support/World.h"

using evacvr::MyMirror;
using evacvr::test::World;

namespace {

// Checks how MyMirror joins a camera, a render texture and the material of its own surface. The
// rig starts with a scale and a wallpaper texture that differ from what the mirror sets, so a
// changed surface can be told from an untouched one. The tests fill in the mirror's fields after
// adding it and then run frames, so the connection has to wait for the first frame. Leaving out
// one part at a time shows which steps depend on it.
const glm::vec3 kAuthoredScale{2, 3, 1};
// The negative x flips the surface left to right. The checks compare with ==, so these digits must
// equal the component's own exactly.
const glm::vec3 kMirrorScale{-1.135914f, 1.676156f, 1.676156f};

struct MirrorRig {
  World w;
  engine::RenderTexture texture{128, 128};
  engine::Texture wallpaper;
  engine::Material material;
  engine::Node& cameraNode = w.node("MirrorCamera");
  engine::Camera& camera = cameraNode.addComponent<engine::Camera>();
  engine::Node& surface = w.node("Mirror");
  MyMirror* mirror = nullptr;

  explicit MirrorRig(bool withRenderer = true) {
    material.mainTexture = &wallpaper;
    surface.setLocalScale(kAuthoredScale);
    // Without a renderer the mirror has no material to write to, which one test needs.
    if (withRenderer) surface.addComponent<engine::MeshRenderer>().material = &material;
    mirror = &surface.addComponent<MyMirror>();
  }
};

TEST(MyMirror, ConnectsCameraTextureAndSurfaceAndAsksForAPictureEveryFrame) {
  MirrorRig r;
  r.mirror->mirrorCamera = &r.camera;
  r.mirror->mirrorTexture = &r.texture;
  for (int frame = 0; frame < 4; ++frame) {
    r.w.frames(1);
    // Consuming a request also clears it, so true in every round means that the mirror asked again
    // in that frame.
    EXPECT_TRUE(r.camera.consumeRenderRequest()) << "frame " << frame;
  }
  EXPECT_EQ(r.camera.targetTexture, &r.texture);
  EXPECT_EQ(r.surface.localScale(), kMirrorScale);
  EXPECT_EQ(r.material.mainTexture, &r.texture);
  EXPECT_TRUE(r.w.logTexts().empty());

  // The requests were the mirror's: without it the camera is not asked.
  r.mirror->setEnabled(false);
  r.w.frames(1);
  EXPECT_FALSE(r.camera.consumeRenderRequest());
}

// The camera alone is enough for the requests, but scale and material change only when there is a
// texture to show.
TEST(MyMirror, WithoutItsTextureKeepsTheAuthoredSurfaceButStillRendersTheCamera) {
  MirrorRig r;
  r.mirror->mirrorCamera = &r.camera;
  for (int frame = 0; frame < 3; ++frame) {
    r.w.frames(1);
    EXPECT_TRUE(r.camera.consumeRenderRequest()) << "frame " << frame;
  }
  EXPECT_EQ(r.camera.targetTexture, nullptr);
  EXPECT_EQ(r.surface.localScale(), kAuthoredScale);
  EXPECT_EQ(r.material.mainTexture, &r.wallpaper);
}

// The camera is the first condition: a texture on its own changes neither scale nor material.
TEST(MyMirror, WithoutItsCameraLeavesEverythingAsAuthored) {
  MirrorRig r;
  r.mirror->mirrorTexture = &r.texture;
  r.w.frames(2);
  EXPECT_EQ(r.surface.localScale(), kAuthoredScale);
  EXPECT_EQ(r.material.mainTexture, &r.wallpaper);
  EXPECT_FALSE(r.camera.consumeRenderRequest());
}

TEST(MyMirror, ASurfaceWithoutARendererIsReportedAndTheCameraStillFeedsTheTexture) {
  MirrorRig r{false};
  r.mirror->mirrorCamera = &r.camera;
  r.mirror->mirrorTexture = &r.texture;
  r.w.frames(2);
  EXPECT_TRUE(r.w.logged("MyMirror on Mirror has no renderer material to show the mirror texture"));
  // One entry after two frames: the problem is reported once, not in every frame.
  EXPECT_EQ(r.w.logTexts().size(), 1u);
  EXPECT_EQ(r.camera.targetTexture, &r.texture);
  EXPECT_EQ(r.surface.localScale(), kMirrorScale);
  EXPECT_TRUE(r.camera.consumeRenderRequest());
}

}  // namespace
