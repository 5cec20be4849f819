// What a participant hears in the evacuation, measured on the sound the headless run writes: the
// scenario script played twice with one seed, once whole and once with the voice lines left out,
// so that the difference is the voice and the second file is everything under it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/support/Process.h"

namespace {

using evacvr::test::runProcess;
using evacvr::test::TempDir;

const std::string kScript = EVACVR_SOURCE_DIR "/tests/scripts/scenario-exit.json";

engine::AudioClip record(const TempDir& dir, const std::string& name, bool muteVoice) {
  std::vector<std::string> args{EVACVR_BINARY, "--headless", "--script",    kScript,
                                "--seed",      "1",          "--audio-out", dir.file(name)};
  if (muteVoice) args.push_back("--mute-voice");
  const auto r = runProcess(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  engine::AudioClip clip;
  std::string error;
  EXPECT_TRUE(clip.loadWav(dir.file(name), error)) << error;
  return clip;
}

double db(double meanSquare) {
  return 10 * std::log10(meanSquare + 1e-12);
}

struct Span {
  std::size_t from, to;  // samples [from, to)
};

// Stretches where the voice is heard, pauses shorter than half a second inside a line bridged.
std::vector<Span> voiceSpans(const std::vector<int>& voice, int rate) {
  std::vector<Span> spans;
  const std::size_t bridge = static_cast<std::size_t>(rate) / 2;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    if (std::abs(voice[i]) <= 64) continue;
    if (!spans.empty() && i - spans.back().to < bridge)
      spans.back().to = i + 1;
    else
      spans.push_back({i, i + 1});
  }
  return spans;
}

TEST(EvacuationSound, TheVoiceStandsWellAboveTheSirenAndTheMixNeverClips) {
  TempDir dir;
  const engine::AudioClip whole = record(dir, "whole.wav", false);
  const engine::AudioClip rest = record(dir, "rest.wav", true);
  ASSERT_EQ(whole.samples.size(), rest.samples.size()) << "one seed, one run";
  ASSERT_GT(whole.samples.size(), 60u * whole.sampleRate) << "the walk lasts over a minute";

  std::vector<int> voice(whole.samples.size());
  int peak = 0;
  for (std::size_t i = 0; i < voice.size(); ++i) {
    voice[i] = whole.samples[i] - rest.samples[i];
    peak = std::max(peak, std::abs(static_cast<int>(whole.samples[i])));
  }
  EXPECT_LT(peak, 32767) << "a sample reached full scale: the mix clipped";

  // The siren alone, when no line plays, is loud: the sound is there to be measured.
  double loudest = -200;
  for (std::size_t i = 0; i + whole.sampleRate <= rest.samples.size(); i += whole.sampleRate) {
    double sum = 0;
    for (std::size_t j = i; j < i + whole.sampleRate; ++j)
      sum += double(rest.samples[j]) * rest.samples[j];
    loudest = std::max(loudest, db(sum / whole.sampleRate / (32768.0 * 32768.0)));
  }
  EXPECT_GT(loudest, -18) << "no siren heard";

  int measured = 0;
  for (const Span& s : voiceSpans(voice, whole.sampleRate)) {
    double v = 0, a = 0;
    for (std::size_t i = s.from; i < s.to; ++i) {
      v += double(voice[i]) * voice[i];
      a += double(rest.samples[i]) * rest.samples[i];
    }
    const double n = double(s.to - s.from) * 32768.0 * 32768.0;
    if (db(a / n) < -70) continue;  // a line before the siren starts
    ++measured;
    EXPECT_GE(db(v / n) - db(a / n), 10)
        << "line at " << double(s.from) / whole.sampleRate << " s: voice " << db(v / n)
        << " dBFS, siren " << db(a / n) << " dBFS";
  }
  EXPECT_GE(measured, 3) << "lines heard over the siren";
}

}  // namespace
