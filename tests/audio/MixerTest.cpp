/*
 * Mixes sources into a float buffer and compares the samples with sums worked out by hand. Clips
 * are mostly filled with one constant value, so the expected level does not depend on the
 * position. Mixing reads each source's playhead without moving it; only world frames do that, so
 * several mixes in a row without a frame hear the same stretch of a clip again. The gain that
 * ducks a source under a voice does carry over from one mix to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioLayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SceneMixer.h"
#include "tests/audio/WavFiles.h"
#include "tests/support/World.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using evacvr::test::World;

// A 16-bit sample counts as value / 32768, so 16384 is 0.5 and 8192 is 0.25. makeSilent sizes the
// clip, and the fill replaces the zeros.
AudioClip constant(std::int16_t value, double seconds, int rate = 8000) {
  AudioClip c = AudioClip::makeSilent(seconds, rate);
  std::fill(c.samples.begin(), c.samples.end(), value);
  return c;
}

// The mixer is declared after the world, so it is built on a finished app and destroyed before it.
struct MixFixture {
  MixFixture() : world(0.25f), mixer(world.app) { engine::installAudio(world.app); }
  // The source only points to the clip, which the test must keep alive while it mixes. It is
  // returned silent; the caller decides whether to play it.
  AudioSource& source(AudioClip& clip, float volume) {
    auto& s = world.node("S").addComponent<AudioSource>();
    s.clip = &clip;
    s.volume = volume;
    return s;
  }
  World world;
  engine::SceneMixer mixer;
};

TEST(SceneMixer, SumsPlayingSourcesAtTheirVolumes) {
  MixFixture f;
  AudioClip half = constant(16384, 1.0);    // 0.5
  AudioClip quarter = constant(8192, 1.0);  // 0.25
  AudioClip loud = constant(32767, 1.0);
  f.source(half, 0.5f).play();
  f.source(quarter, 1.0f).play();
  f.source(loud, 1.0f);  // never played: silent

  // Holds 64 frames of two channels. The 9 is there so that a sample left unwritten, or added to
  // instead of overwritten, would show.
  std::vector<float> out(2 * 64, 9.0f);
  f.mixer.mix(out.data(), 64, 2, 8000);
  for (float v : out)
    ASSERT_FLOAT_EQ(v, 0.5f);  // 0.5 * 0.5 + 0.25, in both channels
}

// A clip read for its length alone (runs without sound) adds nothing; one whose sound is read on
// its first play (the window) sounds from that play on.
TEST(SceneMixer, AClipReadForItsLengthOnlyAddsNothing) {
  MixFixture f;
  evacvr::test::TempDir dir;
  using namespace evacvr::test;
  const std::string path = dir.write(
      "x.wav", riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", pcm16({8192, 8192}))}));
  AudioClip clip, later;
  std::string error;
  // The first clip learns only its length; the second also keeps what it needs to read its sound
  // later. The file holds two samples of 0.25.
  ASSERT_TRUE(clip.loadWavLength(path, error)) << error;
  ASSERT_TRUE(later.loadWavLater(path, error)) << error;
  AudioClip half = constant(16384, 1.0);
  f.source(clip, 1.0f).play();
  f.source(half, 1.0f).play();
  AudioSource& laterSource = f.source(later, 1.0f);
  std::vector<float> out(2, 9.0f);
  // Two sources play, but only the constant one has sound, so the sum is 0.5. The third has not
  // been played, and its clip is still empty.
  f.mixer.mix(out.data(), 2, 1, 8000);
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f}));
  EXPECT_TRUE(later.samples.empty());
  laterSource.play();
  // Playing has read the sound, which adds its 0.25 to the 0.5. No world frame has run, so both
  // samples are heard from the start.
  f.mixer.mix(out.data(), 2, 1, 8000);
  EXPECT_EQ(out, (std::vector<float>{0.75f, 0.75f}));
}

TEST(SceneMixer, MixesFromThePlayheadWithoutMovingIt) {
  MixFixture f;
  AudioClip ramp = AudioClip::makeSilent(1.0, 4);  // four frames: 0, 0.25, 0.5, 0.75
  for (int i = 0; i < 4; ++i)
    ramp.samples[i] = static_cast<std::int16_t>(i * 8192);
  AudioSource& s = f.source(ramp, 1.0f);
  s.play();
  f.world.frames(1);  // playhead 0.25 s = frame 1
  ASSERT_DOUBLE_EQ(s.time(), 0.25);

  std::vector<float> out(6);
  // Each output frame moves 4 / 8 = 0.5 clip frames on from frame 1: positions 1, 1.5, 2, 2.5, 3
  // and 3.5. The last has no following frame to blend with and holds 0.75.
  f.mixer.mix(out.data(), 6, 1, 8);  // twice the clip rate: halfway values interpolated
  const std::vector<float> expected{0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.75f};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
  EXPECT_DOUBLE_EQ(s.time(), 0.25);
}

TEST(SceneMixer, StereoClipToMonoIsAveragedAndSilenceAfterTheEnd) {
  MixFixture f;
  AudioClip stereo;
  stereo.sampleRate = 8000;
  stereo.channels = 2;
  // Samples of the two channels alternate. Each frame averages to (0.5 + 0) / 2 = 0.25, and after
  // the two frames the buffer is filled with zeros.
  stereo.samples = {16384, 0, 16384, 0};  // two frames, left 0.5, right 0
  f.source(stereo, 1.0f).play();
  std::vector<float> out(4, 1.0f);
  f.mixer.mix(out.data(), 4, 1, 8000);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.25f, 0.0f, 0.0f}));
}

TEST(SceneMixer, LimitsTheSumUnderTheCeilingWithoutFlatteningIt) {
  MixFixture f;
  // Two sources at -1.0 sum to -2.0, twice full scale. Each sample must come out between the
  // ceiling and -0.8, the first ones included, so the limiter has no time to settle in.
  AudioClip loud = constant(-32768, 1.0);
  f.source(loud, 1.0f).play();
  f.source(loud, 1.0f).play();
  std::vector<float> out(800);
  f.mixer.mix(out.data(), 800, 1, 8000);
  for (float v : out) {
    ASSERT_GE(v, -engine::SceneMixer::kCeiling);
    ASSERT_LT(v, -0.8f) << "limited, not silenced";
  }
}

TEST(SceneMixer, SourcesDuckUnderAVoiceLineAndComeBackAfterIt) {
  MixFixture f;
  AudioClip tone = constant(8192, 10.0);  // 0.25
  AudioClip line = constant(0, 0.5);      // a silent line still ducks
  AudioSource& siren = f.source(tone, 1.0f);
  siren.loop = true;
  // In decibels: 20 dB down is a factor of 0.1, which takes 0.25 to 0.025.
  siren.duckUnderVoice = 20;
  siren.play();
  AudioSource& voice = f.source(line, 1.0f);
  voice.voice = true;
  std::vector<float> out(800);  // 0.1 s at 8000
  f.mixer.mix(out.data(), 800, 1, 8000);
  EXPECT_FLOAT_EQ(out.back(), 0.25f) << "no line: full level";

  // No frame runs in this test, so the line stays at its start and counts as playing through each
  // mix until it is stopped.
  voice.play();
  f.mixer.mix(out.data(), 800, 1, 8000);
  EXPECT_LT(out.front(), 0.25f) << "ducks from the first sample";
  EXPECT_GT(out.front(), 0.2f) << "eases down rather than jumping";
  EXPECT_NEAR(out.back(), 0.025f, 1e-4f) << "20 dB down once ducked";

  voice.stop();
  // Ten mixes of 0.1 s give the gain one second to come back up. The level must then be the full
  // one again, not merely near it.
  for (int i = 0; i < 10; ++i)
    f.mixer.mix(out.data(), 800, 1, 8000);
  EXPECT_FLOAT_EQ(out.back(), 0.25f) << "back up after the line";
}

}  // namespace
