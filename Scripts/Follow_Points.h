#pragma once
// The reflection walk, on the object that carries the participant's view. After 3 s the first
// narration plays; when it ends the second starts, route 1 is walked and the sign lights ramp up.
// The end of route 1 starts the third narration, route 2 and the floor lights in the same frame;
// the end of route 2 starts the fourth narration and route 3. Two seconds after the fourth
// narration the view fades to black, and two seconds later the main menu (scene 0) loads at its
// scenario panel. An empty route stalls the walk where it is.
//
// Narration arrays hold four clips per language; with no language matched the voice plays what it
// holds. An entry an array does not hold counts as an empty entry (silence, the walk goes on); an
// empty light entry or way-point entry is skipped. Each is reported once.

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Light;
class Node;
}  // namespace engine

namespace evacvr {

class Follow_Points : public engine::Component {
 public:
  using Clips = std::vector<engine::AudioClip*>;
  using Lights = std::vector<engine::Light*>;
  using Route = std::vector<engine::Node*>;

  Route points;
  Route points2;
  Route points3;
  float speed = 2;
  float reachDistance = 0.5f;
  Lights lights_signs = Lights(14);
  Lights lights_floor = Lights(17);
  Clips ReflectionSounds = Clips(4);
  Clips DE_REF = Clips(4);
  Clips SPA_REF = Clips(4);
  Clips POR_REF = Clips(4);
  Clips GR_REF = Clips(4);
  engine::Node* diab = nullptr;
  engine::Node* mac = nullptr;
  engine::Node* focus = nullptr;
  engine::Image* blackImage = nullptr;
  float fadeDuration = 2;

  // Runtime state, never set by the scene. currentPoint indexes whichever route is walked; at most
  // one route flag is set.
  int currentPoint = 0;
  bool start_moving = false;
  bool start_moving2 = false;
  bool start_moving3 = false;
  engine::AudioSource* audiosource = nullptr;

  void start() override;
  void update() override;

  // Sets the light's intensity from `start` towards `end` linearly over `duration` seconds of game
  // time, beginning with `start` at once, and lands on `end`.
  engine::TimedSequence ChangeLightIntensity(engine::Light* light, float start, float end,
                                             float duration);
  // Raises blackImage's alpha from 0 to 1 over fadeDuration, keeping its colour.
  engine::TimedSequence FadeInCode();

  static void describe(engine::TypeBuilder<Follow_Points>& b);

 private:
  engine::TimedSequence Reflection_Scene1();
  engine::TimedSequence Reflection_Scene2();
  engine::TimedSequence Reflection_Scene3();
  engine::TimedSequence Reflection_Scene4();

  void switchDisorder();
  // One route block of the per-frame movement; false when the route is empty, which ends the
  // frame's movement.
  bool walk(const Route& route, bool& flag, int routeNumber);
  void stepTowards(glm::vec3 target);
  void arrive(const Route& route, bool& flag, int routeNumber);
  // Sets the narration clip by the language rule (keeping the clip when nothing matches), plays.
  void narrate(int entry);
  bool voicePlaying() const;
  void rampLights(const Lights& lights, const char* name);
  void reportOnce(const std::string& key, const std::string& message);

  std::set<std::string> reported_;
};

}  // namespace evacvr
