/*
 * Exercises the headless device, which records orientation, sleep, brightness, quit and address
 * requests so that a test can read them back. Both tests reach it through the fixture, whose world
 * holds the installed device. Refusals show in the world's log, which the address test empties
 * before each case to tie a message to its address.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/device/Device.h"
#include "engine/device/HeadlessDevice.h"
#include "tests/support/World.h"

using engine::HeadlessDevice;
using engine::Orientation;

namespace {

struct DeviceTest : ::testing::Test {
  evacvr::test::World world;
  // May be called again in the same test: installing twice keeps the first device. The reference
  // cast throws if the installed device is of another kind.
  HeadlessDevice& dev() {
    engine::installDevice(world.app);
    return dynamic_cast<HeadlessDevice&>(*engine::device(world.app));
  }
};

TEST_F(DeviceTest, RecordsWhatWasAsked) {
  HeadlessDevice& d = dev();
  engine::installDevice(world.app);
  ASSERT_EQ(engine::device(world.app), &d) << "a second install keeps the device";

  EXPECT_EQ(d.orientation(), Orientation::Portrait);
  d.setOrientation(Orientation::LandscapeLeft);
  d.setOrientation(Orientation::Portrait);
  EXPECT_EQ(d.orientation(), Orientation::Portrait);
  // The initial Portrait is not in the list, since only calls to setOrientation are recorded, in
  // call order.
  EXPECT_EQ(d.orientationRequests(),
            (std::vector<Orientation>{Orientation::LandscapeLeft, Orientation::Portrait}));

  EXPECT_FALSE(d.sleepTimeout());
  d.setSleepTimeout(engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(d.sleepTimeout(), engine::SleepTimeout::NeverSleep);
  // A refused value leaves the earlier setting in force and is logged.
  d.setSleepTimeout(-5);
  EXPECT_EQ(d.sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_TRUE(world.logged("Refused sleep time-out: -5"));
  d.setSleepTimeout(30);
  EXPECT_EQ(d.sleepTimeout(), 30);

  d.setBrightness(1.0f);
  EXPECT_EQ(d.brightness(), 1.0f);
  // Out-of-range values are clamped to [0, 1]: 1.7 reads back as 1 and -0.2 as 0. NaN comes after
  // the 0 and must still leave a usable number.
  d.setBrightness(1.7f);
  EXPECT_EQ(d.brightness(), 1.0f);
  d.setBrightness(-0.2f);
  EXPECT_EQ(d.brightness(), 0.0f);
  d.setBrightness(std::nanf(""));
  EXPECT_EQ(d.brightness(), 0.0f);

  EXPECT_FALSE(d.quitRequested());
  d.quit();
  EXPECT_TRUE(d.quitRequested());
  EXPECT_EQ(d.quitCalls(), 1);
}

struct UrlCase {
  const char* url;
  bool opened;
};

TEST_F(DeviceTest, OpensOnlyHttpsAddressesWithAHost) {
  // The scheme matches in upper or lower case, but a port or user name does not make up for a
  // lacking host. A space or line break refuses the whole address.
  const UrlCase cases[] = {
      {"https://example.org", true},
      {"https://example.org/project?lang=en#top", true},
      {"HTTPS://Example.org/", true},
      {"https://[::1]:8443/x", true},
      {"http://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"https://user@/", false},
      {"https:example.org", false},
      {"https://exa mple.org", false},
      {"https://example.org/\n--flag", false},
      {"", false},
  };
  HeadlessDevice& d = dev();
  std::vector<std::string> expectedOpened;
  for (const auto& c : cases) {
    world.clearLog();
    EXPECT_EQ(d.openUrl(c.url), c.opened) << c.url;
    if (c.opened) {
      expectedOpened.push_back(c.url);
      EXPECT_TRUE(world.logTexts().empty()) << c.url;
    } else {
      std::string shown = c.url;
      // The log shows a line break as '?', so an address cannot spread over two log lines.
      for (char& ch : shown)
        if (ch == '\n') ch = '?';
      EXPECT_EQ(world.logTexts(), (std::vector<std::string>{"Refused to open address: " + shown}))
          << c.url;
      EXPECT_EQ(world.logEntries().back().level, engine::LogLevel::Warning);
    }
  }
  EXPECT_EQ(d.openedUrls(), expectedOpened);
}

}  // namespace
