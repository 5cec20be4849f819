// The questionnaire in the real menu scene: every gaze control is where the gaze finds it.
#include <gtest/gtest.h>

#include "Scripts/Buttons.h"
#include "Scripts/FinishButton.h"
#include "Scripts/GoogleFormSender.h"
#include "Scripts/Record.h"
#include "app/AppSetup.h"
#include "app/HeadTracker.h"  // mainCamera
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/math/Rotation.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vr/GazePointer.h"
#include "tests/support/World.h"

namespace {

struct MenuScene : evacvr::test::World {
  // The checks are EXPECT because GoogleTest's ASSERT macros cannot be used in a constructor;
  // after a failed setup the test body still runs. The one frame lets the loaded scene start
  // before a test touches it.
  MenuScene() {
    std::string error;
    EXPECT_TRUE(evacvr::setUpApp(app, evacvr::defaultPaths(), error)) << error;
    EXPECT_TRUE(app.scenes().loadNow(0, &error)) << error;
    frames(1);
  }
  // Throws unless exactly one node has the name, with the count in the message, as in "q1: 0". It
  // has to find inactive nodes too, since pages are switched back on through it.
  engine::Node& named(const std::string& name) {
    auto found = scene().findAllNamed(name);
    if (found.size() != 1) throw std::runtime_error(name + ": " + std::to_string(found.size()));
    return *found.front();
  }
};

TEST(QuestionnaireScene, TheGazeFromTheHeadReachesEveryControlOnItsPage) {
  MenuScene w;
  w.named("Canvas").setActive(false);
  w.named("Questionnaire").setActive(true);
  engine::Node& head = *evacvr::mainCamera(w.scene());
  auto& pointer = *head.getComponent<engine::GazePointer>();
  // Counts the controls visited, so that a page with none of them active cannot pass unnoticed.
  int controls = 0;
  for (int page = 1; page <= 6; ++page) {
    for (int p = 1; p <= 6; ++p)
      w.named("q" + std::to_string(p)).setActive(p == page);
    for (evacvr::Buttons* b : w.scene().findComponents<evacvr::Buttons>()) {
      if (!b->node().activeInHierarchy()) continue;
      ++controls;
      // Turns the head in place towards the control; the frame that follows lets the pointer pick
      // its target from the new direction.
      head.setRotation(engine::math::lookRotation(b->node().position() - head.position()));
      w.frames(1);
      EXPECT_EQ(pointer.currentObject(), &b->node()) << b->node().path();
      EXPECT_TRUE(b->gazing) << b->node().path();
      EXPECT_EQ(b->q1, &w.named("q1")) << b->node().path();
      EXPECT_EQ(b->q6, &w.named("q6")) << b->node().path();
    }
  }
  // Adds up to 20 over the six pages.
  EXPECT_EQ(controls, 6 + 1 + 3 * 4 + 1) << "the items, Next, three questions' answers, finish";

  auto& finish = *w.named("GoToMainMenu").getComponent<evacvr::FinishButton>();
  EXPECT_EQ(finish.sender, w.scene().findComponent<evacvr::GoogleFormSender>());
  // Stops here on a wrong size, as the loop below would pass on an empty list.
  ASSERT_EQ(finish.AfterQuestions.size(), 5u);
  for (auto* clip : finish.AfterQuestions)
    EXPECT_NE(clip, nullptr);
  EXPECT_NE(finish.audioSource, nullptr);
}

}  // namespace

namespace {

// Each question page says how far the questions have come, in the participant's language, and
// lights one more segment of its bar.
TEST(QuestionnaireScene, QuestionPagesShowTheirProgressInTheParticipantsLanguage) {
  MenuScene w;
  evacvr::record(w.app).Language = "Greek";
  w.named("Canvas").setActive(false);
  w.named("Questionnaire").setActive(true);
  // Only the first four of the six pages are questions, which is why the text counts to 4.
  for (int page = 1; page <= 4; ++page) {
    const std::string q = "q" + std::to_string(page);
    for (int p = 1; p <= 6; ++p)
      w.named("q" + std::to_string(p)).setActive(p == page);
    w.frames(1);
    engine::Node& progress = *w.named(q).find("Progress");
    auto* count = progress.find("Count")->getComponent<engine::Text>();
    ASSERT_TRUE(count) << q;
    EXPECT_EQ(count->text, std::to_string(page) + " από 4");
    int lit = 0;
    for (int s = 1; s <= 4; ++s) {
      auto* segment = progress.find("Segment" + std::to_string(s))->getComponent<engine::Image>();
      // A segment counts as lit when its red channel is above one half, so page 3 must give
      // exactly 3.
      lit += segment->color.r > 0.5f ? 1 : 0;
    }
    EXPECT_EQ(lit, page) << q;
  }
}

}  // namespace
