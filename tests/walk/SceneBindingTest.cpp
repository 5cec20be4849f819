// The tutorial and reflection-walk components as a scene file sets them up, by their scene names.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Scripts/Follow_Points.h"
#include "Scripts/ScriptTypes.h"
#include "Scripts/Tutorial.h"
#include "Scripts/TutorialPoints.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetCatalogue.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"
#include "tests/walk/WalkWorld.h"

namespace {

// Loads a scene fixture with the script types registered and compares the fields of its Tutorial,
// TutorialPoints and Follow_Points components with the objects in that scene. Clips are made
// first, because the resolver given to the asset catalogue looks their ids up while the loader
// runs. Node and component references are checked by pointer against scene->find, clip lists
// against the clip map, and timings by value. No frame is run, so the expectations see the fields
// as loading left them.
TEST(WalkSceneBinding, ScenesSetEveryFieldByName) {
  evacvr::test::World w;
  evacvr::registerScriptTypes(w.app.registry);
  evacvr::test::ClipStore store;
  std::map<std::string, engine::AudioClip*> clips;
  // Ids used in the expectations must be in this list: the map's operator[] adds a null pointer
  // for an unknown key, so the comparison would be with null instead of a clip.
  for (const char* id : {"en0", "en1", "en2", "en3", "en4", "gr0", "de1", "po0"})
    clips[id] = store.make(id, 1);
  engine::AssetCatalogue assets;
  // An id outside the map resolves to null.
  assets.setResolver("AudioClip", [&](const std::string& id) -> engine::Asset* {
    auto it = clips.find(id);
    return it == clips.end() ? nullptr : it->second;
  });
  engine::SceneFileOptions opt;
  std::string error;
  auto scene = engine::SceneLoader(w.app, assets)
                   .load(EVACVR_TEST_FIXTURES "/walk/components.json", 1, opt, error);
  ASSERT_TRUE(scene) << error;

  auto* tut = scene->find("Tutorial")->getComponent<evacvr::Tutorial>();
  ASSERT_TRUE(tut);
  EXPECT_EQ(tut->point1, scene->find("point1"));
  EXPECT_EQ(tut->point2, scene->find("point2"));
  EXPECT_EQ(tut->EN_FEM_TUT.size(), 5u);
  EXPECT_EQ(tut->EN_FEM_TUT[4], clips["en4"]);
  EXPECT_EQ(tut->GR_TUT, evacvr::Tutorial::Clips{clips["gr0"]}) << "a scene list replaces the five";
  EXPECT_TRUE(tut->SPA_TUT.empty());
  // A null entry keeps its slot, so de1 stays at index 1 instead of moving up to 0.
  EXPECT_EQ(tut->DE_TUT, (evacvr::Tutorial::Clips{nullptr, clips["de1"]}));
  EXPECT_EQ(tut->POR_TUT, evacvr::Tutorial::Clips{clips["po0"]});

  auto* point = scene->find("point1")->getComponent<evacvr::TutorialPoints>();
  ASSERT_TRUE(point);
  // Float holds values such as 1.5 = 1 + 0.5 exactly, so plain equality works for these timings.
  EXPECT_EQ(point->gazeTime, 1.5f);
  EXPECT_EQ(point->moveDuration, 0.75f);
  EXPECT_EQ(point->parent_tr, scene->find("Rig"));
  EXPECT_EQ(point->animator, scene->find("Rig/Body")->getComponent<engine::Animator>());

  auto* fp = scene->find("Follow_Points")->getComponent<evacvr::Follow_Points>();
  ASSERT_TRUE(fp);
  EXPECT_EQ(fp->points, (evacvr::Follow_Points::Route{scene->find("W1"), scene->find("W2")}));
  EXPECT_EQ(fp->points2, evacvr::Follow_Points::Route{scene->find("W3")});
  EXPECT_TRUE(fp->points3.empty());
  EXPECT_EQ(fp->speed, 1.5f);
  EXPECT_EQ(fp->reachDistance, 0.25f);
  auto* sign = scene->find("Sign")->getComponent<engine::Light>();
  auto* floor = scene->find("Floor")->getComponent<engine::Light>();
  EXPECT_EQ(fp->lights_signs, evacvr::Follow_Points::Lights{sign});
  // Order counts, and one light may sit in both lists: sign is entry 0 above and entry 1 here.
  EXPECT_EQ(fp->lights_floor, (evacvr::Follow_Points::Lights{floor, sign}));
  EXPECT_EQ(fp->ReflectionSounds[3], clips["en3"]);
  EXPECT_EQ(fp->GR_REF, evacvr::Follow_Points::Clips{clips["gr0"]});
  EXPECT_EQ(fp->DE_REF, evacvr::Follow_Points::Clips{clips["de1"]});
  EXPECT_TRUE(fp->SPA_REF.empty());
  EXPECT_EQ(fp->POR_REF, evacvr::Follow_Points::Clips{clips["po0"]});
  EXPECT_EQ(fp->diab, scene->find("diab"));
  EXPECT_EQ(fp->mac, scene->find("mac"));
  EXPECT_EQ(fp->focus, scene->find("focus"));
  EXPECT_EQ(fp->blackImage, scene->find("blackImage")->getComponent<engine::Image>());
  EXPECT_EQ(fp->fadeDuration, 4.0f);
}

}  // namespace
