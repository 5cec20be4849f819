// A small corridor scene with everything the renderer draws at once: lit and unlit materials,
// point, spot and directional lights, world-space signs and panels in Latin and Greek, a
// screen-space banner, and a camera-attached tunnel-vision overlay. Drawn flat and in stereo; with
// EVACVR_SCREENSHOT_DIR set the two pictures are also written there.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "app/window/Screenshot.h"
#include "engine/Engine.h"
#include "engine/gl/CanvasUi.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vr/Vr.h"
#include "engine/vr/VrRuntime.h"
#include "tests/support/World.h"

namespace {

// Builds a lit corridor, renders it to pixel buffers and checks chosen pixels for the sign, the
// vignette and the stereo reticle. The Corridor constructor installs the engine modules, then
// fills the world through box, light, worldCanvas and text; picture renders whatever state the
// world is in at that moment, so a test changes the scene between calls and compares the results.
// Mesh renderers hold the addresses of the Corridor's own materials, and the overlay material that
// of its vignette, so a Corridor has to stay where it was built. The pixel helpers read the
// tightly packed RGBA rows that picture returns.
engine::Material material(glm::vec4 color, engine::Shading shading = engine::Shading::Lit,
                          float emission = 0) {
  engine::Material m;
  m.color = color;
  m.shading = shading;
  m.emission = emission;
  return m;
}

// Clear in the middle, darkening towards the edges.
engine::Texture tunnel(int size) {
  engine::Texture t;
  t.resize(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres and maps them to -1..1, so the pattern is symmetric about the
      // middle. With size 128, x = 0 gives about -0.992 and x = 64 about 0.008.
      const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      // Opacity ramps from 0 at radius 0.25 to full at 0.65. A radius of 0.45 gives 0.5, stored as
      // alpha 122; the corners, at about 1.4, are clamped to 1 and stored as 245, so even there
      // the scene is not quite hidden.
      const float a = std::clamp((r - 0.25f) / 0.4f, 0.0f, 1.0f);
      auto* p = &t.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = p[1] = p[2] = 0;
      p[3] = static_cast<std::uint8_t>(a * 245);
    }
  ++t.revision;
  return t;
}

// Owns the world together with the materials and texture that its nodes point to. Copying or
// moving it would leave those pointers aimed at the old object's members.
struct Corridor {
  evacvr::test::World world;
  engine::Material floor = material({0.55f, 0.5f, 0.45f, 1});
  engine::Material wall = material({0.85f, 0.82f, 0.75f, 1});
  engine::Material door = material({0.35f, 0.22f, 0.12f, 1});
  engine::Material sign = material({0.05f, 0.75f, 0.25f, 1}, engine::Shading::Unlit);
  engine::Material pillar = material({0.6f, 0.62f, 0.7f, 1});
  engine::Material extinguisher = material({0.85f, 0.08f, 0.05f, 1});
  engine::Material crate = material({0.7f, 0.5f, 0.25f, 1});
  engine::Texture vignette = tunnel(128);
  engine::Material overlay = material({1, 1, 1, 1}, engine::Shading::Transparent);

  // Takes the material by reference because the renderer stores its address: pass a member that
  // lives as long as the scene, not a temporary. Returns the node so that a caller can adjust it
  // further, as the second crate does with its rotation.
  engine::Node& box(const std::string& name, glm::vec3 at, glm::vec3 size, engine::Material& m,
                    const std::string& mesh = "Cube") {
    auto& n = world.node(name);
    n.setPosition(at);
    n.setLocalScale(size);
    auto& r = n.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.material = &m;
    return n;
  }

  // The node's name comes from the type, so the three point lights are all called "PointLight" and
  // a lookup by name can't tell them apart. Use the returned reference for settings that belong to
  // one light, such as the spot angle.
  engine::Light& light(const std::string& type, glm::vec3 at, glm::vec3 forward, glm::vec4 color,
                       float intensity, float range) {
    auto& n = world.node(type + "Light");
    n.setPosition(at);
    n.setRotation(engine::math::lookRotation(forward));
    auto& l = n.addComponent<engine::Light>();
    l.lightType = type;
    l.color = color;
    l.intensity = intensity;
    l.range = range;
    return l;
  }

  // With both offsets zero, the rectangle is exactly the anchored fraction of its parent; the
  // defaults cover the parent completely.
  static void fill(engine::Node& n, glm::vec2 min = {0, 0}, glm::vec2 max = {1, 1}) {
    auto& rt = n.addComponent<engine::RectTransform>();
    rt.setAnchors(min, max);
    rt.setOffsets({0, 0}, {0, 0});
  }

  engine::Text& text(engine::Node& parent, const std::string& words, int size, glm::vec2 min,
                     glm::vec2 max) {
    auto& n = world.node("Text", &parent);
    fill(n, min, max);
    auto& t = n.addComponent<engine::Text>();
    t.text = words;
    t.fontSize = size;
    t.color = {1, 1, 1, 1};
    t.setAlign(engine::TextAlignment::MiddleCenter);
    return t;
  }

  // Size is in canvas units, which the 0.01 scale turns into hundredths of a world unit: {160, 45}
  // becomes 1.6 by 0.45, the face of the ExitSign box. Keep the two in step when either changes.
  engine::Node& worldCanvas(const std::string& name, glm::vec3 at, float yaw, glm::vec2 size) {
    auto& n = world.node(name);
    n.setPosition(at);
    n.setRotation(engine::math::fromEuler({0, yaw, 0}));
    n.setLocalScale(glm::vec3(0.01f));
    auto& c = n.addComponent<engine::Canvas>();
    c.setMode(engine::RenderMode::WorldSpace);
    c.size = {size.x, size.y, 0};
    return n;
  }

  Corridor() {
    engine::installEngine(world.app);
    engine::installRender(world.app);
    engine::installVr(world.app);
    engine::gl::installCanvasUi(world.app);
    world.app.state<engine::RenderSettings>().ambientColor = {0.16f, 0.16f, 0.19f};
    overlay.mainTexture = &vignette;

    box("Floor", {0, 0, 5}, {1.2f, 1, 1.2f}, floor, "Plane");
    box("BackWall", {0, 2, 9}, {12, 4, 0.2f}, wall);
    box("LeftWall", {-4, 2, 5}, {0.2f, 4, 10}, wall);
    box("RightWall", {4, 2, 5}, {0.2f, 4, 10}, wall);
    box("Door", {0, 1.1f, 8.88f}, {1.4f, 2.2f, 0.1f}, door);
    box("ExitSign", {0, 2.75f, 8.85f}, {1.6f, 0.45f, 0.06f}, sign);
    box("PillarL", {-2.2f, 1.5f, 6}, {0.5f, 1.5f, 0.5f}, pillar, "Cylinder");
    box("PillarR", {2.2f, 1.5f, 6}, {0.5f, 1.5f, 0.5f}, pillar, "Cylinder");
    box("Extinguisher", {3.4f, 0.35f, 3.2f}, glm::vec3(0.5f), extinguisher, "Sphere");
    box("Crate1", {-3, 0.4f, 4}, glm::vec3(0.8f), crate);
    box("Crate2", {-3.1f, 1.05f, 4.1f}, glm::vec3(0.5f), crate)
        .setRotation(engine::math::fromEuler({0, 25, 0}));

    light("Directional", {0, 5, 0}, {0.3f, -1, 0.5f}, {1, 1, 1, 1}, 0.35f, 1);
    light("Point", {-2.5f, 3.3f, 3}, {0, -1, 0}, {1, 0.85f, 0.6f, 1}, 1.4f, 7);
    light("Point", {2.5f, 3.3f, 7}, {0, -1, 0}, {1, 0.85f, 0.6f, 1}, 1.4f, 7);
    light("Point", {0, 2.6f, 8.3f}, {0, 0, 1}, {0.2f, 1, 0.4f, 1}, 1.5f, 3);
    light("Spot", {3.5f, 3.8f, 2}, {-0.3f, -1, 0.4f}, {1, 0.3f, 0.1f, 1}, 2.5f, 8).spotAngle = 45;

    // Sits just in front of the sign box. With a cube one unit wide, the box spans z 8.82 to 8.88,
    // so text at 8.8 is nearer to the camera and is not buried in it.
    auto& signText = worldCanvas("SignText", {0, 2.75f, 8.8f}, 0, {160, 45});
    text(signText, "EXIT  ΕΞΟΔΟΣ", 26, {0, 0}, {1, 1});

    auto& panel = worldCanvas("InfoPanel", {-2.2f, 1.7f, 4.2f}, -25, {150, 80});
    auto& back = world.node("Back", &panel);
    fill(back);
    back.addComponent<engine::Image>().color = {0.05f, 0.1f, 0.2f, 0.8f};
    // The two lines split the panel at half its height, 0.5 to 0.95 and 0.1 to 0.5, so their
    // rectangles touch but don't overlap.
    text(panel, "Follow the green signs", 14, {0, 0.5f}, {1, 0.95f});
    text(panel, "Ακολουθήστε τις πράσινες πινακίδες", 9, {0, 0.1f}, {1, 0.5f});

    auto& hud = world.node("Hud");
    hud.addComponent<engine::Canvas>();
    auto& banner = world.node("Banner", &hud);
    fill(banner, {0, 0}, {1, 0.12f});
    banner.addComponent<engine::Image>().color = {0, 0, 0, 0.55f};
    text(banner, "Rest your gaze on a spot for 2 seconds to move there", 16, {0, 0}, {1, 1});

    auto& head = world.node("Head");
    head.tag = "MainCamera";
    head.setPosition({0, 1.6f, 0});
    head.setRotation(engine::math::fromEuler({6, 0, 0}));
    auto& cam = head.addComponent<engine::Camera>();
    cam.clearColor = {0.02f, 0.02f, 0.03f, 1};
    // As a child of the head, the overlay follows every turn of the camera. With a quad one unit
    // wide, its half-width of 0.45 at distance 0.3 covers about 56 degrees to each side, and the
    // darkening runs from about 21 to 44 degrees off the view axis.
    auto& tunnelNode = world.node("Tunnel", &head);
    tunnelNode.setLocalPosition({0, 0, 0.3f});
    tunnelNode.setLocalScale({0.9f, 0.9f, 1});
    auto& r = tunnelNode.addComponent<engine::MeshRenderer>();
    r.mesh = "Quad";
    r.material = &overlay;
  }

  // Failures are recorded with EXPECT and don't stop the test, so the returned buffer may not have
  // the expected size. Check it before indexing. A PNG is written only if the environment variable
  // is set.
  std::vector<std::uint8_t> picture(int w, int h, const char* name) {
    std::vector<std::uint8_t> rgba;
    std::string error;
    EXPECT_TRUE(evacvr::renderToPixels(world.app, w, h, rgba, error)) << error;
    if (const char* dir = std::getenv("EVACVR_SCREENSHOT_DIR")) {
      EXPECT_TRUE(evacvr::writePng(std::string(dir) + "/" + name, w, h, rgba, error)) << error;
    }
    return rgba;
  }
};

// Returns the colour as 0..1 and drops alpha. There is no range check, so x must be below w and y
// within the picture. Widening y first keeps the index arithmetic out of int.
glm::vec3 at(const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
  const auto* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

// Counts over columns x0 up to but not including x1, so neighbouring ranges share no pixel. The
// sign's own colour (0.05, 0.75, 0.25) passes, since 0.75 exceeds 0.5 and is more than twice red
// and blue; white lettering fails the ratio test.
int greenSignPixels(const std::vector<std::uint8_t>& rgba, int w, int x0, int x1, int h) {
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = x0; x < x1; ++x) {
      const glm::vec3 c = at(rgba, w, x, y);
      n += c.g > 0.5f && c.g > 2 * c.r && c.g > 2 * c.b ? 1 : 0;
    }
  return n;
}

TEST(Showcase, FlatAndStereoPicturesOfACorridor) {
  Corridor c;
  const int w = 640, h = 360;
  const auto flat = c.picture(w, h, "flat-corridor.png");
  // Stops the test here if the buffer is not 640 * 360 * 4 = 921600 bytes, because the checks
  // below index into it directly.
  ASSERT_EQ(flat.size(), static_cast<std::size_t>(w) * h * 4);
  EXPECT_GT(greenSignPixels(flat, w, 0, w, h), 200) << "the exit sign shows";
  // The tunnel overlay darkens the edges of the view and leaves its middle clear.
  c.world.scene().find("Head/Tunnel")->setActive(false);
  // The same view without the overlay serves as the reference, so the comparison doesn't depend on
  // absolute scene brightness. The overlay is switched back on before the stereo picture.
  const auto open = c.picture(w, h, "flat-corridor-no-overlay.png");
  c.world.scene().find("Head/Tunnel")->setActive(true);
  auto luma = [w](const std::vector<std::uint8_t>& p, int x, int y) {
    return glm::dot(at(p, w, x, y), glm::vec3(0.299f, 0.587f, 0.114f));
  };
  EXPECT_LT(luma(flat, 4, h - 4), 0.25f * luma(open, 4, h - 4)) << "floor in the corner";
  EXPECT_NEAR(luma(flat, w / 2, h / 2), luma(open, w / 2, h / 2), 0.02f) << "view centre";

  engine::VrRuntime& vr = *engine::vrRuntime(c.world.app);
  vr.initializeLoader();
  vr.startSubsystems();
  const auto stereo = c.picture(w, h, "stereo-corridor.png");
  for (int eye = 0; eye < 2; ++eye) {
    // Each eye has half the width, columns 0 to 319 and 320 to 639, hence the lower threshold than
    // in the flat picture.
    EXPECT_GT(greenSignPixels(stereo, w, eye * w / 2, (eye + 1) * w / 2, h), 100) << eye;
    // Looks at the middle of each half, x = 160 and x = 480. Pure white has length 1.73, so 1.6
    // asks for nearly white: a grey of 0.93 passes and one of 0.92 does not.
    EXPECT_GT(glm::length(at(stereo, w, w / 4 + eye * w / 2, h / 2)), 1.6f) << "reticle " << eye;
  }
}

}  // namespace
