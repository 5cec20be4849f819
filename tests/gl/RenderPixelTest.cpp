// Draws small scenes offscreen and checks what lands on the pixels. A machine without any OpenGL
// context fails these tests: the renderer is what they are about.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Scripts/Buttons.h"
#include "Scripts/CountTime.h"
#include "app/window/Screenshot.h"
#include "engine/Engine.h"
#include "engine/gl/CanvasUi.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/ViewerOverlay.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vr/GazePointer.h"
#include "engine/vr/Vr.h"
#include "engine/vr/VrRuntime.h"
#include "tests/support/World.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  glm::vec3 at(int x, int y) const {  // y from the top
    const auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
  float luma(int x, int y) const { return glm::dot(at(x, y), glm::vec3(0.299f, 0.587f, 0.114f)); }
  // Pixels in a box brighter than `threshold`.
  int brightIn(int x0, int y0, int x1, int y1, float threshold) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += luma(x, y) > threshold ? 1 : 0;
    return n;
  }
};

constexpr int kW = 320, kH = 180;

// A camera at the origin looking along +z at a cube turned 45 degrees, so that its left and right
// faces show; a directional light shines from the left.
struct Fixture {
  evacvr::test::World world;
  engine::Material grey, red;
  engine::Node* camera = nullptr;
  engine::Node* cube = nullptr;
  engine::Light* sun = nullptr;
  engine::Node* overlay = nullptr;
  engine::Text* label = nullptr;  // world-space, above the cube; empty at first
  engine::Image* fade = nullptr;  // full-view black image, transparent at first

  Fixture() {
    engine::installEngine(world.app);
    engine::installRender(world.app);
    engine::installVr(world.app);
    world.app.state<engine::RenderSettings>().ambientColor = {0.1f, 0.1f, 0.1f};
    grey.color = {0.8f, 0.8f, 0.8f, 1};
    red.color = {1, 0, 0, 1};
    red.shading = engine::Shading::Unlit;

    camera = &world.node("Head");
    camera->tag = "MainCamera";
    auto& cam = camera->addComponent<engine::Camera>();
    cam.clearColor = {0.05f, 0.05f, 0.05f, 1};

    cube = &world.node("Cube");
    cube->setPosition({0, 0, 3});
    cube->setRotation(engine::math::fromEuler({0, 45, 0}));
    cube->addComponent<engine::MeshRenderer>().material = &grey;

    auto& lightNode = world.node("Sun");
    lightNode.setRotation(engine::math::lookRotation({1, 0, 0}));
    sun = &lightNode.addComponent<engine::Light>();
    sun->lightType = "Directional";

    engine::gl::installCanvasUi(world.app);
    // A world-space label 0.9 m above the cube (1 canvas unit = 1 cm).
    auto& board = world.node("Board");
    board.setPosition({0, 0.9f, 3});
    board.setLocalScale(glm::vec3(0.01f));
    auto& boardCanvas = board.addComponent<engine::Canvas>();
    boardCanvas.setMode(engine::RenderMode::WorldSpace);
    boardCanvas.size = {200, 40, 0};
    auto& labelNode = world.node("Label", &board);
    fill(labelNode);
    label = &labelNode.addComponent<engine::Text>();
    label->fontSize = 30;
    label->color = {1, 1, 1, 1};
    label->setAlign(engine::TextAlignment::MiddleCenter);
    // A full-view image on a screen-space canvas, the way a scene fades out.
    auto& hud = world.node("Hud");
    hud.addComponent<engine::Canvas>();
    auto& fadeNode = world.node("Fade", &hud);
    fill(fadeNode);
    fade = &fadeNode.addComponent<engine::Image>();
    fade->color = {0, 0, 0, 0};
  }

  static void fill(engine::Node& n) {
    auto& rt = n.addComponent<engine::RectTransform>();
    rt.setAnchors({0, 0}, {1, 1});
    rt.setOffsets({0, 0}, {0, 0});
  }

  void addOverlay() {
    overlay = &world.node("Overlay", camera);
    overlay->setLocalPosition({0, 0, 0.5f});
    overlay->setLocalScale({0.1f, 0.1f, 1});
    auto& r = overlay->addComponent<engine::MeshRenderer>();
    r.mesh = "Quad";
    r.material = &red;
  }

  Picture render(int w = kW, int h = kH) {
    Picture p;
    p.width = w;
    p.height = h;
    std::string error;
    const bool ok = evacvr::renderToPixels(world.app, w, h, p.rgba, error);
    EXPECT_TRUE(ok) << error;
    if (!ok) p.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    return p;
  }
};

// Points on the cube's two visible faces, a little left and right of the centre.
constexpr int kLeftFaceX = kW / 2 - 18, kRightFaceX = kW / 2 + 18, kFaceY = kH / 2;

TEST(RenderPixels, CubeIsLitOnTheSideTheLightFallsOn) {
  Fixture f;
  const Picture p = f.render();
  const float lit = p.luma(kLeftFaceX, kFaceY), shaded = p.luma(kRightFaceX, kFaceY);
  EXPECT_GT(lit, 0.4f);
  // The shaded face gets the ambient light only: 0.8 * 0.1.
  EXPECT_NEAR(shaded, 0.08f, 0.03f);
  // Background keeps the camera's clear colour.
  EXPECT_NEAR(p.luma(5, 5), 0.05f, 0.02f);
}

TEST(RenderPixels, LightIntensityAndRangeChangeThePicture) {
  Fixture f;
  f.sun->intensity = 0.5f;
  const float dim = f.render().luma(kLeftFaceX, kFaceY);
  f.sun->intensity = 1.0f;
  const float bright = f.render().luma(kLeftFaceX, kFaceY);
  EXPECT_GT(bright, dim + 0.15f);

  // A point light lights the near face only within its range.
  f.sun->setEnabled(false);
  auto& lamp = f.world.node("Lamp");
  lamp.setPosition({-2, 0, 1});
  auto& point = lamp.addComponent<engine::Light>();
  point.intensity = 2;
  point.range = 10;
  const float inRange = f.render().luma(kLeftFaceX, kFaceY);
  point.range = 0.5f;
  const float outOfRange = f.render().luma(kLeftFaceX, kFaceY);
  EXPECT_GT(inRange, 0.3f);
  EXPECT_NEAR(outOfRange, 0.08f, 0.03f);
}

TEST(RenderPixels, ManyPointLightsAllContributeUpToTheDrawLimit) {
  Fixture f;
  f.sun->setEnabled(false);
  float previous = f.render().luma(kLeftFaceX, kFaceY);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) {
      auto& n = f.world.node("Lamp");
      n.setPosition({-1.5f - 0.1f * i, 0.2f * (i % 3), 1.5f});
      auto& l = n.addComponent<engine::Light>();
      l.intensity = 0.04f;
      l.range = 8;
    }
    const float now = f.render().luma(kLeftFaceX, kFaceY);
    EXPECT_GT(now, previous + 0.01f) << "after " << (round + 1) * 5 << " lights";
    previous = now;
  }
  EXPECT_FALSE(f.world.logged("more than 16 lights reach one draw; the farthest are left out"));
}

// The shader takes each type in its own run of the arrays: with a directional, a point and a spot
// light in one draw each still adds its own light, and a spot turned away adds none.
TEST(RenderPixels, EachTypeOfLightInOneDrawAddsItsOwnLight) {
  Fixture f;
  f.sun->intensity = 0.15f;
  auto& lampNode = f.world.node("Lamp");
  lampNode.setPosition({-2, 0, 1});
  auto& lamp = lampNode.addComponent<engine::Light>();
  lamp.intensity = 0.3f;
  lamp.range = 10;
  auto& spotNode = f.world.node("Spot");
  spotNode.setPosition({-2, 0.5f, 2});
  spotNode.setRotation(engine::math::lookRotation(glm::normalize(glm::vec3(2, -0.5f, 1))));
  auto& spot = spotNode.addComponent<engine::Light>();
  spot.lightType = "Spot";
  spot.spotAngle = 60;
  spot.intensity = 0.3f;
  spot.range = 10;
  engine::Light* all[] = {f.sun, &lamp, &spot};
  auto only = [&](engine::Light* on) {
    for (engine::Light* l : all)
      l->setEnabled(on == nullptr || l == on);
    return f.render().luma(kLeftFaceX, kFaceY);
  };
  const float sum = only(nullptr);
  for (engine::Light* l : all)
    l->setEnabled(false);
  const float ambient = f.render().luma(kLeftFaceX, kFaceY);
  float added = 0;
  for (engine::Light* l : all) {
    const float alone = only(l);
    EXPECT_GT(alone, ambient + 0.05f) << l->lightType;
    added += alone - ambient;
  }
  EXPECT_LT(sum, 0.95f);  // not clipped, so the lights add up
  EXPECT_NEAR(sum, ambient + added, 3.0f / 255);

  spotNode.setRotation(engine::math::lookRotation({-1, 0, 0}));
  EXPECT_NEAR(only(&spot), ambient, 1.5f / 255);
}

// Lights out of reach cost nothing and are skipped; past the limit of one draw the nearest stay.
TEST(RenderPixels, BeyondTheLightLimitTheNearestLightsStay) {
  Fixture f;
  f.sun->setEnabled(false);
  for (int i = 0; i < 45; ++i) {
    auto& far = f.world.node("FarLamp");
    far.setPosition({-100.0f - i, 0, 0});
    far.addComponent<engine::Light>().range = 5;
  }
  const float dark = f.render().luma(kLeftFaceX, kFaceY);
  EXPECT_FALSE(f.world.logged("more than 16 lights reach one draw; the farthest are left out"));
  for (int i = 0; i < 20; ++i) {
    auto& dim = f.world.node("DimLamp");  // in reach, but farther than the bright one
    dim.setPosition({-6.0f - 0.1f * i, 0, 1});
    auto& l = dim.addComponent<engine::Light>();
    l.intensity = 0.001f;
    l.range = 20;
  }
  auto& lamp = f.world.node("Lamp");  // last in scene order
  lamp.setPosition({-2, 0, 1});
  lamp.addComponent<engine::Light>().intensity = 2;
  EXPECT_GT(f.render().luma(kLeftFaceX, kFaceY), dark + 0.25f);
  EXPECT_TRUE(f.world.logged("more than 16 lights reach one draw; the farthest are left out"));
}

// A material's colour, emission and lighting travel with each instance: cubes of three lit
// materials in one cell are drawn as one, each in its own look.
TEST(RenderPixels, MaterialsSharingOneDrawKeepTheirOwnLook) {
  Fixture f;
  f.cube->setPosition({0, 0, -50});                                  // behind the camera
  f.sun->node().setRotation(engine::math::lookRotation({0, 0, 1}));  // onto the faces seen
  f.camera->setPosition({1.2f, 1, 0});
  engine::Material green, blue;
  green.color = {0, 0.5f, 0, 1};
  green.emission = 0.5f;
  blue.color = {0, 0, 0.8f, 1};
  std::vector<engine::MeshRenderer*> cubes;
  for (float x : {0.5f, 1.2f, 1.9f}) {
    auto& n = f.world.node("Box");
    n.setPosition({x, 1, 3});
    n.setLocalScale(glm::vec3(0.5f));
    cubes.push_back(&n.addComponent<engine::MeshRenderer>());
    cubes.back()->material = &f.grey;
  }
  f.render();
  const int oneMaterial = f.world.app.state<engine::RenderStats>().drawCalls;
  cubes[1]->material = &green;
  cubes[2]->material = &blue;
  const Picture p = f.render();
  EXPECT_EQ(f.world.app.state<engine::RenderStats>().drawCalls, oneMaterial);
  // Ambient 0.1 and the sun's 1.0 fall on each front face; emission adds its share unlit.
  const struct {
    int x;
    glm::vec3 rgb;
  } expected[] = {{kW / 2 - 40, glm::vec3(0.88f)},
                  {kW / 2, {0, 0.5f * 1.1f + 0.5f * 0.5f, 0}},
                  {kW / 2 + 40, {0, 0, 0.88f}}};
  for (const auto& e : expected)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(p.at(e.x, kH / 2)[c], e.rgb[c], 2.0f / 255)
          << "at x " << e.x << ", channel " << c;
}

// Software GL takes the draws in parts, waiting on earlier ones: every draw of a frame of many
// still lands.
TEST(RenderPixels, EveryDrawOfAFrameOfManyLands) {
  Fixture f;
  f.cube->setPosition({0, 0, -50});
  engine::Material white;
  white.color = {1, 1, 1, 1};
  white.shading = engine::Shading::Unlit;
  // 10 x 10 boxes 2 m wide, each in its own cell (a draw each), 60 m ahead.
  constexpr float kDepth = 60, kStep = 4.5f;
  for (int i = 0; i < 100; ++i) {
    auto& n = f.world.node("Box");
    n.setPosition({(i % 10 - 4.5f) * kStep, (i / 10 - 4.5f) * kStep, kDepth});
    n.setLocalScale(glm::vec3(2));
    n.addComponent<engine::MeshRenderer>().material = &white;
  }
  const Picture p = f.render();
  EXPECT_GE(f.world.app.state<engine::RenderStats>().drawCalls, 100);
  const float half = kDepth * std::tan(glm::radians(30.0f));  // half the view's height there
  int missing = 0;
  for (int i = 0; i < 100; ++i) {
    const float x = (i % 10 - 4.5f) * kStep, y = (i / 10 - 4.5f) * kStep;
    const int px = static_cast<int>(kW / 2 + x / (half * kW / kH) * kW / 2);
    const int py = static_cast<int>(kH / 2 - y / half * kH / 2);
    missing += p.luma(px, py) > 0.9f ? 0 : 1;
  }
  EXPECT_EQ(missing, 0);
}

TEST(RenderPixels, WorldTextLeavesGlyphPixels) {
  Fixture f;
  // The label sits above the cube, in the upper part of the picture.
  const int x0 = kW / 2 - 60, x1 = kW / 2 + 60, y0 = 10, y1 = kH / 2 - 35;
  const int before = f.render().brightIn(x0, y0, x1, y1, 0.5f);
  f.label->text = "Έξοδος Exit";
  const Picture p = f.render();
  const int after = p.brightIn(x0, y0, x1, y1, 0.5f);
  EXPECT_EQ(before, 0);
  EXPECT_GT(after, 80);
  // Glyphs, not a filled box: most of the label's area stays background.
  EXPECT_LT(after, (x1 - x0) * (y1 - y0) / 3);
}

// A backdrop shows behind text only while there is text: the clear colour stays until then.
TEST(RenderPixels, TextBackdropFillsTheRectOnlyWhileThereIsText) {
  Fixture f;
  f.label->backdrop = {0.2f, 0.4f, 0.9f, 1};
  const int x = kW / 2 - 45, y = kH / 2 - 47;  // inside the label's rect, left of the glyphs
  EXPECT_NEAR(f.render().luma(x, y), 0.05f, 0.02f);
  f.label->text = "Exit";
  const Picture p = f.render();
  EXPECT_GT(p.luma(x, y), 0.3f);
  EXPECT_GT(p.brightIn(kW / 2 - 30, 10, kW / 2 + 30, kH / 2 - 35, 0.7f), 20);  // glyphs on top
}

TEST(RenderPixels, HalfTransparentFullViewImageHalvesTheBrightness) {
  Fixture f;
  const Picture clear = f.render();
  f.fade->color.a = 0.5f;
  const Picture faded = f.render();
  for (auto [x, y] : {std::pair{kLeftFaceX, kFaceY}, std::pair{5, 5}}) {
    const glm::vec3 a = clear.at(x, y), b = faded.at(x, y);
    EXPECT_NEAR(b.r, a.r * 0.5f, 2.5f / 255) << x << "," << y;
    EXPECT_NEAR(b.g, a.g * 0.5f, 2.5f / 255) << x << "," << y;
  }
  f.fade->color.a = 1.0f;
  EXPECT_LT(f.render().luma(kLeftFaceX, kFaceY), 1.0f / 255);
}

TEST(RenderPixels, CameraAttachedOverlayCoversTheViewCentre) {
  Fixture f;
  f.addOverlay();
  f.camera->setRotation(engine::math::fromEuler({0, 90, 0}));  // looking away from the cube
  const Picture p = f.render();
  EXPECT_EQ(p.at(kW / 2, kH / 2), glm::vec3(1, 0, 0));
  EXPECT_NEAR(p.luma(5, 5), 0.05f, 0.02f);

  // Standing with the face nearly against a wall: the overlay stays in front of it.
  auto& wall = f.world.node("Wall");
  wall.setPosition({0.2f, 0, 0});
  wall.setLocalScale({0.05f, 4, 4});
  wall.addComponent<engine::MeshRenderer>().material = &f.grey;
  const Picture close = f.render();
  EXPECT_EQ(close.at(kW / 2, kH / 2), glm::vec3(1, 0, 0));
  EXPECT_GT(close.luma(5, 5), 0.07f) << "the wall fills the rest of the view";
}

TEST(RenderPixels, UnknownMeshOrLightTypeIsReportedOnceAndNotDrawn) {
  Fixture f;
  f.cube->getComponent<engine::MeshRenderer>()->mesh = "Capsule";
  f.sun->lightType = "Area";
  const Picture first = f.render();
  f.render();
  EXPECT_NEAR(first.luma(kW / 2 - 18, kH / 2), 0.05f, 0.02f) << "only the background shows";
  int reports = 0;
  for (const std::string& t : f.world.logTexts())
    reports += t == "MeshRenderer on Cube: unknown mesh \"Capsule\"" ||
                       t == "Light on Sun: unknown lightType \"Area\""
                   ? 1
                   : 0;
  EXPECT_EQ(reports, 2);
}

// Pictures and the window are drawn into targets without depth; a flat view then goes through
// a target of the renderer's own. A red card in front of the cube is drawn first (nearer), so
// only the depth test keeps the cube, drawn after it, from covering it. Off centre, so that a
// picture copied upside down or mirrored shows.
TEST(RenderPixels, FlatViewInATargetWithoutDepthIsTheViewDrawnWithDepth) {
  Fixture f;
  auto& card = f.world.node("Card");
  card.setPosition({0.05f, 0.08f, 1.5f});
  card.setLocalScale({0.2f, 0.2f, 1});
  auto& r = card.addComponent<engine::MeshRenderer>();
  r.mesh = "Quad";
  r.material = &f.red;
  const Picture shot = f.render();  // made current the context the renderers below share
  EXPECT_EQ(shot.at(kW / 2 + 6, kH / 2 - 9), glm::vec3(1, 0, 0));
  EXPECT_GT(shot.luma(kLeftFaceX, kFaceY), 0.4f);  // the cube beside it

  std::string error;
  engine::gl::Renderer renderer(f.world.app);
  ASSERT_TRUE(renderer.init(error)) << error;
  auto drawn = [&](int samples, bool depth) {
    engine::gl::OffscreenTarget target;
    EXPECT_TRUE(target.create(kW, kH, error, samples, depth)) << error;
    renderer.render(&f.world.scene(), kW, kH, target.framebuffer(), {});
    std::vector<std::uint8_t> rgba = target.read();
    target.release();
    for (std::size_t i = 3; i < rgba.size(); i += 4)
      rgba[i] = 255;
    return rgba;
  };
  const std::vector<std::uint8_t> withDepth = drawn(1, true);
  EXPECT_EQ(drawn(1, false), withDepth);  // copied in whole
  // A multisampled target takes the picture as a quad: within a level of it.
  const std::vector<std::uint8_t> quad = drawn(4, false);
  ASSERT_EQ(quad.size(), withDepth.size());
  int most = 0;
  for (std::size_t i = 0; i < quad.size(); ++i)
    most = std::max(most, std::abs(quad[i] - withDepth[i]));
  EXPECT_LE(most, 1);
  renderer.release();
}

// Once the GPU holds a picture read from a file, its pixels are freed; a renderer of a context
// made anew decodes them again from the kept file and draws the same picture.
TEST(RenderPixels, APictureFreedOnceUploadedIsDrawnTheSameByANewRenderer) {
  Fixture f;
  engine::Texture sign;
  std::string error;
  ASSERT_TRUE(sign.loadFileLater(EVACVR_SOURCE_DIR "/content/pictures/sign_exit_left.png", error))
      << error;
  engine::Material shown;
  shown.shading = engine::Shading::Unlit;
  auto& card = f.world.node("Card");
  card.setPosition({0, 0, 1});
  card.setLocalScale({0.8f, 0.3f, 1});
  auto& r = card.addComponent<engine::MeshRenderer>();
  r.mesh = "Quad";
  r.material = &shown;
  f.render();  // made current the context the renderers below share
  auto drawn = [&] {
    engine::gl::Renderer renderer(f.world.app);
    EXPECT_TRUE(renderer.init(error)) << error;
    engine::gl::OffscreenTarget target;
    EXPECT_TRUE(target.create(kW, kH, error, 1, true)) << error;
    renderer.render(&f.world.scene(), kW, kH, target.framebuffer(), {});
    std::vector<std::uint8_t> rgba = target.read();
    target.release();
    renderer.release();
    return rgba;
  };
  const std::vector<std::uint8_t> plain = drawn();
  shown.mainTexture = &sign;
  const std::vector<std::uint8_t> first = drawn();
  EXPECT_TRUE(sign.pixels.empty());
  const std::vector<std::uint8_t> again = drawn();
  EXPECT_TRUE(sign.pixels.empty());
  ASSERT_EQ(first.size(), plain.size());
  std::size_t differ = 0;
  for (std::size_t i = 0; i < first.size(); ++i)
    differ += first[i] != plain[i] ? 1 : 0;
  EXPECT_GT(differ, first.size() / 20) << "the picture shows on the card";
  EXPECT_EQ(again, first);
}

TEST(RenderPixels, StereoFrameHasTwoEyeViewsWithAReticleAtEachCentre) {
  Fixture f;
  f.addOverlay();
  f.overlay->setLocalPosition({0, -0.03f, 0.5f});  // below the reticle, still near the centre
  engine::VrRuntime& vr = *engine::vrRuntime(f.world.app);
  vr.initializeLoader();
  vr.startSubsystems();
  ASSERT_TRUE(vr.isRunning());
  const Picture p = f.render(640, 360);
  for (int eye = 0; eye < 2; ++eye) {
    const int cx = 160 + 320 * eye, cy = 180;
    EXPECT_GT(p.luma(cx, cy), 0.9f) << "reticle, eye " << eye;
    // The camera-attached overlay shows in both eyes just below the reticle.
    const glm::vec3 below = p.at(cx, cy + 14);
    EXPECT_GT(below.r, 0.9f) << "eye " << eye;
    EXPECT_LT(below.g, 0.1f) << "eye " << eye;
    // The lens distortion leaves the eye's corners black.
    EXPECT_LT(p.luma(320 * eye + 2, 2), 0.01f) << "eye " << eye;
  }
  // Each eye sees the cube from its own side: the two pictures differ, though only a little.
  int differing = 0;
  for (int y = 100; y < 260; ++y)
    for (int x = 40; x < 280; ++x)
      differing += std::abs(p.luma(x, y) - p.luma(x + 320, y)) > 0.1f ? 1 : 0;
  EXPECT_GT(differing, 10);
}

// Share of the ring's rim, sampled clockwise from twelve o'clock around the left eye's centre,
// that is drawn white; -1 when the centre itself is white (a dot, not a ring).
float ringFilled(const Picture& p) {
  if (p.luma(160, 180) > 0.9f) return -1;
  const float r = engine::gl::reticleSize(360, 1) * 0.5f * (1 + engine::gl::kRingInner) * 0.5f;
  int white = 0;
  constexpr int kSamples = 72;
  for (int i = 0; i < kSamples; ++i) {
    const float a = (i + 0.5f) / kSamples * 2 * 3.14159265f;
    const int x = static_cast<int>(std::lround(160 + r * std::sin(a)));
    const int y = static_cast<int>(std::lround(180 - r * std::cos(a)));
    white += p.luma(x, y) > 0.9f ? 1 : 0;
  }
  return static_cast<float>(white) / kSamples;
}

TEST(RenderPixels, ReticleOpensOnlyOverWhatCanBeActivatedAndFillsOverTheDwell) {
  Fixture f;
  f.camera->addComponent<engine::GazePointer>();
  f.cube->addComponent<engine::BoxCollider>();
  engine::VrRuntime& vr = *engine::vrRuntime(f.world.app);
  vr.initializeLoader();
  vr.startSubsystems();
  f.world.frames(2);
  EXPECT_EQ(ringFilled(f.render(640, 360)), -1) << "a plain wall leaves a dot";

  auto& timer = f.cube->addComponent<evacvr::CountTime>();
  f.world.frames(2);
  EXPECT_EQ(ringFilled(f.render(640, 360)), -1) << "a gaze timer activates nothing";
  timer.setEnabled(false);

  // Look away and back so that the new target hears the gaze arrive.
  auto& answer = f.cube->addComponent<evacvr::Buttons>();
  answer.gazeTime = 2;
  f.camera->setRotation(engine::math::fromEuler({0, 180, 0}));
  f.world.frames(1);
  f.camera->setRotation(engine::math::fromEuler({0, 0, 0}));
  f.world.frames(1);
  const float start = ringFilled(f.render(640, 360));
  EXPECT_GE(start, 0) << "a ring over a control";
  EXPECT_LT(start, 0.05f);

  f.world.runFor(1.0);
  EXPECT_NEAR(ringFilled(f.render(640, 360)), 0.5f, 0.06f) << "half the dwell, half the ring";

  f.camera->setRotation(engine::math::fromEuler({0, 180, 0}));
  f.world.frames(1);
  EXPECT_EQ(ringFilled(f.render(640, 360)), -1);
  f.camera->setRotation(engine::math::fromEuler({0, 0, 0}));
  f.world.frames(1);
  EXPECT_LT(ringFilled(f.render(640, 360)), 0.05f) << "looking back starts the fill again";
}

TEST(RenderPixels, MirrorCameraDrawsIntoItsTextureOnlyWhenAsked) {
  Fixture f;
  f.camera->setRotation(engine::math::fromEuler({0, 180, 0}));  // away from the cube
  // Behind the viewer: a screen showing what a second camera sees of the cube.
  engine::RenderTexture picture(64, 64);
  engine::Material screen;
  screen.shading = engine::Shading::Unlit;
  screen.mainTexture = &picture;
  auto& quad = f.world.node("Screen");
  quad.setPosition({0, 0, -2});
  quad.setLocalScale({2, 2, 1});
  auto& r = quad.addComponent<engine::MeshRenderer>();
  r.mesh = "Quad";
  r.material = &screen;
  auto& eye = f.world.node("MirrorEye");
  eye.setPosition({0, 0, 1.5f});
  auto& mirror = eye.addComponent<engine::Camera>();
  mirror.targetTexture = &picture;
  mirror.fieldOfView = 20;  // the cube fills the picture
  f.red.shading = engine::Shading::Unlit;
  f.cube->getComponent<engine::MeshRenderer>()->material = &f.red;

  auto centre = [&] { return f.render().at(kW / 2, kH / 2); };
  ASSERT_EQ(engine::Camera::main(f.world.scene()), f.camera->getComponent<engine::Camera>());
  mirror.render();
  EXPECT_EQ(centre(), glm::vec3(1, 0, 0));
  // Without a new request the picture keeps what it showed.
  f.red.color = {0, 0, 1, 1};
  EXPECT_EQ(centre(), glm::vec3(1, 0, 0));
  mirror.render();
  EXPECT_EQ(centre(), glm::vec3(0, 0, 1));
  // Every frame when asked to, and not while disabled.
  mirror.renderEveryFrame = true;
  f.red.color = {0, 1, 0, 1};
  EXPECT_EQ(centre(), glm::vec3(0, 1, 0));
  mirror.setEnabled(false);
  f.red.color = {1, 1, 0, 1};
  EXPECT_EQ(centre(), glm::vec3(0, 1, 0));
}

}  // namespace

#include "engine/io/AssetCatalogue.h"
#include "engine/io/SceneLoader.h"

namespace {

TEST(RenderScenes, ComponentsBindByNameFromASceneFile) {
  evacvr::test::World world;
  engine::installEngine(world.app);
  engine::registerEngineTypes(world.app.registry);
  auto& assets = world.app.state<engine::AssetCatalogue>();
  auto red = std::make_unique<engine::Material>();
  red->color = {1, 0, 0, 1};
  assets.addMaterial("red", std::move(red));
  const std::string path = std::string(EVACVR_TEST_FIXTURES) + "/gl/lit-room.json";
  world.app.scenes().setLoader(
      [&](engine::App& app, int index, std::string& error) {
        return engine::SceneLoader(app, assets).load(path, index, {}, error);
      },
      1);
  std::string error;
  ASSERT_TRUE(world.app.scenes().loadNow(0, &error)) << error;
  engine::Scene& s = world.scene();
  auto* cam = engine::Camera::main(s);
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
  EXPECT_FLOAT_EQ(cam->farClip, 50);
  EXPECT_EQ(cam->clearColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
  auto* lamp = s.find("Lamp")->getComponent<engine::Light>();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->kind(), engine::LightType::Point);
  EXPECT_FLOAT_EQ(lamp->intensity, 2);
  EXPECT_FLOAT_EQ(lamp->spotAngle, 40);
  auto* box = s.find("Box")->getComponent<engine::MeshRenderer>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->material, assets.material("red"));

  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(evacvr::renderToPixels(world.app, kW, kH, rgba, error)) << error;
  auto red8 = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * kW + x) * 4]; };
  EXPECT_GT(red8(kW / 2 - 15, kH / 2), 2 * red8(kW / 2 + 15, kH / 2)) << "lit on the lamp's side";
  EXPECT_NEAR(red8(3, 3), 0.1 * 255, 2) << "the scene's clear colour";
}

}  // namespace
