// The fire, smoke and alarm of the evacuation: flames flicker on game time, the strobes flash
// only while the siren sounds, and the effects are wired in the real scene.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Billboard.h"
#include "Scripts/Flicker.h"
#include "Scripts/Strobe.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "tests/support/SceneWorld.h"

namespace {

TEST(Flicker, SwingsWithinItsBoundsSmoothlyAndEachSeedOnItsOwn) {
  evacvr::Flicker a, b;
  a.seed = 1;
  b.seed = 2;
  float lo = 1, hi = -1, biggestStep = 0, apart = 0;
  float previous = a.noise(0, 0);
  for (int i = 1; i <= 10000; ++i) {  // 10 s, a millisecond apart
    const double t = i / 1000.0;
    const float n = a.noise(t, 0);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
    biggestStep = std::max(biggestStep, std::abs(n - previous));
    apart = std::max(apart, std::abs(n - b.noise(t, 0)));
    previous = n;
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_GT(hi - lo, 1.0f) << "hardly moves";
  EXPECT_LT(biggestStep, 0.1f) << "jumps: not a smooth swing";
  EXPECT_GT(apart, 0.5f) << "two seeds flicker together";
  EXPECT_EQ(a.noise(3.25, 2), a.noise(3.25, 2));
}

// Frames take the noise from waves shared by every flicker of a speed; it must be the noise.
TEST(Flicker, SharedWavesGiveTheSameNoiseForAnySeedSpeedAndTime) {
  evacvr::Flicker f;
  evacvr::FlickerWaves waves;
  for (int seed : {0, 3, -7, 38})
    for (float speed : {0.12f, 3.1f})
      for (double t : {0.0, 0.4, 17.3, 312.9, 1799.99}) {
        f.seed = seed;  // changed between uses: the kept phases must follow
        f.speed = speed;
        waves.at(t, speed);
        for (int channel = 0; channel < 5; ++channel)
          EXPECT_NEAR(f.noise(waves, channel), f.noise(t, channel), 1e-6)
              << "seed " << seed << " speed " << speed << " t " << t << " channel " << channel;
      }
}

TEST(Billboard, YawTowardPointsItsFaceAlongTheDirectionAboutTheVertical) {
  const glm::vec2 directions[] = {{0, 1},  {1, 0},      {0, -1},      {-1, 0},      {0.3f, -0.7f},
                                  {-2, 5}, {1e-4f, -1}, {-1e-4f, -1}, {-3, -1e-5f}, {1e-3f, 0}};
  for (glm::vec2 d : directions) {
    const glm::quat q = evacvr::Billboard::yawToward(d.x, d.y);
    const glm::vec3 face = q * glm::vec3(0, 0, 1);
    const glm::vec3 want = glm::normalize(glm::vec3(d.x, 0, d.y));
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f) << d.x << "," << d.y;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_NEAR(glm::distance(face, want), 0.0f, 1e-5f) << d.x << "," << d.y;
  }
}

TEST(Strobe, FlashesAtTheStartOfEachPeriodOnlyWhileTheSirenSounds) {
  evacvr::Strobe s;
  s.period = 1.0f;
  s.onTime = 0.12f;
  const struct {
    double t;
    bool sounding, lit;
  } cases[] = {{10.05, true, true},
               {10.5, true, false},
               {11.0, true, true},
               {10.05, false, false},
               {10.2, true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(s.lit(c.t, c.sounding), c.lit) << c.t << (c.sounding ? " sounding" : " silent");
}

TEST(EvacuationEffects, StrobesFlashWithTheSirenAndFiresFlickerTheirLight) {
  evacvr::test::SceneWorld w(2);
  auto strobes = w.scene().findComponents<evacvr::Strobe>();
  ASSERT_GE(strobes.size(), 6u);
  for (auto* s : strobes) {
    ASSERT_TRUE(s->siren && s->flash) << s->node().path();
    EXPECT_EQ(&s->siren->node(), &w.named("alarm_sound"));
  }
  // Before the siren: dark. Once it sounds: every strobe flashes, in step, and goes dark again.
  auto* siren = strobes.front()->siren;
  int silentFlashes = 0, flashes = 0, darkWhileSounding = 0;
  for (int frame = 0; frame < 60 * 30; ++frame) {
    w.frames(1);
    const bool on = strobes.front()->flash->activeInHierarchy();
    for (auto* s : strobes)
      ASSERT_EQ(s->flash->activeInHierarchy(), on) << s->node().path() << " out of step";
    if (!siren->isPlaying()) silentFlashes += on ? 1 : 0;
    if (siren->isPlaying()) (on ? flashes : darkWhileSounding) += 1;
  }
  EXPECT_EQ(silentFlashes, 0);
  EXPECT_GT(flashes, 0) << "the siren never sounded, or the strobes never flashed";
  EXPECT_GT(darkWhileSounding, flashes) << "a strobe flashes, it does not stay on";

  // A fire's glow varies from frame to frame.
  engine::Node& fire = w.named("fire2");
  fire.setActive(true);
  auto* glow = fire.find("Glow")->getComponent<engine::Light>();
  ASSERT_TRUE(glow);
  w.frames(1);
  float lo = 1e9f, hi = 0;
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    lo = std::min(lo, glow->intensity);
    hi = std::max(hi, glow->intensity);
  }
  EXPECT_GT(hi - lo, 0.2f);
}

}  // namespace
