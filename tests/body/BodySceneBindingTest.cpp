// The body components as a scene file sets them up: every field bound under its scene name, and
// siblings listed after a component still found when it is created.
#include <gtest/gtest.h>

#include "HandController/ControllerHandsManager.h"
#include "MY MIRROR/MyMirror.h"
#include "Models/Characters/Player Avatars/Animations/AvatarAnimation.h"
#include "Scripts/Avatar Scripts/AvatarRotate.h"
#include "Scripts/Avatar Scripts/Body_Rotation.h"
#include "Scripts/Rotate_Lock.h"
#include "Scripts/ScriptTypes.h"
#include "Scripts/XButton.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputActions.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/World.h"

namespace {

// Loads a JSON scene fixture through the real scene loader and compares the fields of the body
// components with what the fixture gives them. Script types are registered first, then the asset
// resolver and the loader are set, and only then is scene 0 loaded. Values and references are read
// straight after the load. One frame is then run and an input action performed, to show that the
// components work with siblings, the mirror's material included.
TEST(BodySceneBinding, ScenesSetEveryFieldByName) {
  evacvr::test::World w;
  evacvr::registerScriptTypes(w.app.registry);
  engine::RenderTexture picture{256, 256};
  engine::AssetCatalogue assets;
  // The reference is kept because the last check reads this material again, after the mirror has
  // written its texture into it.
  auto& material = assets.addMaterial("mirror", std::make_unique<engine::Material>());
  // The fixture names its render texture by id, and this id leads to the local picture, so the
  // mirror's field can be compared by address. Another id gives null.
  assets.setResolver("RenderTexture", [&picture](const std::string& id) -> engine::Asset* {
    return id == "mirrorPicture" ? &picture : nullptr;
  });
  w.app.scenes().setLoader(
      [&assets](engine::App& app, int index, std::string& error) {
        engine::SceneFileOptions opt;
        return engine::SceneLoader(app, assets)
            .load(EVACVR_TEST_FIXTURES "/body/body.json", index, opt, error);
      },
      1);
  std::string error;
  // Stops the test here with the loader's message, because the lookups below use what find returns
  // without a null check.
  ASSERT_TRUE(w.app.scenes().loadNow(0, &error)) << error;
  engine::Scene* scene = &w.scene();
  engine::Node* head = scene->find("Rig/Head");

  auto* avatar = scene->find("Avatar")->getComponent<evacvr::AvatarRotate>();
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->cameraTransform, head);
  EXPECT_EQ(avatar->followDistance, 0.25f);
  EXPECT_EQ(avatar->minPitch, -50.0f);
  EXPECT_EQ(avatar->maxPitch, 70.0f);
  EXPECT_TRUE(scene->find("Avatar")->getComponent<evacvr::AvatarAnimation>());

  auto* body = scene->find("Body")->getComponent<evacvr::Body_Rotation>();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->cameraTransform, head);
  EXPECT_EQ(body->offsetDistance, 0.4f);
  ASSERT_TRUE(scene->find("Body")->getComponent<evacvr::Rotate_Lock>());
  EXPECT_EQ(scene->find("Body")->getComponent<evacvr::Rotate_Lock>()->mainCamera, head);

  auto* skip = scene->find("Skip")->getComponent<evacvr::XButton>();
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->playerCamera, head);
  // The four numbers differ from what an unset XButton works with (distance 2, offset 0, speeds 5
  // and 8, as its own tests show), so a field that was not bound would show up here.
  EXPECT_EQ(skip->distance, 1.5f);
  EXPECT_EQ(skip->heightOffset, -0.2f);
  EXPECT_EQ(skip->followSpeed, 4.0f);
  EXPECT_EQ(skip->rotateSpeed, 6.0f);

  auto* mirror = scene->find("Mirror")->getComponent<evacvr::MyMirror>();
  ASSERT_TRUE(mirror);
  EXPECT_EQ(mirror->mirrorCamera, scene->find("MirrorCamera")->getComponent<engine::Camera>());
  EXPECT_EQ(mirror->mirrorTexture, &picture);

  auto* hands = scene->find("LeftHand")->getComponent<evacvr::ControllerHandsManager>();
  ASSERT_TRUE(hands);
  EXPECT_EQ(hands->triggerActionReference, "LeftTrigger");
  EXPECT_EQ(hands->gripActionReference, "LeftGrip");

  // The rigid body and the animator come after their users in the file.
  w.frames(1);
  // The value reaches the Animator only if the hand manager enabled the action named in its field
  // and found its sibling.
  w.app.state<engine::InputActions>().action("LeftGrip").perform(0.75f);
  EXPECT_FLOAT_EQ(scene->find("LeftHand")->getComponent<engine::Animator>()->getFloat("Grip"),
                  0.75f);
  EXPECT_FALSE(w.logged("Rotate_Lock on Body has no Rigidbody to turn"));
  // The mirror writes its picture into the renderer's material, so this holds only after a frame
  // has run.
  EXPECT_EQ(material.mainTexture, &picture);
}

}  // namespace
