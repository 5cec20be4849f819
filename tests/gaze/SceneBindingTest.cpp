// The gaze components as a scene file sets them up: every field bound under its scene name.
#include <gtest/gtest.h>

#include "Scripts/CountTime.h"
#include "Scripts/GazeRaycast.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/InfoPoints.h"
#include "Scripts/ScriptTypes.h"
#include "engine/io/SceneLoader.h"
#include "tests/support/World.h"

namespace {

// Loads a fixture scene with the script types registered, then compares each component's fields
// with the values the file should have set. Numbers are compared by value, nodes and materials by
// address, so a reference has to resolve to the very object in the scene or catalogue. At the end
// an operation is invoked by name through the registry.
TEST(GazeSceneBinding, ScenesSetEveryFieldByNameAndReachTeleportRandomly) {
  evacvr::test::World w;
  evacvr::registerScriptTypes(w.app.registry);
  engine::AssetCatalogue assets;
  // Keeps references to the catalogue's own materials; the later checks compare these addresses.
  auto& grey = assets.addMaterial("grey", std::make_unique<engine::Material>());
  auto& green = assets.addMaterial("green", std::make_unique<engine::Material>());
  engine::SceneFileOptions opt;
  std::string error;
  auto scene = engine::SceneLoader(w.app, assets)
                   .load(EVACVR_TEST_FIXTURES "/gaze/targets.json", 2, opt, error);
  // Stops here with the loader's message, since the lines below dereference the scene.
  ASSERT_TRUE(scene) << error;

  auto* ray = scene->find("Rig/Head")->getComponent<evacvr::GazeRaycast>();
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray->maxDistance, 7.5f);

  auto* arrow = scene->find("Arrow3")->getComponent<evacvr::GazeTeleport>();
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->gazeTime, 1.5f);
  EXPECT_EQ(arrow->moveDuration, 0.5f);
  EXPECT_EQ(arrow->arrow_number, 3);
  EXPECT_EQ(arrow->parent_tr, scene->find("Rig"));
  EXPECT_EQ(arrow->InactiveMaterial, &grey);
  EXPECT_EQ(arrow->GazedAtMaterial, &green);

  auto* info = scene->find("Info1")->getComponent<evacvr::InfoPoints>();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->gazeTime, 1.0f);
  EXPECT_EQ(info->moveDuration, 2.0f);
  EXPECT_EQ(info->parent_tr, scene->find("Rig"));
  EXPECT_EQ(info->info_number, 1);

  auto* plan = scene->find("Plan")->getComponent<evacvr::CountTime>();
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->GazedAtMaterial, &green);

  for (const char* kind : {"GazeTeleport", "CountTime"}) {
    const auto* type = w.app.registry.find(kind);
    ASSERT_TRUE(type && type->operation("TeleportRandomly")) << kind;
  }
  // Reached through the registry the way a scene control calls it.
  w.app.registry.find("CountTime")->operation("TeleportRandomly")->invoke(*plan);
  // The message names Plan, which shows that the call by name reached this component. Plan has no
  // parent to move, so the log line is the visible result.
  EXPECT_TRUE(w.logged(
      "TeleportRandomly on Plan: the target has no parent object to relocate; nothing is moved"));
}

}  // namespace
