/*
 * Writes small WAV files into a temporary folder and checks the three ways a clip reads them: all
 * at once, the length alone, or the length now and the sound on demand. One table of good and bad
 * files serves the first two, so they must agree on lengths and refusals, and its first entry
 * serves the third. The remaining tests cover the clip store, which names clips by their path
 * within a folder, and generated clips. 8-bit sound is compared after widening to 16 bits.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "tests/audio/WavFiles.h"

namespace {

using engine::AudioClip;
using namespace evacvr::test;

// Rows are filled by position, so one that expects a failure has to spell out 0, 0 and {} to reach
// the error. A null error means the file must load.
struct WavCase {
  // Names the row in failure output and also the file it is written to, so it has to be unique and
  // fit for a file name.
  const char* name;
  Bytes bytes;
  // Expected on success:
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
  // Expected on failure (a part of the message):
  const char* error = nullptr;
};

// A ramp of `count` samples, long enough that the data lies beyond the first few kilobytes.
std::vector<std::int16_t> ramp(std::size_t count, int step) {
  std::vector<std::int16_t> v(count);
  // Starts at -32768 and climbs by step, wrapping every 65536: with step 37 the second sample is
  // -32731. With step 256 each value is a multiple of 256, which is what lets the 8-bit case come
  // back unchanged.
  for (std::size_t i = 0; i < count; ++i)
    v[i] = static_cast<std::int16_t>(static_cast<int>(i) * step % 65536 - 32768);
  return v;
}

// 8-bit WAV samples are unsigned with silence at 128, so -32768 becomes 0, 0 becomes 128 and 256
// becomes 129. The division drops the low byte, so only multiples of 256 survive the way there and
// back.
Bytes bytes8(const std::vector<std::int16_t>& samples) {
  Bytes b;
  for (std::int16_t s : samples)
    b.push_back(static_cast<std::uint8_t>(s / 256 + 128));
  return b;
}

// Other tests take rows 0 and 1 by index: row 0 must stay a good two-channel file and row 1 a good
// one. Put new rows further down.
std::vector<WavCase> wavCases() {
  const Bytes stereo = pcm16({1000, -1000, 32767, -32768});
  const std::vector<std::int16_t> long16 = ramp(6000, 37), long8 = ramp(5000, 256);
  // The truncated rows give chunk a length greater than the bytes it gets: 20000 for 12000, and
  // 100 for 6. In partialFrame the six bytes are one and a half frames of four bytes. In mono8,
  // 255 widens to (255 - 128) * 256 = 32512.
  return {
      {"long16", riff({chunk("fmt ", fmtBody(1, 2, 48000, 16)), chunk("data", pcm16(long16))}),
       48000, 2, long16},
      {"long8", riff({chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("data", bytes8(long8))}), 8000,
       1, long8},
      {"longTruncated",
       riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", pcm16(long16), 20000)}),
       0,
       0,
       {},
       "truncated"},
      {"mono8",
       riff({chunk("fmt ", fmtBody(1, 1, 8000, 8)), chunk("data", {0, 128, 255})}),
       8000,
       1,
       {-32768, 0, 32512}},
      {"stereo16",
       riff({chunk("fmt ", fmtBody(1, 2, 44100, 16)), chunk("data", stereo)}),
       44100,
       2,
       {1000, -1000, 32767, -32768}},
      {"extraChunks",
       riff({chunk("LIST", {1, 2, 3}), chunk("fmt ", fmtBody(1, 1, 22050, 16)),
             chunk("fact", {0, 0, 0, 0}), chunk("data", pcm16({7, -7}))}),
       22050,
       1,
       {7, -7}},
      {"truncatedData",
       riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", pcm16({1, 2, 3}), 100)}),
       0,
       0,
       {},
       "truncated"},
      {"partialFrame",
       riff({chunk("fmt ", fmtBody(1, 2, 8000, 16)), chunk("data", {1, 2, 3, 4, 5, 6})}),
       0,
       0,
       {},
       "truncated"},
      {"float",
       riff({chunk("fmt ", fmtBody(3, 1, 8000, 32)), chunk("data", {0, 0, 0, 0})}),
       0,
       0,
       {},
       "not PCM (format tag 3)"},
      {"bits24",
       riff({chunk("fmt ", fmtBody(1, 1, 8000, 24)), chunk("data", {0, 0, 0})}),
       0,
       0,
       {},
       "unsupported sample size of 24 bits"},
      {"noData", riff({chunk("fmt ", fmtBody(1, 1, 8000, 16))}), 0, 0, {}, "no data chunk"},
      {"notRiff",
       Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
       0,
       0,
       {},
       "not a RIFF/WAVE file"},
  };
}

TEST(Wav, ParsesOrRefusesWithAClearMessage) {
  TempDir dir;
  for (const WavCase& c : wavCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write(std::string(c.name) + ".wav", c.bytes);
    // The clip starts with contents of its own, 0.5 s at 1000 Hz or 500 samples, so that a refused
    // read can be seen to leave them alone.
    AudioClip clip = AudioClip::makeSilent(0.5, 1000);
    std::string error;
    const bool ok = clip.loadWav(path, error);
    if (!c.error) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(clip.sampleRate, c.rate);
      EXPECT_EQ(clip.channels, c.channels);
      EXPECT_EQ(clip.samples, c.samples);
      // Samples are counted over all channels, so dividing by the channels gives frames, and
      // dividing by the rate gives seconds. For stereo16 that is 4 / 2 = 2 frames at 44100.
      EXPECT_DOUBLE_EQ(clip.length(), static_cast<double>(c.samples.size() / c.channels) / c.rate);
    } else {
      EXPECT_FALSE(ok);
      // The message must name the file as well as the reason.
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // A refused file leaves the clip as it was.
      EXPECT_EQ(clip.sampleRate, 1000);
      EXPECT_EQ(clip.samples.size(), 500u);
    }
  }
}

// Runs without sound read only the layout: the same files must give the same length or the same
// refusal, with no sound decoded.
TEST(Wav, LengthOnlyReadsAgreeWithFullReads) {
  TempDir dir;
  std::vector<WavCase> cases = wavCases();
  // Chunks before the format beyond the first few kilobytes: read whole instead.
  cases.push_back({"longHeader",
                   riff({chunk("LIST", Bytes(9000, 7)), chunk("fmt ", fmtBody(1, 1, 8000, 16)),
                         chunk("data", pcm16({1, 2, 3}))}),
                   8000,
                   1,
                   {1, 2, 3}});
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write(std::string(c.name) + ".wav", c.bytes);
    AudioClip clip = AudioClip::makeSilent(0.5, 1000);
    std::string error;
    const bool ok = clip.loadWavLength(path, error);
    if (!c.error) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(clip.sampleRate, c.rate);
      EXPECT_EQ(clip.channels, c.channels);
      // The frame count is known although no samples were read, so it cannot come from the size of
      // the samples here.
      EXPECT_EQ(clip.frames(), c.samples.size() / c.channels);
      EXPECT_DOUBLE_EQ(clip.length(), static_cast<double>(c.samples.size() / c.channels) / c.rate);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(clip.samples.size(), 500u);
    }
  }
  AudioClip clip;
  std::string error;
  // A fresh clip is used, because the ones above began with samples of their own. Row 1 is the
  // long 8-bit file.
  ASSERT_TRUE(clip.loadWavLength(dir.write("short.wav", cases[1].bytes), error));
  EXPECT_TRUE(clip.lengthOnly());
  EXPECT_TRUE(clip.samples.empty());
  EXPECT_FALSE(clip.loadWavLength("/nonexistent/x.wav", error));
  EXPECT_EQ(error, "cannot read clip /nonexistent/x.wav: cannot open the file");
}

// The window reads a clip's sound on its first play: until then only its length is known, then the
// same sound as a whole read; a file gone by then leaves the clip silent with its length.
TEST(Wav, LaterReadsGiveTheSameSound) {
  TempDir dir;
  // Row 0 has two channels, hence the divisions by 2 below: 6000 samples are 3000 frames.
  const WavCase c = wavCases()[0];
  const std::string path = dir.write("later.wav", c.bytes);
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(clip.loadWavLater(path, error)) << error;
  EXPECT_TRUE(clip.lengthOnly());
  EXPECT_EQ(clip.frames(), c.samples.size() / 2);
  ASSERT_TRUE(clip.decode(error)) << error;
  EXPECT_FALSE(clip.lengthOnly());
  EXPECT_EQ(clip.samples, c.samples);
  // Asking again once the sound is there succeeds and changes nothing the caller has to handle.
  EXPECT_TRUE(clip.decode(error));

  AudioClip gone;
  // The layout is read while the file still exists; the file is removed only afterwards, so it is
  // the later decode that fails.
  ASSERT_TRUE(gone.loadWavLater(path, error)) << error;
  std::filesystem::remove(path);
  EXPECT_FALSE(gone.decode(error));
  EXPECT_NE(error.find("cannot open the file"), std::string::npos) << error;
  EXPECT_EQ(gone.frames(), c.samples.size() / 2);
  EXPECT_TRUE(gone.samples.empty());
  // Putting off the sound does not put off the check: a missing file is refused straight away,
  // even by a clip that already holds sound.
  EXPECT_FALSE(clip.loadWavLater(path, error));
}

TEST(Wav, MissingFileIsAnError) {
  AudioClip clip;
  std::string error;
  EXPECT_FALSE(clip.loadWav("/nonexistent/x.wav", error));
  EXPECT_EQ(error, "cannot read clip /nonexistent/x.wav: cannot open the file");
}

TEST(AudioClips, LoadDirectoryIdsAreRelativePathsWithoutExtension) {
  TempDir dir;
  const Bytes good = riff({chunk("fmt ", fmtBody(1, 1, 8000, 16)), chunk("data", pcm16({1, 2}))});
  // The folders below the root become part of the id, joined by slashes, and the extension is
  // dropped.
  dir.write("voice/en/fem00.wav", good);
  // An extension in capitals counts as a WAV file too.
  dir.write("alarm.WAV", good);
  // Four bytes are too few for a header, so this file is reported as an error and is not among the
  // two counted as loaded. One bad file does not stop the others. The text file is passed over
  // without an error.
  const std::string broken = dir.write("voice/broken.wav", Bytes{'R', 'I', 'F', 'F'});
  dir.write("voice/readme.txt", Bytes{'x'});

  engine::AudioClips clips;
  std::vector<std::string> errors;
  EXPECT_EQ(clips.loadDirectory(dir.path().string(), errors), 2);
  // The ids come back in alphabetical order, not in the order the files were written.
  EXPECT_EQ(clips.ids(), (std::vector<std::string>{"alarm", "voice/en/fem00"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(broken), std::string::npos) << errors[0];
  const AudioClip* fem = clips.find("voice/en/fem00");
  ASSERT_NE(fem, nullptr);
  EXPECT_EQ(fem->id, "voice/en/fem00");
  EXPECT_EQ(fem->frames(), 2u);

  std::vector<std::string> missing;
  // A folder that does not exist loads nothing and gives one error.
  EXPECT_EQ(clips.loadDirectory((dir.path() / "none").string(), missing), 0);
  EXPECT_EQ(missing.size(), 1u);
}

TEST(AudioClips, AddingUnderAnExistingIdReplacesInPlace) {
  engine::AudioClips clips;
  AudioClip& first = clips.add("voice/x", AudioClip::makeSilent(1.0, 8000));
  AudioClip& second = clips.add("voice/x", AudioClip::makeSilent(3.0, 8000));
  EXPECT_EQ(&first, &second);  // scenes holding the pointer see the new sound
  EXPECT_DOUBLE_EQ(clips.find("voice/x")->length(), 3.0);
  EXPECT_EQ(clips.find("voice/y"), nullptr);
}

TEST(AudioClip, GeneratedClipsHaveTheAskedLength) {
  EXPECT_DOUBLE_EQ(AudioClip::makeSilent(2.0, 8000).length(), 2.0);
  const AudioClip tone = AudioClip::makeTone(0.5, 1000, 8000, 0.5f, 2);
  EXPECT_DOUBLE_EQ(tone.length(), 0.5);
  EXPECT_EQ(tone.channels, 2);
  // One period is 8000 / 1000 = 8 frames, so the peak is at frame 2, and two channels put that at
  // sample 4. Half of full scale is 0.5 * 32768 = 16384.
  EXPECT_EQ(tone.samples[2 * 2], 16384);  // quarter period of 1 kHz at 8 kHz: the peak
  // A negative length gives an empty clip, where a plain conversion to an unsigned size could ask
  // for a huge one.
  EXPECT_EQ(AudioClip::makeSilent(-1, 8000).frames(), 0u);
}

}  // namespace
