/*
 * Runs the spoken tutorial as a chain of coroutines, one for each step. start() launches the
 * introduction, which leads on to the first spot by itself; after that, trigger contacts launch
 * the second spot and the closing, and the closing asks for the scenario scene. The steps share
 * the AudioSource found in start(), so a step that begins while another is speaking takes over its
 * source.
 */
#include "Scripts/Tutorial.h"

#include "Scripts/LanguageClips.h"
#include "Scripts/Record.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vr/VrRuntime.h"

namespace evacvr {

using engine::AudioClip;
using engine::AudioSource;
using engine::TimedSequence;

namespace {

// One table serves both describe() and pickClip(); its rows follow the order of kLanguages.
constexpr LanguageClipArrays<Tutorial> kArrays = {{{"EN_FEM_TUT", &Tutorial::EN_FEM_TUT},
                                                   {"GR_TUT", &Tutorial::GR_TUT},
                                                   {"SPA_TUT", &Tutorial::SPA_TUT},
                                                   {"DE_TUT", &Tutorial::DE_TUT},
                                                   {"POR_TUT", &Tutorial::POR_TUT}}};

// Positions in the clip arrays, the same for every language.
constexpr int kIntroduction = 0;
constexpr int kFirstSpot = 1;
constexpr int kSecondSpot = 2;
constexpr int kClosing = 3;
constexpr int kClosingSecond = 4;
constexpr int kScenarioScene = 2;

// A missing source plays nothing, so every wait on it ends at its first check.
void play(AudioSource* source, AudioClip* clip) {
  if (!source) return;
  source->setClip(clip);
  source->play();
}

}  // namespace

void Tutorial::describe(engine::TypeBuilder<Tutorial>& b) {
  b.field("point1", &Tutorial::point1).field("point2", &Tutorial::point2);
  describeLanguageClips(b, kArrays);
}

// False means no clip array could be chosen, and `clip` is left untouched. True with a null clip
// means the array lacks this entry: the step still runs, silently, and the gap is logged once per
// language and entry.
bool Tutorial::pickClip(int entry, AudioClip*& clip) {
  const std::optional<LanguageClip> pick = pickLanguageClip(*this, kArrays, entry);
  if (!pick) return false;
  clip = pick->clip;
  if (!clip && reportedMissing_.emplace(pick->language, entry).second)
    app().log.error("Tutorial on " + node().path() + ": " + pick->array + " has no entry " +
                    std::to_string(entry) + "; that step goes on silently");
  return true;
}

bool Tutorial::vrRunning() {
  engine::VrRuntime* vr = engine::vrRuntime(app());
  return vr && vr->isRunning();
}

void Tutorial::start() {
  audioSource = node().getComponent<AudioSource>();
  if (!audioSource)
    app().log.error("Tutorial on " + node().path() +
                    ": no AudioSource on the object; no clip plays");
  AudioClip* clip = nullptr;
  if (!pickClip(kIntroduction, clip)) return;
  startSequence(FirstAudioAnd15Sec(audioSource, clip));
}

TimedSequence Tutorial::FirstAudioAnd15Sec(AudioSource* source, AudioClip* clip) {
  // vrRunning() is also false while there is no runtime, so the introduction holds until one
  // exists and runs.
  co_await engine::Until{[this] { return vrRunning(); }};
  co_await engine::Seconds{5};
  play(source, clip);
  co_await engine::While{[source] { return source && source->isPlaying(); }};
  app().log.info("Clip finished! Starting15-second timer...");
  // With a 20 s clip the first spot follows 5 + 20 + 10 = 35 s after VR is seen running.
  co_await engine::Seconds{10};
  app().log.info("10 seconds have passed after audio ended!");
  AudioClip* next = nullptr;
  if (pickClip(kFirstSpot, next)) startSequence(SecondAudioFirstSpot(audioSource, next));
}

TimedSequence Tutorial::SecondAudioFirstSpot(AudioSource* source, AudioClip* clip) {
  // Not a coroutine itself: it hands back the one made by showPointAndSpeak().
  return showPointAndSpeak(point1, source, clip);
}

TimedSequence Tutorial::ThirdAudioSecondSpot(AudioSource* source, AudioClip* clip) {
  return showPointAndSpeak(point2, source, clip);
}

TimedSequence Tutorial::showPointAndSpeak(engine::Node* point, AudioSource* source,
                                          AudioClip* clip) {
  if (point) point->setActive(true);
  play(source, clip);
  co_await engine::While{[source] { return source && source->isPlaying(); }};
}

TimedSequence Tutorial::FourthAudioFinalAudio(AudioSource* source, AudioClip* clip) {
  play(source, clip);
  co_await engine::While{[source] { return source && source->isPlaying(); }};
  AudioClip* second = nullptr;
  if (source) {
    if (pickClip(kClosingSecond, second)) source->setClip(second);
    source->play();
  }
  co_await engine::While{[source] { return source && source->isPlaying(); }};
  // Asked for last, so both closing clips are over before the scene changes.
  app().scenes().requestLoad(kScenarioScene);
}

void Tutorial::onTriggerEnter(engine::Node& other) {
  AudioClip* clip = nullptr;
  // The name is compared first, so contact with other objects neither picks a clip nor logs a
  // missing one.
  if (other.name() == "Trigger1" && pickClip(kSecondSpot, clip))
    startSequence(ThirdAudioSecondSpot(audioSource, clip));
  if (other.name() == "Tut2" && pickClip(kClosing, clip))
    startSequence(FourthAudioFinalAudio(audioSource, clip));
}

void Tutorial::onTriggerStay(engine::Node& other) {
  if (other.name() != "Tut2") return;
  // Hides the mesh on this component's own object, not the one on Tut2.
  if (auto* mesh = node().getComponent<engine::MeshRenderer>()) mesh->setEnabled(false);
}

}  // namespace evacvr
