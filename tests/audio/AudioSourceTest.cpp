/*
 * Plays silent clips of known length and checks when a source reports playing and where its
 * playhead stands as frames pass. Sound is never heard or mixed here: the audio clock installed by
 * installAudio moves the playheads by game time, so each test starts a source, runs a number of
 * frames and reads the state back. Most tests step by 0.25 s, which a float holds exactly, so
 * times can be compared for equality; a 2.0 s clip then ends on the eighth frame after play.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioLayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "tests/support/World.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using evacvr::test::World;

// Plays its source and notes the game time at which a wait-while-playing ends.
class Speaker : public engine::Component {
 public:
  AudioSource* source = nullptr;
  // Both times stay at -1 until their point in the sequence is reached, so a wait that never ended
  // cannot pass for one that did.
  double playedAt = -1;
  double resumedAt = -1;
  void speak() { startSequence(Speak()); }

 private:
  // The condition reads source through this, so the component and its source must both live until
  // the wait is over. Each time is taken right after its step, in the frame in which the sequence
  // runs.
  engine::TimedSequence Speak() {
    source->play();
    playedAt = app().time.time;
    co_await engine::While([this] { return source->isPlaying(); });
    resumedAt = app().time.time;
  }
};

// World comes first among the members because the clip and the node live in its app; the two
// pointers only refer to them. Audio is installed before the clip store is asked for.
struct Fixture {
  explicit Fixture(float dt) : world(dt) {
    engine::installAudio(world.app);
    clip = &world.app.get<engine::AudioClips>().add("two", AudioClip::makeSilent(2.0, 8000));
    source = &world.node("Voice").addComponent<AudioSource>();
    source->clip = clip;
  }
  World world;
  AudioClip* clip;
  AudioSource* source;
};

struct TimingCase {
  float dt;
  // The clip lasts 2.0 s, which is 120 frames of 1/60 s or 8 of 0.25 s. The last of them is the
  // one that ends it, leaving 119 and 7.
  int framesPlaying;  // frames after play() that still read playing
};

class ClipTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(ClipTiming, PlaysUntilFirstFrameAtOrPastTheEnd) {
  const TimingCase c = GetParam();
  Fixture f(c.dt);
  // Lets some game time pass, so that playback has to be counted from play() and not from time
  // zero.
  f.world.frames(3);
  const double t0 = f.world.app.time.time;
  f.source->play();
  for (int i = 1; i <= c.framesPlaying; ++i) {
    f.world.frames(1);
    ASSERT_TRUE(f.source->isPlaying()) << "frame " << i;
    EXPECT_LT(f.world.app.time.time - t0, 2.0);
  }
  f.world.frames(1);
  // The step 1/60 has no exact binary form, so 120 of them may add up to slightly less than 2.0;
  // hence the small allowance.
  EXPECT_GE(f.world.app.time.time - t0, 2.0 - 1e-6);
  EXPECT_FALSE(f.source->isPlaying());
  // A source that has ended must not start again by itself.
  f.world.frames(5);
  EXPECT_FALSE(f.source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ClipTiming,
                         ::testing::Values(TimingCase{1.0f / 60, 119}, TimingCase{0.25f, 7}));

TEST(AudioSource, WaitWhilePlayingEndsInTheFrameTheClipEnds) {
  Fixture f(0.25f);
  auto& speaker = f.world.node("Speaker").addComponent<Speaker>();
  speaker.source = f.source;
  f.world.frames(2);
  speaker.speak();
  f.world.runFor(3);
  // Eight steps of 0.25 s are exactly 2.0 s, so equality holds only if the wait is looked at after
  // the clip has ended in that same frame. One frame later would give 2.25.
  EXPECT_DOUBLE_EQ(speaker.resumedAt, speaker.playedAt + 2.0);
}

TEST(AudioSource, PlayedBeforeTheClockStepCountsFromTheNextFrame) {
  // A gaze click (platform input, before the audio clocks) that plays a line must not lose the
  // frame it was clicked in.
  Fixture f(0.25f);
  // The hook runs in each frame, and play() restarts the clip, so without this flag the playhead
  // would never get anywhere.
  bool clicked = false;
  f.world.app.hooks.install(engine::FrameSlot::Drivers, [&](engine::Scene&) {
    if (!clicked) f.source->play();
    clicked = true;
  });
  // The frame of the click leaves the playhead at 0. Seven more bring it to 1.75 s, still playing,
  // and the eighth to 2.0 s, the end.
  f.world.frames(1);
  EXPECT_DOUBLE_EQ(f.source->time(), 0.0);
  f.world.frames(7);
  EXPECT_TRUE(f.source->isPlaying());
  f.world.frames(1);
  EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSource, PlayRestartsFromTheStart) {
  Fixture f(0.25f);
  f.source->play();
  f.world.frames(6);
  EXPECT_DOUBLE_EQ(f.source->time(), 1.5);
  // The playhead is back at 0 at once, without waiting for a frame, and the full eight frames are
  // needed again. Had the 1.5 s been kept, the clip would have ended after two.
  f.source->play();
  EXPECT_DOUBLE_EQ(f.source->time(), 0.0);
  f.world.frames(7);
  EXPECT_TRUE(f.source->isPlaying());
  f.world.frames(1);
  EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSource, PlayWithNoClipPlaysNothing) {
  Fixture f(0.25f);
  f.source->clip = nullptr;
  f.source->play();
  EXPECT_FALSE(f.source->isPlaying());
  f.world.frames(1);
  EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSource, StopEndsPlaybackAndResetsThePlayhead) {
  Fixture f(0.25f);
  f.source->play();
  f.world.frames(2);
  // Both effects are checked before a frame runs: stopping does not wait for the audio clock.
  f.source->stop();
  EXPECT_FALSE(f.source->isPlaying());
  EXPECT_DOUBLE_EQ(f.source->time(), 0.0);
  f.world.frames(1);
  EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSource, LoopWrapsAtTheClipEnd) {
  Fixture f(0.25f);
  f.source->loop = true;
  f.source->play();
  f.world.frames(9);  // 2.25 s into a 2.0 s clip
  EXPECT_TRUE(f.source->isPlaying());
  EXPECT_DOUBLE_EQ(f.source->time(), 0.25);
  f.world.frames(7);  // exactly 4.0 s: back at the start, not at the end
  EXPECT_TRUE(f.source->isPlaying());
  EXPECT_DOUBLE_EQ(f.source->time(), 0.0);
}

TEST(AudioSource, ChangingTheClipStopsPlayback) {
  Fixture f(0.25f);
  f.source->play();
  AudioClip other = AudioClip::makeSilent(1.0, 8000);
  // Goes through setClip, which stops playback, and not through the clip field that the fixture
  // assigns directly.
  f.source->setClip(&other);
  EXPECT_FALSE(f.source->isPlaying());
  f.source->play();
  f.world.frames(4);
  EXPECT_FALSE(f.source->isPlaying());  // ended by the 1.0 s clip's length
}

// The frames add up across the changes: 1 and 2 give 0.75 s, 4 more give 1.75 s, and the last one
// reaches 2.0 s.
TEST(AudioSource, NodeActivityAndEnabledStateDoNotAffectPlayback) {
  Fixture f(0.25f);
  f.source->play();
  f.world.frames(1);
  f.source->node().setActive(false);
  f.world.frames(2);
  EXPECT_TRUE(f.source->isPlaying());
  EXPECT_DOUBLE_EQ(f.source->time(), 0.75);  // the clock kept running while inactive
  f.source->setEnabled(false);
  f.world.frames(4);
  EXPECT_TRUE(f.source->isPlaying());
  f.world.frames(1);
  EXPECT_FALSE(f.source->isPlaying());  // still ends on time
}

TEST(AudioSource, PlayOnAwakePlaysAtCreation) {
  World world(0.25f);
  engine::installAudio(world.app);
  AudioClip& clip = world.app.get<engine::AudioClips>().add("c", AudioClip::makeSilent(1.0, 8000));
  engine::Node& n = world.node("Alarm");
  // playOnAwake is looked at when the component is created, so the node stays off until the clip
  // and the flag are set.
  n.setActive(false);
  auto& s = n.addComponent<AudioSource>();
  s.clip = &clip;
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());  // not created while the node is inactive
  n.setActive(true);
  EXPECT_TRUE(s.isPlaying());
}

TEST(AudioSource, SourcesOfAnUnloadedSceneAreGone) {
  World world(0.25f);
  engine::installAudio(world.app);
  AudioClip& clip = world.app.get<engine::AudioClips>().add("c", AudioClip::makeSilent(5.0, 8000));
  // Scene 0 starts a 5 s clip, far longer than the frames run below, so its source is still
  // playing when the scene is unloaded. Scene 1 is empty. The clip belongs to the app's store and
  // outlives both.
  world.useSceneBuilders({[&clip](engine::Scene& s) {
                            auto& src = s.createNode("Voice").addComponent<AudioSource>();
                            src.clip = &clip;
                            src.playOnAwake = true;
                          },
                          [](engine::Scene&) {}});
  ASSERT_TRUE(world.scene().find("Voice")->getComponent<AudioSource>()->isPlaying());
  world.app.scenes().requestLoad(1);
  world.frames(3);  // the hook must not touch the destroyed source (ASan)
  EXPECT_EQ(world.scene().index(), 1);
  EXPECT_EQ(world.scene().findComponent<AudioSource>(true), nullptr);
}

TEST(AudioLayer, InstallIsIdempotentAndRegistersTypes) {
  World world(0.25f);
  engine::installAudio(world.app);
  engine::installAudio(world.app);
  // A second hook in this slot would mean a second clock step in each frame.
  EXPECT_EQ(world.app.hooks.count(engine::FrameSlot::AudioClocks), 1u);
  engine::registerAudioTypes(world.app.registry);
  const engine::TypeInfo* t = world.app.registry.find("AudioSource");
  ASSERT_NE(t, nullptr);
  const engine::FieldInfo* clipField = t->field("clip");
  ASSERT_NE(clipField, nullptr);
  // The field must be known as a reference to an AudioClip asset, not as a plain value.
  EXPECT_EQ(clipField->kind, engine::FieldKind::AssetRef);
  EXPECT_EQ(clipField->refTypeName, "AudioClip");
  for (const char* name : {"loop", "volume", "playOnAwake"})
    EXPECT_NE(t->field(name), nullptr);
  EXPECT_NE(world.app.registry.find("Animator"), nullptr);
}

}  // namespace
