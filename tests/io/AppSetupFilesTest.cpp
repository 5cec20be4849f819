// Scenes load from the files as they are when loaded: an edit made after set-up is seen, and
// set-up reports its errors in a fixed order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/AppSetup.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/Process.h"

using evacvr::test::TempDir;

namespace {

struct SceneFolder {
  TempDir dir;
  // The first scene pulls in a prefab, so a test can edit a file that the scene only refers to.
  // The second stands alone.
  SceneFolder() {
    std::filesystem::create_directory(dir.file("prefabs"));
    dir.write("build.json", R"({"scenes": ["first.json", "second.json"]})");
    dir.write("first.json", R"({"nodes": [{"name": "Start"}, {"prefab": "prefabs/lamp.json"}]})");
    dir.write("second.json", R"({"nodes": [{"name": "Other"}]})");
    dir.write("prefabs/lamp.json", R"({"nodes": [{"name": "Lamp"}]})");
  }
  evacvr::AppPaths paths() const {
    evacvr::AppPaths p;
    p.scenesDir = dir.path();
    p.clipLengthsOnly = p.pictureSizesOnly = true;
    return p;
  }
};

TEST(AppSetupFiles, ScenesLoadFromFilesEditedAfterSetUp) {
  SceneFolder folder;
  engine::App app;
  std::string error;
  ASSERT_TRUE(evacvr::setUpApp(app, folder.paths(), error)) << error;
  ASSERT_TRUE(app.scenes().loadNow(0, &error)) << error;

  // Edited after a load kept it: same size, a later time.
  folder.dir.write("prefabs/lamp.json", R"({"nodes": [{"name": "Bulb"}]})");
  const std::string lamp = folder.dir.file("prefabs/lamp.json");
  // "Lamp" and "Bulb" have the same length, so the file's size does not give the edit away. Moving
  // the time on by a second makes the change visible even where the file system keeps coarse
  // times.
  std::filesystem::last_write_time(
      lamp, std::filesystem::last_write_time(lamp) + std::chrono::seconds(1));

  ASSERT_TRUE(app.scenes().loadNow(0, &error)) << error;
  // "Start" comes from the untouched scene file and "Bulb" from the edited prefab, so a change in
  // an included file is noticed by itself.
  EXPECT_NE(app.scenes().current()->find("Start"), nullptr);
  EXPECT_NE(app.scenes().current()->find("Bulb"), nullptr);
  EXPECT_EQ(app.scenes().current()->find("Lamp"), nullptr);
  ASSERT_TRUE(app.scenes().loadNow(1, &error)) << error;
  EXPECT_NE(app.scenes().current()->find("Other"), nullptr);
}

TEST(AppSetupFiles, BrokenSceneFileFailsItsLoadAsBefore) {
  SceneFolder folder;
  // Broken before set-up, yet set-up succeeds: a scene file's faults come out only when that scene
  // is loaded.
  folder.dir.write("second.json", R"({"nodes": [)");
  engine::App app;
  std::string error;
  ASSERT_TRUE(evacvr::setUpApp(app, folder.paths(), error)) << error;
  EXPECT_FALSE(app.scenes().loadNow(1, &error));
  EXPECT_EQ(error.rfind(folder.dir.file("second.json") + ": invalid JSON: ", 0), 0u) << error;
}

// The table is read first now; its error still comes only after the materials'.
TEST(AppSetupFiles, MaterialsErrorComesBeforeTheTableError) {
  SceneFolder folder;
  // Both files are bad at once, so the error that comes back shows which one is reported first.
  folder.dir.write("materials.json", "[1]");
  folder.dir.write("build.json", R"({"scenes": [1]})");
  std::string error;
  {
    engine::App app;
    EXPECT_FALSE(evacvr::setUpApp(app, folder.paths(), error));
    EXPECT_EQ(error, folder.dir.file("materials.json") + ": not a JSON object");
  }
  // With the materials file gone the table's error comes through, which also shows that a missing
  // materials file is no error. A new app is used, as the first one's set-up stopped halfway.
  std::filesystem::remove(folder.dir.file("materials.json"));
  engine::App app;
  EXPECT_FALSE(evacvr::setUpApp(app, folder.paths(), error));
  EXPECT_EQ(error, folder.dir.file("build.json") + ": field \"scenes\": each entry is a file name");
}

}  // namespace
