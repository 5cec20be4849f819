// The desktop device's browser opener and the sound output, with stand-ins for the programs and
// devices the desktop would provide.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/window/DesktopDevice.h"
#include "app/window/SoundOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A directory with a stand-in xdg-open that records its arguments, first on PATH.
struct FakeOpener {
  fs::path dir = fs::temp_directory_path() / ("evacvr-opener-" + std::to_string(::getpid()));
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  FakeOpener() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args\"\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
  }
  ~FakeOpener() {
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
  }
  // The recorded lines once the opener has run (it runs beside the caller).
  std::vector<std::string> args() const {
    for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "args");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
      lines.push_back(l);
    return lines;
  }
};

TEST(DesktopDevice, OpensHttpsAddressesAsOneArgumentAndRefusesOthers) {
  FakeOpener opener;
  engine::Log log;
  auto& capture =
      static_cast<engine::CaptureSink&>(log.addSink(std::make_unique<engine::CaptureSink>()));
  evacvr::DesktopDevice device(log);

  // Characters a shell would act on arrive untouched, as a single argument.
  const std::string url = "https://example.org/a?b=1&c=$(id)`x`;d|e";
  ASSERT_TRUE(device.openUrl(url));
  EXPECT_EQ(opener.args(), (std::vector<std::string>{"1", url}));

  fs::remove(opener.dir / "args");
  for (const char* bad : {"http://example.org", "file:///etc/passwd", "https://", "javascript:x",
                          "https://exa mple.org"})
    EXPECT_FALSE(device.openUrl(bad)) << bad;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(opener.dir / "args")) << "nothing was started for refused addresses";
  EXPECT_EQ(capture.entries().size(), 5u);
}

TEST(DesktopDevice, MissingOpenerIsAFailureNotACrash) {
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  engine::Log log;
  evacvr::DesktopDevice device(log);
  EXPECT_FALSE(device.openUrl("https://example.org"));
  setenv("PATH", saved.c_str(), 1);
}

struct CountingMixer : engine::Mixer {
  std::atomic<int> calls{0};
  void mix(float* out, int frames, int channels, int) override {
    std::fill(out, out + frames * channels, 0.5f);
    ++calls;
  }
};

TEST(SoundOutputTest, MixesOnlyWhileNoFrameRuns) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::mutex frame;
  CountingMixer mixer;
  evacvr::SoundOutput out(mixer, frame);
  std::string error;
  ASSERT_TRUE(out.open(error)) << error;
  auto waitForCalls = [&](int n) {
    for (int i = 0; i < 500 && mixer.calls < n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  waitForCalls(2);
  ASSERT_GE(mixer.calls, 2);
  {
    // While a frame holds the lock the device waits (one mix may already have been under way).
    std::lock_guard<std::mutex> running(frame);
    const int before = mixer.calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(mixer.calls - before, 1);
  }
  const int after = mixer.calls;
  waitForCalls(after + 2);
  EXPECT_GE(mixer.calls, after + 2) << "mixing goes on once the frame is done";
  out.close();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
