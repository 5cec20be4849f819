#pragma once
// The spoken tutorial on the participant's body. Once the VR runtime runs, it waits 5 s and speaks
// the introduction; 10 s after that ends it shows point1 and speaks the first spot. Contacts with
// "Trigger1" show point2 and speak the second spot; "Tut2" speaks the two closing clips and then
// loads the scenario (scene 2). A body named "Tut2" staying in the trigger volume hides the body's
// own mesh for good. Nothing enforces the order: each step starts when its cue arrives.
//
// Clip arrays hold five entries per language: introduction, first spot, second spot, closing 1 and
// closing 2. With no language matched nothing starts. An entry an array does not hold counts as an
// empty entry (the step goes on silently) and is reported once per array and entry.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class AudioClip;
class AudioSource;
class Node;
}  // namespace engine

namespace evacvr {

class Tutorial : public engine::Component {
 public:
  using Clips = std::vector<engine::AudioClip*>;

  engine::Node* point1 = nullptr;
  engine::Node* point2 = nullptr;
  Clips EN_FEM_TUT = Clips(5);
  Clips DE_TUT = Clips(5);
  Clips SPA_TUT = Clips(5);
  Clips POR_TUT = Clips(5);
  Clips GR_TUT = Clips(5);

  // Runtime state, never set by the scene: the voice source on this node, found at start.
  engine::AudioSource* audioSource = nullptr;

  void start() override;
  void onTriggerEnter(engine::Node& other) override;
  void onTriggerStay(engine::Node& other) override;

  static void describe(engine::TypeBuilder<Tutorial>& b);

 private:
  engine::TimedSequence FirstAudioAnd15Sec(engine::AudioSource* source, engine::AudioClip* clip);
  engine::TimedSequence SecondAudioFirstSpot(engine::AudioSource* source, engine::AudioClip* clip);
  engine::TimedSequence ThirdAudioSecondSpot(engine::AudioSource* source, engine::AudioClip* clip);
  engine::TimedSequence FourthAudioFinalAudio(engine::AudioSource* source, engine::AudioClip* clip);
  engine::TimedSequence showPointAndSpeak(engine::Node* point, engine::AudioSource* source,
                                          engine::AudioClip* clip);

  // The clip at `entry` of the record language's array. False when no language matches.
  bool pickClip(int entry, engine::AudioClip*& clip);
  bool vrRunning();

  std::set<std::pair<int, int>> reportedMissing_;  // (language, entry)
};

}  // namespace evacvr
