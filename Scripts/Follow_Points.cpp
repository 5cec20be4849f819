/*
 * Drives the walk as a chain of sequences and a per-frame mover that hand over to each other.
 * Reflection_Scene1 starts Reflection_Scene2 when its narration ends; from there the sequences set
 * a start_moving flag, update walks that route through walk and stepTowards, and arrive, at the
 * last way-point, starts the next sequence. currentPoint is shared by the routes, so
 * Reflection_Scene3 and Reflection_Scene4 set it to 0 for the next one. The last route's end
 * starts nothing: Reflection_Scene4 waits for its narration, then fades and loads the menu.
 */
#include "Scripts/Follow_Points.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "Scripts/Record.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Rotation.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"

namespace evacvr {

using engine::TimedSequence;

namespace {

struct ClipArray {
  const char* name;
  Follow_Points::Clips Follow_Points::*member;
};

// Indexed by languageIndex: English, Greek, Spanish, German, Portuguese.
constexpr ClipArray kArrays[] = {{"ReflectionSounds", &Follow_Points::ReflectionSounds},
                                 {"GR_REF", &Follow_Points::GR_REF},
                                 {"SPA_REF", &Follow_Points::SPA_REF},
                                 {"DE_REF", &Follow_Points::DE_REF},
                                 {"POR_REF", &Follow_Points::POR_REF}};

constexpr float kLightsEnd = 0.3f;
constexpr float kLightsRamp = 5.0f;
constexpr float kTurnRate = 0.5f;
constexpr float kMinDirection = 1e-5f;
constexpr float kMinDirectionSquared = 9.99999944e-11f;
constexpr int kMainMenuScene = 0;

void setActive(engine::Node* n, bool on) {
  if (n) n->setActive(on);
}

}  // namespace

void Follow_Points::describe(engine::TypeBuilder<Follow_Points>& b) {
  b.field("points", &Follow_Points::points)
      .field("points2", &Follow_Points::points2)
      .field("points3", &Follow_Points::points3)
      .field("speed", &Follow_Points::speed)
      .field("reachDistance", &Follow_Points::reachDistance)
      .field("lights_signs", &Follow_Points::lights_signs, "Light")
      .field("lights_floor", &Follow_Points::lights_floor, "Light");
  for (const ClipArray& a : kArrays)
    b.field(a.name, a.member, "AudioClip");
  b.field("diab", &Follow_Points::diab)
      .field("mac", &Follow_Points::mac)
      .field("focus", &Follow_Points::focus)
      .field("blackImage", &Follow_Points::blackImage, "Image")
      .field("fadeDuration", &Follow_Points::fadeDuration);
}

void Follow_Points::reportOnce(const std::string& key, const std::string& message) {
  // insert reports true in second just for a new key, so a problem met on every frame is logged
  // once.
  if (reported_.insert(key).second)
    app().log.error("Follow_Points on " + node().path() + ": " + message);
}

// Activation ------------------------------------------------------------------------------------

void Follow_Points::start() {
  audiosource = node().getComponent<engine::AudioSource>();
  if (!audiosource) reportOnce("audiosource", "no AudioSource on the object; no narration plays");
  switchDisorder();
  startSequence(Reflection_Scene1());
}

void Follow_Points::switchDisorder() {
  // Another text, or none, matches no branch and leaves the three objects as the scene set them.
  const Text& scenario = record(*this).Scenario_Selected;
  if (scenario == "Diabetic Retinopathy") {
    setActive(mac, false);
    setActive(diab, true);
    setActive(focus, true);
  }
  if (scenario == "Macular Degeneration") {
    setActive(diab, false);
    setActive(focus, false);
    setActive(mac, true);
  }
  if (scenario == "Normal Vision") {
    setActive(mac, false);
    setActive(diab, false);
    setActive(focus, false);
  }
}

// Per-frame movement ----------------------------------------------------------------------------

void Follow_Points::update() {
  // A route that ends starts the next one through its sequence, so a later block may run in the
  // same frame.
  if (start_moving && !walk(points, start_moving, 1)) return;
  if (start_moving2 && !walk(points2, start_moving2, 2)) return;
  if (start_moving3 && !walk(points3, start_moving3, 3)) return;
}

bool Follow_Points::walk(const Route& route, bool& flag, int routeNumber) {
  if (route.empty()) return false;
  const auto index = static_cast<std::size_t>(currentPoint);
  engine::Node* target = index < route.size() ? route[index] : nullptr;
  if (!target) {
    reportOnce("route" + std::to_string(routeNumber) + "/" + std::to_string(currentPoint),
               "way-point " + std::to_string(currentPoint) + " of route " +
                   std::to_string(routeNumber) + " is empty; it is skipped");
    // An empty entry counts as reached without a step; as the last entry it still ends the route.
    arrive(route, flag, routeNumber);
    return true;
  }
  const glm::vec3 goal = target->position();
  stepTowards(goal);
  // Measured after the step and strictly below, so reachDistance must be above zero: at 0 even
  // standing on the goal would not count.
  if (glm::distance(node().position(), goal) < reachDistance) arrive(route, flag, routeNumber);
  return true;
}

void Follow_Points::stepTowards(glm::vec3 target) {
  engine::Node& self = node();
  const float dt = app().time.deltaTime;
  const float step = speed * dt;
  const glm::vec3 d = target - self.position();
  const float s = glm::dot(d, d);
  // Squares are compared to spare the root. Landing on the target when it is within one step
  // prevents overshoot, and s == 0 must not reach the division. At speed 2 and dt 0.02 the step is
  // 0.04.
  if (s == 0.0f || (step >= 0.0f && s <= step * step))
    self.setPosition(target);
  else
    self.setPosition(self.position() + d / std::sqrt(s) * step);

  // Taken again after the move: if the step landed on the target, the direction is zero and the
  // rotation is left alone.
  const glm::vec3 v = target - self.position();
  const float length = glm::length(v);
  const glm::vec3 direction = length > kMinDirection ? v / length : glm::vec3(0.0f);
  if (glm::dot(direction, direction) < kMinDirectionSquared) return;
  const glm::quat look = engine::math::lookRotation(direction, {0, 1, 0});
  // The fraction is of the angle still left, so the turn eases out: at dt 0.02 it closes 1 % in a
  // frame.
  self.setRotation(
      engine::math::slerp(self.rotation(), look, engine::math::clamp01(dt * kTurnRate)));
}

void Follow_Points::arrive(const Route& route, bool& flag, int routeNumber) {
  // With three way-points, index 1 moves on to 2; at index 2 the test 3 < 3 fails and the route
  // ends.
  if (static_cast<std::size_t>(currentPoint) + 1 < route.size()) {
    ++currentPoint;
    return;
  }
  flag = false;
  if (routeNumber == 1) startSequence(Reflection_Scene3());
  if (routeNumber == 2) startSequence(Reflection_Scene4());
}

// Narration and lights --------------------------------------------------------------------------

void Follow_Points::narrate(int entry) {
  if (!audiosource) return;
  const int language = languageIndex(record(*this).Language);
  if (language >= 0) {
    const ClipArray& a = kArrays[language];
    const Clips& clips = this->*a.member;
    engine::AudioClip* clip = nullptr;
    if (static_cast<std::size_t>(entry) < clips.size())
      clip = clips[static_cast<std::size_t>(entry)];
    else
      reportOnce(std::string(a.name) + "/" + std::to_string(entry),
                 std::string(a.name) + " has no entry " + std::to_string(entry) +
                     "; that narration is silent");
    // For a missing entry this sets null, which keeps the previous narration from being heard
    // again.
    audiosource->setClip(clip);
  }
  audiosource->play();
}

bool Follow_Points::voicePlaying() const {
  // False without a source, so the waits on the voice end at once and the walk goes on.
  return audiosource && audiosource->isPlaying();
}

void Follow_Points::rampLights(const Lights& lights, const char* name) {
  // Gathers the empty indexes into one message, such as "2, 5", since reportOnce lets through one
  // per array name.
  std::string empty;
  for (std::size_t i = 0; i < lights.size(); ++i) {
    if (lights[i])
      startSequence(ChangeLightIntensity(lights[i], 0.0f, kLightsEnd, kLightsRamp));
    else
      empty += (empty.empty() ? "" : ", ") + std::to_string(i);
  }
  if (!empty.empty())
    reportOnce(name, std::string(name) + " has empty entries (" + empty + "); they are skipped");
}

TimedSequence Follow_Points::ChangeLightIntensity(engine::Light* light, float start, float end,
                                                  float duration) {
  if (!light) co_return;
  engine::Elapsed t;
  while (!t.reached(duration)) {
    // Written before time is added, so the first value is start; halfway through 5 s, a ramp from
    // 0 to 0.3 is at 0.15.
    light->intensity = start + t.fraction(duration) * (end - start);
    t.add(app().time.deltaTime);
    co_await engine::NextFrame{};
  }
  light->intensity = end;
}

TimedSequence Follow_Points::FadeInCode() {
  if (!blackImage) reportOnce("blackImage", "blackImage is not set; the fade shows nothing");
  engine::Image* image = blackImage;
  glm::vec4 color = image ? image->color : glm::vec4(0.0f);
  // color is captured by reference and lives in the sequence's own frame, so it outlasts the
  // waits. Its red, green and blue are read once, at the start.
  auto apply = [image, &color](float alpha) {
    color.a = alpha;
    if (image) image->color = color;
  };
  engine::Elapsed elapsed;
  apply(0.0f);
  while (!elapsed.reached(fadeDuration)) {
    elapsed.add(app().time.deltaTime);
    apply(elapsed.fraction(fadeDuration));
    co_await engine::NextFrame{};
  }
  apply(1.0f);
  app().log.info("Fade-in complete!");
}

// The walk's sequences --------------------------------------------------------------------------

TimedSequence Follow_Points::Reflection_Scene1() {
  co_await engine::Seconds{3};
  narrate(0);
  co_await engine::While{[this] { return voicePlaying(); }};
  startSequence(Reflection_Scene2());
}

TimedSequence Follow_Points::Reflection_Scene2() {
  narrate(1);
  start_moving = true;
  rampLights(lights_signs, "lights_signs");
  co_await engine::While{[this] { return voicePlaying(); }};
}

// Started by arrive, not by the voice, so narrate may replace a second narration that is still
// playing.
TimedSequence Follow_Points::Reflection_Scene3() {
  narrate(2);
  start_moving = false;
  start_moving2 = true;
  // arrive leaves the index at route 1's last way-point; route 2 would begin there without this.
  currentPoint = 0;
  rampLights(lights_floor, "lights_floor");
  co_await engine::While{[this] { return voicePlaying(); }};
}

TimedSequence Follow_Points::Reflection_Scene4() {
  narrate(3);
  start_moving = false;
  start_moving2 = false;
  currentPoint = 0;
  start_moving3 = true;
  // Waits on the voice alone; route 3 may still be under way when the menu loads.
  co_await engine::While{[this] { return voicePlaying(); }};
  co_await engine::Seconds{2};
  // Runs beside the next wait instead of before it; with a fadeDuration above 2 the load would
  // come before full black.
  startSequence(FadeInCode());
  co_await engine::Seconds{2};
  record(*this).lastMenu = "Scenarios";
  app().scenes().requestLoad(kMainMenuScene);
}

}  // namespace evacvr
