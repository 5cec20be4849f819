// The reflection walk: the per-frame movement along the routes, the hand-overs, the lights, the
// narration, the closing fade and the return to the main menu.
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Follow_Points.h"
#include "Scripts/Record.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Rotation.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"
#include "tests/walk/WalkWorld.h"

using engine::Node;
using evacvr::Follow_Points;
using evacvr::test::PlayJournal;

namespace {

// Runs a Follow_Points component frame by frame in a small synthetic scene and checks where the
// walker stands, which clips start when, how bright the lights are and when the main menu loads.
// ReflectionWorld fills the record, builds default routes, lights and clips, then lets a test's
// set-up replace parts of them. A test either sets a start_moving flag to enter the walk midway or
// lets the timed sequence run from activation. Results come from the component, the play journal,
// the samples of blackImage and the log.
constexpr double kClip = 1.0;
constexpr float kQuarter = 0.25f;  // sums of quarters are exact in float
// Distinct channels and an alpha of 0.7 tell an untouched image from one whose fade has restarted
// the alpha near 0.
const glm::vec4 kBlack{0.1f, 0.2f, 0.3f, 0.7f};

// Scene table: 0 is the main menu (counted), 1 and 2 are empty, 3 is the reflection scene, loaded
// first. The walker starts at the origin facing +z; routes 1 to 3 have one way-point each unless a
// test's set-up says otherwise; each light array holds two lights at intensity 1.
struct ReflectionWorld {
  using Setup = std::function<void(ReflectionWorld&, engine::Scene&)>;

  // Members are destroyed in reverse order, so store, plays and blackSamples outlive w: the voice
  // points into store, and the journal and the Output hook write to the other two.
  evacvr::test::ClipStore store;
  std::vector<PlayJournal::Play> plays;
  std::vector<glm::vec4> blackSamples;  // blackImage's colour at the end of every walk frame
  evacvr::test::World w;
  Setup setup;
  Follow_Points* fp = nullptr;
  engine::AudioSource* voice = nullptr;
  Node* walker = nullptr;
  engine::Image* black = nullptr;
  Node* diab = nullptr;
  Node* mac = nullptr;
  Node* focus = nullptr;
  int menuLoads = 0;

  explicit ReflectionWorld(float dt, Setup s = {}, std::optional<std::string> language = "English",
                           std::optional<std::string> scenario = "Normal Vision")
      : w(dt), setup(std::move(s)) {
    evacvr::record(w.app).Language = std::move(language);
    evacvr::record(w.app).Scenario_Selected = std::move(scenario);
    auto empty = [](engine::Scene&) {};
    w.useSceneBuilders({[this](engine::Scene&) { ++menuLoads; }, empty, empty,
                        [this](engine::Scene& sc) { build(sc); }},
                       3);
    // The index check keeps black valid, since the image belongs to scene 3. A load requested
    // during a frame has not changed the index yet at this point, so the walk's last frame is
    // sampled too.
    w.app.hooks.install(engine::FrameSlot::Output, [this](engine::Scene&) {
      if (w.app.scenes().currentIndex() == 3) blackSamples.push_back(black->color);
    });
  }

  std::vector<Node*> route(engine::Scene& s, const std::string& name,
                           std::vector<glm::vec3> positions) {
    std::vector<Node*> out;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      Node& n = s.createNode(name + "_" + std::to_string(i));
      n.setPosition(positions[i]);
      out.push_back(&n);
    }
    return out;
  }
  std::vector<engine::Light*> lights(engine::Scene& s, const std::string& name) {
    std::vector<engine::Light*> out;
    for (int i = 0; i < 2; ++i) {
      auto& l = s.createNode(name + std::to_string(i)).addComponent<engine::Light>();
      l.intensity = 1;
      out.push_back(&l);
    }
    return out;
  }
  Node& object(engine::Scene& s, const char* name, bool active) {
    Node& n = s.createNode(name);
    n.setActive(active);
    return n;
  }

  void build(engine::Scene& s) {
    walker = &s.createNode("Follow_Points");
    voice = &walker->addComponent<engine::AudioSource>();
    // A clip outside the language arrays: a play logged as "held" proves that the narration left
    // the voice's clip alone.
    voice->clip = store.make("held", kClip);
    walker->addComponent<PlayJournal>().plays = &plays;
    fp = &walker->addComponent<Follow_Points>();
    fp->points = route(s, "points", {{0, 0, 2}});
    fp->points2 = route(s, "points2", {{2, 0, 2}});
    fp->points3 = route(s, "points3", {{2, 0, 0}});
    fp->lights_signs = lights(s, "sign");
    fp->lights_floor = lights(s, "floor");
    fp->ReflectionSounds = store.array("ReflectionSounds", 4, kClip);
    fp->GR_REF = store.array("GR_REF", 4, kClip);
    fp->SPA_REF = store.array("SPA_REF", 4, kClip);
    fp->DE_REF = store.array("DE_REF", 4, kClip);
    fp->POR_REF = store.array("POR_REF", 4, kClip);
    fp->diab = diab = &object(s, "diab", true);
    fp->mac = mac = &object(s, "mac", true);
    fp->focus = focus = &object(s, "focus", false);
    black = fp->blackImage = &s.createNode("blackImage").addComponent<engine::Image>();
    black->color = kBlack;
    // Runs last so that a test can replace what was just filled in. The pointers cached above are
    // not refreshed, so a set-up that swaps one of those objects must update both.
    if (setup) setup(*this, s);
  }

  // The walk only: the first narration comes 3 s after activation, later than these tests look.
  void walkRoute3(std::vector<glm::vec3> positions, float reachDistance) {
    fp->points3 = route(w.scene(), "walk", std::move(positions));
    fp->reachDistance = reachDistance;
    fp->start_moving3 = true;
  }
  std::vector<std::string> clipIds() const {
    std::vector<std::string> out;
    for (const auto& p : plays)
      out.push_back(p.clip);
    return out;
  }
};

// Angle in degrees of the rotation that carries a into b. The product is normalised because
// glm::angle works from its w, which rounding could push past 1.
float angleBetween(glm::quat a, glm::quat b) {
  return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

// Movement --------------------------------------------------------------------------------------

TEST(FollowPoints, StepsAtSpeedAndLandsExactlyWithinOneStep) {
  // At 2 units a second a frame covers 1/30 unit. The target is about 1.076 away, so 32 full steps
  // leave about 0.009 and the 33rd frame lands; the remaining frames check that the walker stays
  // there.
  ReflectionWorld r{1.0f / 60.0f};
  r.w.frames(1);
  const glm::vec3 target{1.01f, 0, 0.37f};
  r.walkRoute3({target}, 0);  // never counts as reached, so it stays on the point
  const float step = 2.0f / 60.0f;
  bool landed = false;
  for (int frame = 0; frame < 40; ++frame) {
    const float before = glm::distance(r.walker->position(), target);
    r.w.frames(1);
    const float after = glm::distance(r.walker->position(), target);
    SCOPED_TRACE(frame);
    // The last step is cut to what is left, hence exact equality. After landing, before is 0 and
    // this branch goes on holding.
    if (before <= step) {
      EXPECT_EQ(r.walker->position(), target);
      landed = true;
    } else {
      EXPECT_NEAR(before - after, step, 1e-5f);
    }
  }
  EXPECT_TRUE(landed);
  EXPECT_TRUE(r.fp->start_moving3);
}

TEST(FollowPoints, PassesAtMostOneWayPointPerFrameThenStandsStill) {
  ReflectionWorld r{1.0f / 60.0f};
  r.w.frames(1);
  r.walker->setRotation(engine::math::angleAxis(30, {0, 1, 0}));
  // All four points lie within 0.5 of the start, so only a limit of one point per frame gives 1,
  // 2, 3 and then the end in the fourth frame.
  r.walkRoute3({{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0, 0}}, 0.5f);
  for (int expected = 1; expected <= 3; ++expected) {
    r.w.frames(1);
    EXPECT_EQ(r.fp->currentPoint, expected);
    EXPECT_TRUE(r.fp->start_moving3);
  }
  r.w.frames(1);
  EXPECT_FALSE(r.fp->start_moving3) << "route 3 ends at its last way-point";
  const glm::vec3 at = r.walker->position();
  const glm::quat facing = r.walker->rotation();
  r.w.frames(30);
  EXPECT_EQ(r.walker->position(), at);
  EXPECT_EQ(r.walker->rotation(), facing) << "no more turning once route 3 has ended";
  EXPECT_LT(glm::distance(at, glm::vec3(0.4f, 0, 0)), 0.5f);
}

TEST(FollowPoints, TurnsGraduallyTowardsTheWayPoint) {
  ReflectionWorld r{1.0f / 60.0f};
  r.w.frames(1);
  r.walkRoute3({{10, 0, 0}}, 0.5f);  // a right angle to the right of the walker's facing
  // The walk runs straight along +x, so the wanted facing stays the same and the remaining angle
  // can only shrink.
  const glm::quat look = engine::math::lookRotation({1, 0, 0});
  float previous = angleBetween(r.walker->rotation(), look);
  ASSERT_NEAR(previous, 90, 1e-3);
  r.w.frames(1);
  float now = angleBetween(r.walker->rotation(), look);
  EXPECT_NEAR(now, 90 * (1 - 1.0f / 120), 0.05f) << "slerp by frame time x 0.5";
  for (int frame = 0; frame < 60; ++frame) {
    previous = now;
    r.w.frames(1);
    now = angleBetween(r.walker->rotation(), look);
    EXPECT_LT(now, previous);
  }
  // Each frame leaves 119/120 of the angle: 90 becomes 89.25 after the first and about 54 after
  // all 61.
  EXPECT_GT(now, 30) << "a second of walking turns less than half way";
}

// Hand-overs and lights -------------------------------------------------------------------------

TEST(FollowPoints, RoutesHandOverInTheFrameTheyEnd) {
  // Frames of 0.25 s at speed 2 give steps of 0.5, so each route ends exactly on a frame and
  // positions can be compared exactly.
  ReflectionWorld r{kQuarter, [](ReflectionWorld& w, engine::Scene& s) {
                      w.fp->points = w.route(s, "r1", {{0, 0, 0}});
                      w.fp->points2 = w.route(s, "r2", {{0, 0, 2}});
                      w.fp->points3 = w.route(s, "r3", {{0, 0, -2}});
                    }};
  r.w.frames(1);
  // Entering here skips the timed opening, so entry 2 is the first clip in the journal; entries 0
  // and 1 are not due within this test.
  r.fp->start_moving = true;
  r.w.frames(1);  // route 1 lands on its only way-point at once
  EXPECT_FALSE(r.fp->start_moving);
  EXPECT_TRUE(r.fp->start_moving2);
  // The routes share this index, so without the reset route 2 would start past its first point.
  EXPECT_EQ(r.fp->currentPoint, 0);
  EXPECT_EQ(r.walker->position(), glm::vec3(0, 0, 0.5f)) << "already one step into route 2";
  EXPECT_EQ(r.clipIds(), std::vector<std::string>{"ReflectionSounds/2"});
  for (engine::Light* l : r.fp->lights_floor)
    EXPECT_EQ(l->intensity, 0.0f);
  for (engine::Light* l : r.fp->lights_signs)
    EXPECT_EQ(l->intensity, 1.0f) << "the sign lights come up with route 1's sequence only";

  r.w.frames(2);
  EXPECT_TRUE(r.fp->start_moving2);
  r.w.frames(1);  // lands on (0, 0, 2), then steps towards route 3
  EXPECT_FALSE(r.fp->start_moving2);
  EXPECT_TRUE(r.fp->start_moving3);
  // The walker stood at 1.5 before this frame as well: half a unit on to 2, then half a unit back.
  // Position alone cannot show the hand-over, so the flags and the clip are checked too.
  EXPECT_EQ(r.walker->position(), glm::vec3(0, 0, 1.5f));
  EXPECT_EQ(r.clipIds().back(), "ReflectionSounds/3");
}

TEST(FollowPoints, SignLightsRampFromZeroToPointThreeOverFiveSeconds) {
  // 100 units at speed 2 take 50 s, so route 1 cannot end and no hand-over touches the lights
  // during the ramp.
  ReflectionWorld r{kQuarter, [](ReflectionWorld& w, engine::Scene& s) {
                      w.fp->points = w.route(s, "far", {{0, 0, 100}});
                    }};
  ASSERT_TRUE(r.w.runUntil([&] { return r.fp->start_moving; }));
  EXPECT_EQ(r.clipIds().back(), "ReflectionSounds/1");
  // k counts frames since the ramp began; k = 0 is the starting frame itself, already at 0. At k =
  // 8, 2 s have passed and the light stands at 0.3 x 2 / 5 = 0.12. From k = 20 it must hold 0.3.
  for (int k = 0; k <= 24; ++k) {
    SCOPED_TRACE(k);
    const float expected = k >= 20 ? 0.3f : 0.3f * (kQuarter * static_cast<float>(k)) / 5.0f;
    for (engine::Light* l : r.fp->lights_signs)
      EXPECT_FLOAT_EQ(l->intensity, expected);
    for (engine::Light* l : r.fp->lights_floor)
      EXPECT_EQ(l->intensity, 1.0f);
    r.w.frames(1);
  }
}

TEST(FollowPoints, LightRampWithZeroDurationLandsAtOnce) {
  ReflectionWorld r{kQuarter};
  r.w.frames(1);
  engine::Light* l = r.fp->lights_floor[0];
  // No frame follows, so startSequence itself must run the ramp as far as its end value. With a
  // duration of 0 there is no share of elapsed time to interpolate by.
  r.fp->startSequence(r.fp->ChangeLightIntensity(l, 0.9f, 0.2f, 0));
  EXPECT_EQ(l->intensity, 0.2f);
}

// Timeline --------------------------------------------------------------------------------------

TEST(FollowPoints, WalkEndsAtTheMainMenusScenarioPanel) {
  struct Case {
    float fadeDuration;
    bool completeLogged;
    float lastAlpha;
  };
  // The menu loads 2 s after the fade begins, whatever fadeDuration is. Counting both end frames,
  // the fade gets 9 steps of 0.25 s: over 4 s that makes 2.25 / 4 = 0.5625 and no completion
  // message, while over 2 s the alpha stops at 1.
  for (Case c : {Case{2, true, 1.0f}, Case{4, false, 0.5625f}}) {
    SCOPED_TRACE(c.fadeDuration);
    ReflectionWorld r{
        kQuarter, [&](ReflectionWorld& w, engine::Scene&) { w.fp->fadeDuration = c.fadeDuration; }};
    ASSERT_TRUE(r.w.runUntil([&] { return r.w.app.scenes().currentIndex() == 0; }, 60));
    const double left = r.w.app.time.time;

    ASSERT_EQ(r.clipIds(), (std::vector<std::string>{"ReflectionSounds/0", "ReflectionSounds/1",
                                                     "ReflectionSounds/2", "ReflectionSounds/3"}));
    EXPECT_DOUBLE_EQ(r.plays[0].time, kQuarter + 3) << "3 s after activation";
    EXPECT_DOUBLE_EQ(r.plays[1].time, r.plays[0].time + kClip);
    // Entries 2 and 3 start at hand-overs, whose times depend on the distance walked, so only
    // their order is checked.
    EXPECT_GT(r.plays[2].time, r.plays[1].time);
    EXPECT_GT(r.plays[3].time, r.plays[2].time);
    EXPECT_DOUBLE_EQ(left, r.plays[3].time + kClip + 2 + 2);
    EXPECT_EQ(evacvr::record(r.w.app).lastMenu, "Scenarios");
    EXPECT_EQ(r.menuLoads, 1);
    EXPECT_EQ(r.w.logged("Fade-in complete!"), c.completeLogged);

    // The fade starts 2 s after the last narration and keeps the image's colour.
    const std::size_t fadeFrames = 2 / kQuarter + 1;
    ASSERT_GT(r.blackSamples.size(), fadeFrames);
    const glm::vec4 before = r.blackSamples[r.blackSamples.size() - fadeFrames - 1];
    const glm::vec4 last = r.blackSamples.back();
    EXPECT_EQ(before, kBlack) << "untouched before the fade";
    EXPECT_FLOAT_EQ(r.blackSamples[r.blackSamples.size() - fadeFrames].a,
                    kQuarter / c.fadeDuration);
    EXPECT_FLOAT_EQ(last.a, c.lastAlpha);
    EXPECT_EQ(glm::vec3(last), glm::vec3(kBlack));
  }
}

// The fade and the 2 s wait beside it end in the same frame: frame times that do not sum to
// exactly 2 in floating point must not leave the fade one frame short when the menu loads.
TEST(FollowPoints, TheClosingFadeCompletesAtCommonFrameRates) {
  for (float dt : {1.0f / 60, 1.0f / 72, 1.0f / 90, 0.02f, 0.05f}) {
    SCOPED_TRACE(dt);
    ReflectionWorld r{dt};
    ASSERT_TRUE(r.w.runUntil([&] { return r.w.app.scenes().currentIndex() == 0; }, 60));
    EXPECT_TRUE(r.w.logged("Fade-in complete!"));
    ASSERT_FALSE(r.blackSamples.empty());
    // Compared exactly, so an alpha left just under 1 for want of one frame fails.
    EXPECT_EQ(r.blackSamples.back().a, 1.0f);
  }
}

// With no point to reach, nothing clears start_moving2, so route 3's clip, the fade and the menu
// do not come. The 60 s are far longer than an ordinary walk takes, and lastMenu keeps its earlier
// value.
TEST(FollowPoints, AnEmptyRouteStallsTheWalk) {
  ReflectionWorld r{kQuarter, [](ReflectionWorld& w, engine::Scene&) { w.fp->points2.clear(); }};
  ASSERT_TRUE(r.w.runUntil([&] { return r.fp->start_moving2; }));
  const glm::vec3 at = r.walker->position();
  r.w.runFor(60);
  EXPECT_TRUE(r.fp->start_moving2);
  EXPECT_EQ(r.walker->position(), at);
  EXPECT_EQ(r.clipIds().back(), "ReflectionSounds/2");
  EXPECT_EQ(r.w.app.scenes().currentIndex(), 3);
  EXPECT_EQ(evacvr::record(r.w.app).lastMenu, "Main");
}

// Disorder objects and narration language -------------------------------------------------------

TEST(FollowPoints, DisorderObjectsFollowTheScenario) {
  struct Case {
    std::optional<std::string> scenario;
    bool diab, mac, focus;
  };
  // As authored: diab on, mac on, focus off (a state none of the three rules produces).
  const Case cases[] = {{"Diabetic Retinopathy", true, false, true},
                        {"Macular Degeneration", false, true, false},
                        {"Normal Vision", false, false, false},
                        {"diabetic retinopathy", true, true, false},
                        {"", true, true, false},
                        {std::nullopt, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario.value_or("<none>"));
    ReflectionWorld r{kQuarter, {}, "English", c.scenario};
    r.w.frames(1);
    EXPECT_EQ(r.diab->activeSelf(), c.diab);
    EXPECT_EQ(r.mac->activeSelf(), c.mac);
    EXPECT_EQ(r.focus->activeSelf(), c.focus);
  }
}

TEST(FollowPoints, NarrationPicksTheLanguagesArrayOrPlaysWhatTheVoiceHolds) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"English", "ReflectionSounds/0"},
      {"Greek", "GR_REF/0"},
      {"Spanish", "SPA_REF/0"},
      {"German", "DE_REF/0"},
      {"Portuguese", "POR_REF/0"},
      {"english", "held"},
      {std::nullopt, "held"}};
  for (const auto& [language, clip] : cases) {
    SCOPED_TRACE(language.value_or("<none>"));
    ReflectionWorld r{kQuarter, {}, language};
    ASSERT_TRUE(r.w.runUntil([&] { return !r.plays.empty(); }));
    EXPECT_EQ(r.plays[0].clip, clip);
  }
  // The first narration alone would not show that the later steps survive the fallback, so one
  // unmatched language is run through to the menu.
  ReflectionWorld r{kQuarter, {}, "english"};
  EXPECT_TRUE(r.w.runUntil([&] { return r.w.app.scenes().currentIndex() == 0; }))
      << "the walk goes on with the held clip";
}

// Entries the scene left out --------------------------------------------------------------------

TEST(FollowPoints, ShortArraysAndEmptyEntriesAreSkippedAndReportedOnce) {
  ReflectionWorld r{kQuarter,
                    [](ReflectionWorld& w, engine::Scene& s) {
                      w.fp->DE_REF.resize(2);
                      // Together with the entry appended next, this makes the list light, empty,
                      // light, empty, which is why the log names entries 1 and 3.
                      w.fp->lights_signs.insert(w.fp->lights_signs.begin() + 1, nullptr);
                      w.fp->lights_signs.push_back(nullptr);
                      w.fp->points2 = w.route(s, "r2", {{1, 0, 1}, {2, 0, 2}});
                      // Inserted after route() has made its nodes, so the empty entry is way-point
                      // 0, the one the walk meets on entering route 2.
                      w.fp->points2.insert(w.fp->points2.begin(), nullptr);
                    },
                    "German"};
  ASSERT_TRUE(r.w.runUntil([&] { return r.w.app.scenes().currentIndex() == 0; }));
  EXPECT_EQ(r.clipIds(), (std::vector<std::string>{"DE_REF/0", "DE_REF/1"}))
      << "the missing narrations are silent and hold nothing up";
  // The whole log is compared, so a message repeated in later frames fails. The order follows the
  // walk: entry 2 is missed at the hand-over to route 2, before its empty way-point is met, and
  // entry 3 at the hand-over to route 3.
  EXPECT_EQ(r.w.logTexts(),
            (std::vector<std::string>{
                "Follow_Points on Follow_Points: lights_signs has empty entries (1, 3); they are "
                "skipped",
                "Follow_Points on Follow_Points: DE_REF has no entry 2; that narration is silent",
                "Follow_Points on Follow_Points: way-point 0 of route 2 is empty; it is skipped",
                "Follow_Points on Follow_Points: DE_REF has no entry 3; that narration is silent",
                "Fade-in complete!"}));
}

TEST(FollowPoints, SignLightsBesideAnEmptyEntryStillComeUp) {
  ReflectionWorld r{kQuarter, [](ReflectionWorld& w, engine::Scene& s) {
                      w.fp->points = w.route(s, "far", {{0, 0, 100}});
                      // The empty entry moves the two lights to indices 1 and 2; a loop that
                      // stopped at the first gap would leave both out of the ramp.
                      w.fp->lights_signs.insert(w.fp->lights_signs.begin(), nullptr);
                    }};
  ASSERT_TRUE(r.w.runUntil([&] { return r.fp->start_moving; }));
  r.w.runFor(6);
  EXPECT_EQ(r.fp->lights_signs[1]->intensity, 0.3f);
  EXPECT_EQ(r.fp->lights_signs[2]->intensity, 0.3f);
}

}  // namespace
