// Vision effects on rendered stereo frames: where each eye's effect lands, what the field's dB
// values do to the pixels, and what the bundled profiles leave of the view.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/AppSetup.h"
#include "engine/Engine.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"
#include "engine/gl/VisionPass.h"
#include "engine/io/VisionProfileFile.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VisionEffect.h"
#include "tests/support/World.h"

using engine::EyeSide;

namespace {

constexpr int kW = 640, kH = 360, kEyeW = kW / 2;
constexpr float kFov = 60;
const glm::vec3 kWall{0.7f, 0.7f, 0.7f};

struct Frame {
  std::vector<std::uint8_t> rgba;
  float luma(int x, int y) const {
    const auto* p = &rgba[(static_cast<std::size_t>(y) * kW + x) * 4];
    return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f;
  }
};

// Where a direction `deg` of eye `eye` lands without lenses: the pixel (x from the frame's left,
// y from the top).
glm::ivec2 pixelOf(EyeSide eye, glm::vec2 deg) {
  const float tanY = std::tan(glm::radians(kFov * 0.5f));
  const glm::vec2 tanHalf(tanY * kEyeW / kH, tanY);
  const float e = glm::length(deg);
  const glm::vec2 t = e > 0 ? deg / e * std::tan(glm::radians(e)) : glm::vec2(0);
  const glm::vec2 uv = t / tanHalf * 0.5f + 0.5f;
  return {static_cast<int>(std::lround(uv.x * kEyeW - 0.5f)) + kEyeW * static_cast<int>(eye),
          static_cast<int>(std::lround((1 - uv.y) * kH - 0.5f))};
}

// A head camera before an even wall (its clear colour), drawn by the renderer in stereo.
struct VisionFrames {
  evacvr::test::World world;
  engine::gl::GlContext context;
  std::unique_ptr<engine::gl::Renderer> renderer;
  engine::gl::OffscreenTarget target;
  engine::VisionEffect* effect = nullptr;
  engine::VisionProfiles& profiles;

  VisionFrames() : profiles(world.app.state<engine::VisionProfiles>()) {
    engine::installEngine(world.app);
    engine::installRender(world.app);
    auto& head = world.node("Head");
    head.tag = "MainCamera";
    head.addComponent<engine::Camera>().clearColor = glm::vec4(kWall, 1);
    effect = &world.node("Effect").addComponent<engine::VisionEffect>();
    std::string error;
    renderer = std::make_unique<engine::gl::Renderer>(world.app);
    EXPECT_TRUE(context.create(error) && renderer->init(error) && target.create(kW, kH, error))
        << error;
  }
  ~VisionFrames() {
    context.makeCurrent();
    target.release();
    renderer->release();
  }

  void use(const engine::VisionProfile& p, std::vector<std::string> shows = {}) {
    profiles.byDisorder[p.disorder] = p;
    effect->disorder = p.disorder;
    effect->shows = std::move(shows);
  }
  void useBundled(const std::string& name, std::vector<std::string> shows = {}) {
    engine::VisionProfile p;
    std::string error;
    ASSERT_TRUE(engine::readVisionProfile(evacvr::defaultPaths().visionDir + "/" + name + ".json",
                                          p, error))
        << error;
    use(p, std::move(shows));
  }

  // The stereo frame; `lenses` bends it as the viewer does.
  Frame render(bool lenses) {
    engine::gl::ViewOptions view;
    engine::gl::StereoView stereo;
    stereo.fieldOfView = kFov;
    stereo.reticle = stereo.viewerButtons = false;
    if (!lenses) stereo.k1 = stereo.k2 = 0;
    view.stereo = stereo;
    renderer->render(&world.scene(), kW, kH, target.framebuffer(), view);
    return {target.read()};
  }
  Frame withoutEffect(bool lenses) {
    effect->setEnabled(false);
    Frame f = render(lenses);
    effect->setEnabled(true);
    return f;
  }
};

engine::VisionProfile evenField(float db) {
  engine::VisionProfile p;
  p.name = "test";
  p.disorder = "macular";
  for (auto& eye : p.eyes)
    eye.field.fill(db);
  return p;
}

int pointAt(EyeSide eye, glm::vec2 deg) {
  for (int i = 0; i < engine::kFieldPoints; ++i)
    if (engine::fieldPoint(eye, i) == deg) return i;
  ADD_FAILURE() << "no 24-2 point at " << deg.x << ", " << deg.y;
  return 0;
}

// Centre of the pixels of each eye's half that the effect darkened (against the frame without it).
glm::vec2 darkenedCentre(const Frame& seen, const Frame& clear, int eye) {
  glm::dvec2 sum(0);
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = eye * kEyeW; x < (eye + 1) * kEyeW; ++x)
      if (clear.luma(x, y) > 0.5f && seen.luma(x, y) < 0.05f) {
        sum += glm::dvec2(x - eye * kEyeW + 0.5, y + 0.5);
        ++n;
      }
  EXPECT_GT(n, 50) << "eye " << eye << ": nothing went dark";
  return n ? glm::vec2(sum / static_cast<double>(n)) : glm::vec2(-100);
}

// The pass over a square picture in the current context, the lenses flat, frame after frame.
class PassOver {
 public:
  explicit PassOver(int side) : side_(side) {
    glGenTextures(2, textures_);
    glGenFramebuffers(1, &fbo_);
    std::string error;
    EXPECT_TRUE(pass_.init(error)) << error;
  }
  ~PassOver() {
    pass_.release();
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(2, textures_);
  }
  PassOver(const PassOver&) = delete;
  PassOver& operator=(const PassOver&) = delete;

  // What a frame shows of `picture` (side x side RGBA).
  std::vector<std::uint8_t> draw(const std::vector<std::uint8_t>& picture, EyeSide eye,
                                 const engine::EyeVision& v) {
    for (unsigned t : textures_) {
      glBindTexture(GL_TEXTURE_2D, t);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side_, side_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   picture.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    std::string error;
    pass_.nextFrame();
    EXPECT_TRUE(pass_.prepare(eye, v, textures_[0], side_, side_, kFov, error)) << error;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures_[1], 0);
    glViewport(0, 0, side_, side_);
    pass_.drawThroughLenses(eye, v, textures_[0], {0, 0});
    std::vector<std::uint8_t> seen(picture.size());
    glReadPixels(0, 0, side_, side_, GL_RGBA, GL_UNSIGNED_BYTE, seen.data());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return seen;
  }
  // A frame drawn without the disorder.
  void skipFrame() { pass_.nextFrame(); }

 private:
  int side_;
  unsigned textures_[2] = {}, fbo_ = 0;
  engine::gl::VisionPass pass_;
};

std::vector<std::uint8_t> drawPassOver(const std::vector<std::uint8_t>& picture, int side,
                                       EyeSide eye, const engine::EyeVision& v) {
  PassOver pass(side);
  return pass.draw(picture, eye, v);
}

TEST(VisionPixels, TheScotomaIsCentredOnEachEyesCentreThroughTheLenses) {
  VisionFrames f;
  for (const char* grade : {"mild", "severe"}) {
    SCOPED_TRACE(grade);
    f.useBundled(std::string("macular-") + grade, {"scotoma"});
    const Frame clear = f.withoutEffect(true), seen = f.render(true);
    for (int eye = 0; eye < 2; ++eye) {
      const glm::vec2 c = darkenedCentre(seen, clear, eye);
      EXPECT_NEAR(c.x, kEyeW / 2.0f, 2.0f) << "eye " << eye;
      EXPECT_NEAR(c.y, kH / 2.0f, 2.0f) << "eye " << eye;
    }
  }
}

TEST(VisionPixels, ZeroDecibelsIsBlackAndThirtyOrMoreLeavesThePixelAsItWas) {
  VisionFrames f;
  const struct {
    glm::vec2 deg;
    float db;
  } points[] = {{{-3, 3}, 0}, {{15, -9}, 0}, {{3, -3}, 30}, {{-9, 9}, 30}, {{9, 15}, 45}};
  engine::VisionProfile p = evenField(32);
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right})
    for (const auto& pt : points)
      p.eyes[static_cast<std::size_t>(eye)].field[static_cast<std::size_t>(pointAt(eye, pt.deg))] =
          pt.db;
  f.use(p, {"field"});
  const Frame clear = f.withoutEffect(false), seen = f.render(false);
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right})
    for (const auto& pt : points) {
      const glm::ivec2 px = pixelOf(eye, pt.deg);
      SCOPED_TRACE(testing::Message() << "eye " << static_cast<int>(eye) << " at " << pt.deg.x
                                      << ", " << pt.deg.y << " (" << pt.db << " dB)");
      if (pt.db == 0)
        EXPECT_LT(seen.luma(px.x, px.y), 0.03f);
      else
        EXPECT_NEAR(seen.luma(px.x, px.y), clear.luma(px.x, px.y), 2.5f / 255);
    }
  // A field of 30 dB or more everywhere is no loss at all.
  f.use(evenField(30), {"field"});
  const Frame even = f.render(false);
  EXPECT_EQ(even.rgba, clear.rgba);
}

TEST(VisionPixels, SevereGlaucomaKeepsTheCentreAndDarkensTheOuterField) {
  VisionFrames f;
  f.useBundled("glaucoma-severe");
  const Frame clear = f.withoutEffect(true), seen = f.render(true);
  for (int eye = 0; eye < 2; ++eye) {
    SCOPED_TRACE(testing::Message() << "eye " << eye);
    const int cx = kEyeW / 2 + eye * kEyeW, cy = kH / 2;
    EXPECT_GT(seen.luma(cx, cy), 0.75f * clear.luma(cx, cy)) << "the centre stays seen";
    // The outer field: 25 degrees and more from the centre, every way round, through the lenses.
    int outer = 0, dark = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = eye * kEyeW; x < (eye + 1) * kEyeW; ++x) {
        const glm::ivec2 px(x, y);
        const glm::vec2 off(static_cast<float>(x - cx), static_cast<float>(y - cy));
        if (glm::length(off) < 0.42f * kH || clear.luma(px.x, px.y) < 0.5f) continue;
        ++outer;
        dark += seen.luma(px.x, px.y) < 0.06f ? 1 : 0;
      }
    ASSERT_GT(outer, 1000);
    EXPECT_GT(static_cast<float>(dark) / outer, 0.95f);
  }
}

// With no contrast left an eye sees only the local mean: over a picture that steps by 64-pixel
// blocks, the mean of each block at its centre and a ramp between the centres. Across several of
// the mean's blocks, so that any block read in the wrong place shows.
TEST(VisionPixels, WithoutContrastTheViewIsTheMeanOfEachBlockAroundIt) {
  engine::gl::GlContext context;
  std::string error;
  ASSERT_TRUE(context.create(error)) << error;
  constexpr int kSide = 640, kBlock = 64;
  auto step = [](int x, int y) { return 10 + 15 * (x / kBlock) + 8 * (y / kBlock); };
  std::vector<std::uint8_t> steps(kSide * kSide * 4, 255);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      for (int c = 0; c < 3; ++c)
        steps[static_cast<std::size_t>((y * kSide + x) * 4 + c)] =
            static_cast<std::uint8_t>(step(x, y));
  engine::EyeVision v;
  v.contrast = 0;
  const std::vector<std::uint8_t> seen = drawPassOver(steps, kSide, EyeSide::Right, v);
  // Between block centres the mean runs linearly; beyond the outer centres it holds.
  auto ramp = [](int x, int perBlock) {
    const float t = std::clamp((static_cast<float>(x) + 0.5f) / kBlock - 0.5f, 0.0f, 9.0f);
    return static_cast<float>(perBlock) * t;
  };
  int wrong = 0;
  for (int y = 0; y < kSide; y += 7)
    for (int x = 0; x < kSide; x += 7) {
      const float want = 10 + ramp(x, 15) + ramp(y, 8);
      const int got = seen[static_cast<std::size_t>((y * kSide + x) * 4)];
      if (std::abs(static_cast<float>(got) - want) > 2.0f && ++wrong <= 5)
        ADD_FAILURE() << "at " << x << ", " << y << ": " << got << ", not " << want;
    }
  EXPECT_EQ(wrong, 0);
}

// A blur spreads an edge about as wide as its sigma, whether drawn from the picture itself or
// from the 4 times smaller one (where the haze, with its local mean, is drawn too), and leaves
// the even sides as they were, hazed as the weighting says.
TEST(VisionPixels, ABlurSpreadsAnEdgeByItsSigmaFromEitherPicture) {
  engine::gl::GlContext context;
  std::string error;
  ASSERT_TRUE(context.create(error)) << error;
  // 600 pixels: the 4 times smaller picture's last blocks of texels are cut short.
  constexpr int kSide = 600, kEdge = 300, kDark = 40, kLight = 200;
  std::vector<std::uint8_t> edge(kSide * kSide * 4, 255);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      for (int c = 0; c < 3; ++c)
        edge[static_cast<std::size_t>((y * kSide + x) * 4 + c)] = x < kEdge ? kDark : kLight;
  // Pixels per degree at the centre of the picture of 60 degrees.
  const float perDegree = kSide * 0.5f / glm::degrees(std::tan(glm::radians(kFov * 0.5f)));
  struct Case {
    float sigmaPx, haze;
  };
  for (const Case c : {Case{2, 0}, Case{6, 0}, Case{12, 0}, Case{8, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << "sigma " << c.sigmaPx << " px, haze " << c.haze);
    engine::EyeVision v;
    v.blurSigma = c.sigmaPx / perDegree;
    v.haze = c.haze;
    const std::vector<std::uint8_t> seen = drawPassOver(edge, kSide, EyeSide::Left, v);
    auto at = [&](int x) { return static_cast<float>(seen[(kSide / 2 * kSide + x) * 4]); };
    // Far from the edge the local mean is the side's own value.
    auto hazed = [&](float value) { return value * (1 - 0.6f * c.haze) + 0.6f * c.haze * 255; };
    const float dark = at(kEdge - 150), light = at(kEdge + 150);
    EXPECT_NEAR(dark, hazed(kDark), 2.5f);
    EXPECT_NEAR(light, hazed(kLight), 2.5f);
    // Up to the picture's far corner, where the last blocks are cut short.
    const std::size_t corner = (static_cast<std::size_t>(kSide - 3) * kSide + kSide - 3) * 4;
    EXPECT_NEAR(static_cast<float>(seen[corner]), hazed(kLight), 2.5f);
    // The first pixels past a tenth and nine tenths of the step.
    auto crossing = [&](float part) {
      int x = kEdge - 100;
      while (x < kEdge + 100 && at(x) < dark + part * (light - dark))
        ++x;
      return static_cast<float>(x);
    };
    const float width = crossing(0.9f) - crossing(0.1f);
    EXPECT_GE(width, 1.6f * c.sigmaPx);
    EXPECT_LE(width, 3.2f * c.sigmaPx + 1);
  }
}

// The web build draws through OpenGL ES 3.0 (WebGL 2): the pass compiles there, and what it
// draws of an even grey picture is the same as here.
// Without contrast the view is its local mean: a frame shows the mean of the picture of a frame
// before, and after frames without the disorder, of its own.
TEST(VisionPixels, TheMeanFollowsThePictureWithinAFrameAndIsMadeAgainAfterAGap) {
  engine::gl::GlContext context;
  std::string error;
  ASSERT_TRUE(context.create(error)) << error;
  constexpr int kSide = 128;
  const std::vector<std::uint8_t> dark(kSide * kSide * 4, 60), light(kSide * kSide * 4, 200);
  auto centre = [&](const std::vector<std::uint8_t>& seen) {
    return static_cast<int>(seen[static_cast<std::size_t>((kSide / 2 * kSide + kSide / 2) * 4)]);
  };
  // Without blur, and with one wide enough to be taken from the picture 4 times smaller (the
  // contrast then lowered there).
  for (const float blurDegrees : {0.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "blur " << blurDegrees);
    engine::EyeVision v;
    v.contrast = 0;
    v.blurSigma = blurDegrees;
    PassOver pass(kSide);
    EXPECT_NEAR(centre(pass.draw(dark, EyeSide::Left, v)), 60, 2) << "the first frame";
    pass.draw(light, EyeSide::Left, v);
    EXPECT_NEAR(centre(pass.draw(light, EyeSide::Left, v)), 200, 2) << "a frame later";
    for (int i = 0; i < 3; ++i)
      pass.skipFrame();
    EXPECT_NEAR(centre(pass.draw(dark, EyeSide::Left, v)), 60, 2) << "after frames without it";
  }
}

TEST(VisionPixels, ThePassCompilesAndDrawsUnderOpenGlEs3) {
  engine::gl::GlContext desktop;  // brings the video system up
  std::string error;
  ASSERT_TRUE(desktop.create(error)) << error;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext es = window ? SDL_GL_CreateContext(window) : nullptr;
  engine::gl::requestGlAttributes();
  ASSERT_TRUE(es) << SDL_GetError();
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;

  // Every look the pass links: with and without the blur (on the picture, or the 4 times
  // smaller one) and the contrast, each drawn with and without the baked picture.
  constexpr int kSide = 128;
  struct Case {
    float blurDegrees, contrast, haze;
  };
  for (const Case c : {Case{0, 1, 0}, Case{0.5f, 1, 0}, Case{0, 0.5f, 0.2f}, Case{0.5f, 0.5f, 0.2f},
                       Case{2, 0.5f, 0.2f}}) {
    SCOPED_TRACE(testing::Message() << "blur " << c.blurDegrees << " contrast " << c.contrast);
    engine::EyeVision v;
    v.scotoma = {8, 2, 0.5f};
    v.blurSigma = c.blurDegrees;
    v.contrast = c.contrast;
    v.haze = c.haze;
    v.patches = {{{15, 15}, 3, 1}};
    v.distortion = {0.5f, 10, 3};
    v.field[0] = 0;
    const std::vector<std::uint8_t> grey(kSide * kSide * 4, 160);
    const std::vector<std::uint8_t> seen = drawPassOver(grey, kSide, EyeSide::Left, v);
    auto at = [&](int x, int y) { return seen[static_cast<std::size_t>((y * kSide + x) * 4)]; };
    EXPECT_EQ(at(kSide / 2, kSide / 2), 0) << "the scotoma's core";
    // Outside every loss the even grey stays grey, hazed: 160 + haze * (0.6 * 95).
    EXPECT_NEAR(at(kSide / 2 - 40, kSide / 2 + 4), 160 + c.haze * 57, 3);
  }
  SDL_GL_DeleteContext(es);
  SDL_DestroyWindow(window);
  desktop.makeCurrent();
}

}  // namespace
