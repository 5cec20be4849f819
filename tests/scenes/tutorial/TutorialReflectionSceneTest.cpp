// The tutorial room (scene 1) and the reflection walk (scene 3) loaded in-process: their
// references and clips, the routes through the building; and the two participant scripts played
// by the built binary from the menu.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "MY MIRROR/MyMirror.h"
#include "Scripts/Buttons.h"
#include "Scripts/Follow_Points.h"
#include "Scripts/Record.h"
#include "Scripts/Tutorial.h"
#include "Scripts/TutorialPoints.h"
#include "Scripts/XButton.h"
#include "app/AppSetup.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/gl/Font.h"
#include "engine/math/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Raycast.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRaycast.h"
#include "engine/vr/GazePointer.h"
#include "tests/support/Process.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptRun.h"
#include "tests/support/World.h"

using evacvr::test::runProcess;
using evacvr::test::TempDir;
using evacvr::test::World;

namespace {

constexpr int kTutorial = 1;
constexpr int kReflection = 3;
const char* const kLanguageCodes[] = {"en", "el", "es", "de", "pt"};

struct SceneWorld : evacvr::test::SceneWorld {
  explicit SceneWorld(int index) : evacvr::test::SceneWorld(index, "Diabetic Retinopathy") {}
};

// Every entry 0..count-1 holds voice/<code>/<stem><entry>, and it is not silence.
void expectClips(const std::vector<engine::AudioClip*>& clips, const std::string& code,
                 const std::string& stem, std::size_t count) {
  ASSERT_EQ(clips.size(), count) << code << " " << stem;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string id = "voice/" + code + "/" + stem + std::to_string(i);
    ASSERT_TRUE(clips[i]) << id;
    EXPECT_EQ(clips[i]->id, id);
    EXPECT_GT(clips[i]->length(), 0.5) << id << " is (nearly) silent";
  }
}

bool inside(const engine::BoxCollider& box, glm::vec3 p) {
  const glm::vec3 c = box.node().position();
  const glm::vec3 half = box.size * box.node().localScale() * 0.5f;
  return glm::all(glm::lessThanEqual(glm::abs(p - c), half));
}

// ---------------------------------------------------------------------------------------------
// Scene 1

TEST(TutorialScene, ReferencesSpotsAndMirrorAreWired) {
  SceneWorld w(kTutorial);
  auto* tutorial = w.named("Tutorial").getComponent<evacvr::Tutorial>();
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(tutorial->point1, &w.named("point1"));
  EXPECT_EQ(tutorial->point2, &w.named("point2"));
  EXPECT_EQ(tutorial->audioSource, w.named("Tutorial").getComponent<engine::AudioSource>());
  EXPECT_EQ(w.named("Head").tag, "MainCamera");
  EXPECT_EQ(w.named("Tutorial").parent(), &w.named("Rig"));

  // The body meets the arrival volumes: a trigger with a kinematic body.
  auto* body = w.named("Tutorial").getComponent<engine::BoxCollider>();
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->isTrigger);

  auto* animator = w.named("avatar").getComponent<engine::Animator>();
  ASSERT_TRUE(animator);
  for (const char* name : {"point1", "point2"}) {
    engine::Node& point = w.named(name);
    EXPECT_FALSE(point.activeSelf()) << name << " shows before its step";
    auto* spot = point.getComponent<evacvr::TutorialPoints>();
    ASSERT_TRUE(spot) << name;
    EXPECT_EQ(spot->parent_tr, &w.named("Rig")) << name;
    EXPECT_EQ(spot->animator, animator) << name;
  }
  // Where the glide lands (the spot's x/z at the body's height) lies in the step's volume.
  const struct {
    const char* point;
    const char* volume;
  } arrivals[] = {{"point1", "Trigger1"}, {"point2", "Tut2"}};
  for (const auto& a : arrivals) {
    auto* volume = w.named(a.volume).getComponent<engine::BoxCollider>();
    ASSERT_TRUE(volume && volume->isTrigger) << a.volume;
    glm::vec3 landing = w.named(a.point).position();
    landing.y = body->node().position().y;
    EXPECT_TRUE(inside(*volume, landing)) << a.volume;
    EXPECT_FALSE(inside(*volume, body->node().position())) << a.volume << " covers the start";
  }

  auto* mirror = w.named("MirrorSurface").getComponent<evacvr::MyMirror>();
  ASSERT_TRUE(mirror && mirror->mirrorCamera && mirror->mirrorTexture);
  EXPECT_EQ(mirror->mirrorCamera->targetTexture, mirror->mirrorTexture);
  // The mirror camera looks back into the room, where the participant stands.
  const glm::vec3 toRig = w.named("Rig").position() - mirror->mirrorCamera->node().position();
  EXPECT_GT(glm::dot(mirror->mirrorCamera->node().forward(), glm::normalize(toRig)), 0.9f);
}

// The skip control trails the heading, not the view centre: looking at the floor spots never
// reaches it, and raising the gaze to it holds it still for the dwell.
TEST(TutorialScene, TheSkipControlTrailsTheHeadingAboveTheLineOfSight) {
  SceneWorld w(kTutorial);
  engine::Node& head = w.named("Head");
  engine::Node& skip = w.named("SkipTutorial");
  auto* trail = skip.getComponent<evacvr::XButton>();
  ASSERT_TRUE(trail && skip.getComponent<evacvr::Buttons>());
  EXPECT_EQ(trail->playerCamera, &w.named("ViewAnchor"));
  auto* pointer = head.getComponent<engine::GazePointer>();
  ASSERT_TRUE(pointer);
  auto lookAt = [&](glm::vec3 at) {
    head.setRotation(engine::math::lookRotation(at - head.position()));
  };
  // Where it settles: ahead on the heading, above the eyes, whatever the pitch of the look.
  auto expectSettledAbove = [&](glm::vec3 towards, const std::string& what) {
    glm::vec3 ahead = towards - head.position();
    ahead.y = 0;
    const glm::vec3 want = head.position() + glm::normalize(ahead) * trail->distance +
                           glm::vec3(0, trail->heightOffset, 0);
    EXPECT_LT(glm::distance(skip.position(), want), 0.02f) << what;
    EXPECT_GT(skip.position().y - head.position().y, 0.3f) << what << ": not above the eyes";
  };
  EXPECT_LT(glm::distance(skip.position(), trail->target()), 1e-3f) << "authored off its place";

  // The lesson's looks: each spot, and the floor all around.
  std::vector<std::pair<std::string, glm::vec3>> looks = {{"point1", w.named("point1").position()},
                                                          {"point2", w.named("point2").position()}};
  for (int yaw = 0; yaw < 360; yaw += 45) {
    const float r = glm::radians(static_cast<float>(yaw));
    looks.emplace_back("floor at yaw " + std::to_string(yaw),
                       head.position() + glm::vec3(std::sin(r) * 2.5f, -1.6f, std::cos(r) * 2.5f));
  }
  for (const auto& [what, at] : looks) {
    lookAt(at);
    for (int i = 0; i < 90; ++i) {  // 1.5 s: turning, and the control trailing after
      w.frames(1);
      ASSERT_NE(pointer->currentObject(), &skip) << "looking at " << what;
    }
    expectSettledAbove(at, what);
  }

  // Looking up at it: it stays where it is, under the gaze, while the dwell runs.
  lookAt(skip.position());
  w.frames(1);
  const glm::vec3 held = skip.position();
  EXPECT_EQ(pointer->currentObject(), &skip);
  w.runFor(1);
  EXPECT_LT(glm::distance(skip.position(), held), 1e-3f);
  EXPECT_EQ(pointer->currentObject(), &skip);
}

// Its wording fits one line in every language, white on the column's dark blue.
TEST(TutorialScene, TheSkipControlReadsOnOneLineInEveryLanguage) {
  engine::gl::Font font;
  std::string error;
  ASSERT_TRUE(font.load(engine::gl::kDefaultFontPath, error)) << error;
  for (const char* language : {"English", "Greek", "Spanish", "German", "Portuguese"}) {
    evacvr::test::SceneWorld w(kTutorial, "Normal Vision", language);
    engine::Node& shown = w.named("SkipTutorial_Text");
    auto* text = shown.getComponent<engine::Text>();
    ASSERT_TRUE(text);
    const auto rect = engine::rectOf(shown, engine::Screen{});
    ASSERT_TRUE(rect) << language;
    EXPECT_LE(font.lineWidth(text->text, static_cast<float>(text->fontSize)), rect->size().x)
        << language << ": \"" << text->text << "\" wraps";
    EXPECT_EQ(text->color, glm::vec4(1));
    auto* plate = w.named("SkipTutorial_Label").getComponent<engine::Image>();
    ASSERT_TRUE(plate);
    EXPECT_LT(glm::length(glm::vec3(plate->color)), 0.3f) << "not a dark plate";
  }
}

TEST(TutorialScene, EveryStepHasItsClipInEachLanguage) {
  SceneWorld w(kTutorial);
  auto& t = *w.named("Tutorial").getComponent<evacvr::Tutorial>();
  const evacvr::Tutorial::Clips* arrays[] = {&t.EN_FEM_TUT, &t.GR_TUT, &t.SPA_TUT, &t.DE_TUT,
                                             &t.POR_TUT};
  for (std::size_t l = 0; l < 5; ++l)
    expectClips(*arrays[l], kLanguageCodes[l], "tut", 5);
}

// ---------------------------------------------------------------------------------------------
// Scene 3

TEST(ReflectionScene, ReferencesLightsAndClipsAreWired) {
  SceneWorld w(kReflection);
  engine::Node& rig = w.named("Rig");
  auto* walk = rig.getComponent<evacvr::Follow_Points>();
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->audiosource, rig.getComponent<engine::AudioSource>());
  ASSERT_TRUE(walk->audiosource);
  ASSERT_TRUE(walk->blackImage);
  EXPECT_FLOAT_EQ(walk->blackImage->color.a, 0.0f);
  engine::Node& head = w.named("Head");
  EXPECT_EQ(head.tag, "MainCamera");
  for (engine::Node* overlay : {walk->diab, walk->mac, walk->focus}) {
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parent(), &head) << overlay->name();
  }
  // The diabetic scenario switches its two overlays on and leaves the macular one off.
  EXPECT_TRUE(walk->diab->activeSelf());
  EXPECT_TRUE(walk->focus->activeSelf());
  EXPECT_FALSE(walk->mac->activeSelf());

  const struct {
    const char* name;
    const evacvr::Follow_Points::Lights& lights;
    std::size_t count;
  } groups[] = {{"lights_signs", walk->lights_signs, 14}, {"lights_floor", walk->lights_floor, 17}};
  for (const auto& g : groups) {
    ASSERT_EQ(g.lights.size(), g.count) << g.name;
    for (engine::Light* light : g.lights) {
      ASSERT_TRUE(light) << g.name;
      EXPECT_EQ(light->intensity, 0.0f) << g.name << " lit before the walk brings it up";
    }
  }

  const evacvr::Follow_Points::Clips* arrays[] = {&walk->ReflectionSounds, &walk->GR_REF,
                                                  &walk->SPA_REF, &walk->DE_REF, &walk->POR_REF};
  for (std::size_t l = 0; l < 5; ++l)
    expectClips(*arrays[l], kLanguageCodes[l], "ref", 4);

  // The walk takes the building in by inclusion, so scene 2's floor and this one stay one.
  std::ifstream in(EVACVR_SOURCE_DIR "/scenes/reflection.json");
  const auto file = nlohmann::json::parse(in);
  int included = 0;
  for (const auto& entry : file["nodes"])
    included += entry.value("prefab", "") == "prefabs/building.json";
  EXPECT_EQ(included, 1);
}

TEST(ReflectionScene, RoutesRunInsideTheBuildingWithoutCrossingAWall) {
  SceneWorld w(kReflection);
  engine::Node& rig = w.named("Rig");
  auto* walk = rig.getComponent<evacvr::Follow_Points>();
  ASSERT_TRUE(walk);
  std::vector<glm::vec3> chain{rig.position()};
  for (const auto* route : {&walk->points, &walk->points2, &walk->points3}) {
    ASSERT_FALSE(route->empty());
    for (engine::Node* p : *route) {
      ASSERT_TRUE(p);
      const glm::vec3 at = p->position();
      EXPECT_GT(at.x, 0.0f);
      EXPECT_LT(at.x, 40.0f);
      EXPECT_GT(at.z, 0.0f);
      EXPECT_LT(at.z, 25.0f);
      EXPECT_EQ(at.y, rig.position().y) << p->name() << ": the rig would float or sink";
      chain.push_back(at);
    }
  }
  // The route ends in the exit lobby, by the door.
  EXPECT_GT(chain.back().x, 36.0f);
  const glm::vec3 waist{0, 1.0f, 0};
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    const glm::vec3 from = chain[i] + waist, to = chain[i + 1] + waist;
    const float length = glm::distance(from, to);
    if (length < 1e-3f) continue;
    auto hit = engine::raycast(w.scene(), from, (to - from) / length, length);
    EXPECT_FALSE(hit) << "leg " << i << " runs into " << (hit ? hit->node->path() : "");
  }
}

// ---------------------------------------------------------------------------------------------
// Participant scripts, from the menu

using evacvr::test::ScriptRun;

ScriptRun play(const std::string& script) {
  return evacvr::test::playScript(script);
}

TEST(TutorialScripts, GazingAtBothSpotsLeadsIntoTheScenario) {
  ScriptRun run = play("tutorial.json");
  // Exit 0: the last step waited until the scenario (scene 2) was loaded.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.logged("10 seconds have passed after audio ended!", kTutorial));
  // No condition was chosen on this route; the scenario shows and records diabetic retinopathy.
  EXPECT_EQ(run.record["Scenario_Selected"], "Diabetic Retinopathy");
  for (const auto& e : run.log)
    EXPECT_NE(e["level"], "error") << e["text"];
}

TEST(ReflectionScripts, TheWalkEndsInTheMenuAtItsScenarioPanel) {
  ScriptRun run = play("reflection.json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.logged("Fade-in complete!", kReflection));
  EXPECT_EQ(run.record["lastMenu"], "Scenarios");
  for (const auto& e : run.log)
    if (e["scene"] == kReflection) {
      EXPECT_NE(e["level"], "error") << e["text"];
    }
}

TEST(TutorialScripts, RestingTheGazeOnSkipTutorialReturnsToTheScenarioPanel) {
  ScriptRun run = play("skip-tutorial.json");
  // Exit 0: the last step waited until the menu (scene 0) was loaded again.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.record["lastMenu"], "Scenarios");
}

}  // namespace
