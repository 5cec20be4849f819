// The desktop runtime's viewer profiles: where they are kept, what a scan offers, and when a
// choice is taken up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Scripts/Record.h"
#include "app/AppSetup.h"
#include "app/window/DesktopVrRuntime.h"
#include "app/window/ViewerChooser.h"
#include "engine/core/Log.h"
#include "tests/support/World.h"

namespace {

namespace fs = std::filesystem;

// Each instance gets its own path from the process id and a running counter. The constructor only
// clears that path and doesn't create the directory, so a test that writes a file there must
// create it first.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("evacvr-gl-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static int& counter() {
    static int n = 0;
    return n;
  }
};

TEST(ViewerProfiles, ScanChoiceIsStoredAndTakenUpFromTheNextFrame) {
  TempDir dir;
  engine::Log log;
  evacvr::DesktopVrRuntime vr(log, dir.path.string());
  EXPECT_FALSE(vr.hasStoredViewerParameters());
  EXPECT_FALSE(vr.choose(1)) << "no chooser is open before a scan";

  vr.scanViewerParameters();
  ASSERT_TRUE(vr.chooserOpen());
  // An index outside the list is refused and leaves the chooser open, so the valid choice below
  // needs no second scan.
  EXPECT_FALSE(vr.choose(99));
  EXPECT_TRUE(vr.chooserOpen());
  ASSERT_TRUE(vr.choose(1));
  EXPECT_FALSE(vr.chooserOpen());
  EXPECT_TRUE(vr.hasStoredViewerParameters());
  EXPECT_FALSE(vr.newViewerParametersAvailable()) << "a pairing completes after its frame";
  // The choice is already stored, but it is announced only once the next frame begins. Reloading
  // then takes it up and clears the announcement.
  vr.beginFrame();
  ASSERT_TRUE(vr.newViewerParametersAvailable());
  vr.reloadViewerParameters();
  EXPECT_FALSE(vr.newViewerParametersAvailable());
  EXPECT_EQ(vr.profile().name, evacvr::builtInViewerProfiles()[1].name);

  // A later start finds the stored profile.
  evacvr::DesktopVrRuntime again(log, dir.path.string());
  // The second runtime shares only the directory with the first, so what it reports must have come
  // from disk.
  EXPECT_TRUE(again.hasStoredViewerParameters());
  EXPECT_EQ(again.profile().name, evacvr::builtInViewerProfiles()[1].name);
  EXPECT_FLOAT_EQ(again.profile().k1, evacvr::builtInViewerProfiles()[1].k1);
}

TEST(ViewerProfiles, BadFilesCountAsNoneStored) {
  // Each text breaks one thing: the second lacks k2, for instance, and the fourth sets the eyes
  // 6.4 apart where the second has 0.06.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", "{"},
      {"missing field", R"({"name":"x","interpupillaryDistance":0.06,"fieldOfView":60,"k1":0.2})"},
      {"wrong type",
       R"({"name":"x","interpupillaryDistance":"wide","fieldOfView":60,"k1":0,"k2":0})"},
      {"implausible eyes",
       R"({"name":"x","interpupillaryDistance":6.4,"fieldOfView":60,"k1":0,"k2":0})"},
      {"array", "[1,2]"},
  };
  for (const auto& [what, text] : cases) {
    TempDir dir;
    // Without the directory the write below would fail silently, and the test would pass on a
    // missing file instead of a bad one.
    fs::create_directories(dir.path);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // runtime looks for it.
    std::ofstream(dir.path / "viewer.json") << text;
    engine::Log log;
    evacvr::DesktopVrRuntime vr(log, dir.path.string());
    EXPECT_FALSE(vr.hasStoredViewerParameters()) << what;
    EXPECT_EQ(vr.profile().name, evacvr::ViewerProfile{}.name) << what;
    std::string error;
    evacvr::ViewerProfile p;
    EXPECT_FALSE(evacvr::loadViewerProfile((dir.path / "viewer.json").string(), p, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
}

TEST(ViewerProfiles, ConfigDirectoryFollowsXdgThenHome) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // The values are copied because setenv may invalidate the pointers from getenv. Afterwards the
  // pointers only tell whether each variable was set.
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(evacvr::defaultConfigDir(), "/tmp/cfg/evacvr");
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(evacvr::defaultConfigDir(), "/home/someone/.config/evacvr");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(evacvr::defaultConfigDir(), "/home/someone/.config/evacvr");
  // No else is needed here: the variable was unset just above, which is also right if it was unset
  // at the start.
  if (xdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  if (home)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST(ViewerProfiles, ChooserRowsAreHitWhereTheyAreDrawn) {
  const int w = 1280, h = 720;
  const auto items = evacvr::chooserItems(w, h, "Choose");
  std::size_t row = 0;
  for (const auto& item : items) {
    // Only profile rows have three spaces in their text, so the title and empty items are skipped.
    // Rectangles measure y from the bottom: one at y 400 and 40 high has its centre at 720 - 420 =
    // 300 from the top.
    if (item.text.empty() || item.text.find("   ") == std::string::npos) continue;
    // The row label's centre, in top-left window pixels.
    const glm::vec2 centre{item.rect.x + item.rect.z / 2, h - (item.rect.y + item.rect.w / 2)};
    // A miss returns an empty optional, which equals no row number, so it fails here too.
    EXPECT_EQ(evacvr::chooserRowAt(w, h, centre), row) << item.text;
    ++row;
  }
  // This catches a loop that skipped rows, or all of them, and so checked too little.
  EXPECT_EQ(row, evacvr::builtInViewerProfiles().size());
  EXPECT_EQ(evacvr::chooserRowAt(w, h, {2, 2}), std::nullopt);
}

// The title speaks the participant's language once one is chosen, English before.
TEST(ViewerProfiles, ChooserTitleIsInTheParticipantsLanguage) {
  evacvr::test::World world;
  std::string error;
  ASSERT_TRUE(evacvr::setUpApp(world.app, evacvr::defaultPaths(), error)) << error;
  EXPECT_EQ(evacvr::chooserTitle(world.app), "Choose your viewer");
  // The title is worked out again at each call, so changing the record is enough to switch its
  // language.
  evacvr::record(world.app).Language = "German";
  EXPECT_EQ(evacvr::chooserTitle(world.app), "Wählen Sie Ihre Brille");
  const auto items = evacvr::chooserItems(640, 360, evacvr::chooserTitle(world.app));
  EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                          [](const auto& i) { return i.text == "Wählen Sie Ihre Brille"; }));
}

}  // namespace
