// Gaze answer and navigation controls, acting by their object's name.
#include "Scripts/Buttons.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Scripts/ParticipantRecord.h"
#include "Scripts/Record.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "tests/support/World.h"

namespace {

using evacvr::Buttons;
using evacvr::ParticipantRecord;
using evacvr::Text;
using Field = Text ParticipantRecord::*;

constexpr int kStartScene = 3;  // neither 0 nor 2, so both loads show
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kGrey{155 / 255.0f, 155 / 255.0f, 155 / 255.0f, 1};

// Five empty scenes, starting in kStartScene, with the six pages q1..q6 and a control.
struct Questionnaire {
  explicit Questionnaire(const std::string& name, bool withImage = true) : world(0.1f) {
    world.useSceneBuilders(std::vector<std::function<void(engine::Scene&)>>(5, [](auto&) {}),
                           kStartScene);
    for (int i = 0; i < 6; ++i) {
      pages[i] = &world.node("q" + std::to_string(i + 1));
      pages[i]->setActive(false);
    }
    // The name is the real input here, because the component chooses its action by the name of its
    // node.
    control = &world.node(name);
    if (withImage) image = &control->addComponent<engine::Image>();
    buttons = &control->addComponent<Buttons>();
    buttons->q1 = pages[0];
    buttons->q2 = pages[1];
    buttons->q3 = pages[2];
    buttons->q4 = pages[3];
    buttons->q5 = pages[4];
    buttons->q6 = pages[5];
    world.frames(1);
  }
  ParticipantRecord& record() { return evacvr::record(world.app); }
  // Reads each page's own flag, in order from q1 to q6, so a whole page state can be compared at
  // once.
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (auto* p : pages)
      out.push_back(p->activeSelf());
    return out;
  }

  evacvr::test::World world;
  std::array<engine::Node*, 6> pages{};
  engine::Node* control = nullptr;
  engine::Image* image = nullptr;
  Buttons* buttons = nullptr;
};

struct Row {
  const char* name;
  Field field;        // nullptr: the record is left alone
  const char* value;  // what the field holds afterwards
  int pageFrom;       // 0: no page turns at once; else q<pageFrom> -> q<pageFrom + 1>
  int scene;          // the scene loaded after the frame
};

// A row such as Q2A3 reads: Question2 becomes "Agree", q2 hides, q3 shows and the scene stays. The
// Q1 rows expect "Yes" because a new Image counts as white, the unchosen state.
const Row kRows[] = {
    {"SkipTutorial", &ParticipantRecord::lastMenu, "Scenarios", 0, 0},
    {"GoToMenu", nullptr, nullptr, 0, 2},
    {"Q1A1", &ParticipantRecord::Question1_1, "Yes", 0, kStartScene},
    {"Q1A2", &ParticipantRecord::Question1_2, "Yes", 0, kStartScene},
    {"Q1A3", &ParticipantRecord::Question1_3, "Yes", 0, kStartScene},
    {"Q1A4", &ParticipantRecord::Question1_4, "Yes", 0, kStartScene},
    {"Q1A5", &ParticipantRecord::Question1_5, "Yes", 0, kStartScene},
    {"Q1A6", &ParticipantRecord::Question1_6, "Yes", 0, kStartScene},
    {"MoveToQ2", nullptr, nullptr, 1, kStartScene},
    {"Q2A1", &ParticipantRecord::Question2, "Strongly Disagree", 2, kStartScene},
    {"Q2A2", &ParticipantRecord::Question2, "Disagree", 2, kStartScene},
    {"Q2A3", &ParticipantRecord::Question2, "Agree", 2, kStartScene},
    {"Q2A4", &ParticipantRecord::Question2, "Strongly Agree", 2, kStartScene},
    {"Q3A1", &ParticipantRecord::Question3, "Strongly Disagree", 3, kStartScene},
    {"Q3A2", &ParticipantRecord::Question3, "Disagree", 3, kStartScene},
    {"Q3A3", &ParticipantRecord::Question3, "Agree", 3, kStartScene},
    {"Q3A4", &ParticipantRecord::Question3, "Strongly Agree", 3, kStartScene},
    {"Q4A1", &ParticipantRecord::Question4, "Strongly Disagree", 4, kStartScene},
    {"Q4A2", &ParticipantRecord::Question4, "Disagree", 4, kStartScene},
    {"Q4A3", &ParticipantRecord::Question4, "Agree", 4, kStartScene},
    {"Q4A4", &ParticipantRecord::Question4, "Strongly Agree", 4, kStartScene},
    {"normal", &ParticipantRecord::Scenario_Selected, "Normal Vision", 0, 2},
    {"vision1", &ParticipantRecord::Scenario_Selected, "Diabetic Retinopathy", 0, 2},
    {"vision2", &ParticipantRecord::Scenario_Selected, "Macular Degeneration", 0, 2},
    {"main", &ParticipantRecord::lastMenu, "Scenarios", 0, 0},
    // Turns its page only later (see below); at once it does nothing.
    {"GoToMainMenu", nullptr, nullptr, 0, kStartScene},
    // Names are compared exactly.
    {"q1a1", nullptr, nullptr, 0, kStartScene},
    {"Normal", nullptr, nullptr, 0, kStartScene},
    {"Submit", nullptr, nullptr, 0, kStartScene},
};

TEST(Buttons, EachNameActsOnTheRecordPagesAndSceneAsItsRowSays) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // A fresh world for each row keeps one control's record, pages and scene from affecting the
    // next.
    Questionnaire q(row.name);
    // The page to be left is shown first; otherwise hiding it would change nothing and could not
    // be checked.
    if (row.pageFrom) q.pages[row.pageFrom - 1]->setActive(true);
    const std::vector<bool> before = q.shown();

    q.buttons->OnGazeClick();

    // Record and pages change at once, in the frame of the click.
    ParticipantRecord expected;
    // Starts from a default record and changes one field, so comparing the whole JSON also catches
    // writes to other fields.
    if (row.field) expected.*row.field = row.value;
    EXPECT_EQ(evacvr::recordToJson(q.record()), evacvr::recordToJson(expected));
    std::vector<bool> pages = before;
    if (row.pageFrom) {
      // With pageFrom 2, index 1 (q2) goes off and index 2 (q3) comes on; the other pages must
      // keep their state.
      pages[row.pageFrom - 1] = false;
      pages[row.pageFrom] = true;
    }
    EXPECT_EQ(q.shown(), pages);
    EXPECT_EQ(q.world.app.scenes().currentIndex(), kStartScene) << "a load waits for the frame";
    q.world.frames(1);
    // A requested load takes effect by the end of the next frame. Rows without a load expect the
    // starting scene again.
    EXPECT_EQ(q.world.app.scenes().currentIndex(), row.scene);
    EXPECT_TRUE(q.world.logTexts().empty());
  }
}

TEST(Buttons, YesNoItemsToggleBetweenWhiteAndGreyOnly) {
  struct Case {
    const char* what;
    glm::vec4 colour;
    glm::vec4 after;
    Text answer;
  };
  const float near = 5e-6f;  // squared sum 2.5e-11: still the same colour
  const float off = 1e-5f;   // squared sum just above 1e-10: another colour
  // The colour is the item's state: white means not chosen and grey means chosen. With any other
  // colour the click must leave both colour and answer alone, hence the "Maybe" rows.
  const Case cases[] = {
      {"white chooses", kWhite, kGrey, "Yes"},
      {"grey unchooses", kGrey, kWhite, "No"},
      {"white within the tolerance", {1 - near, 1, 1, 1}, kGrey, "Yes"},
      {"grey within the tolerance", {kGrey.r, kGrey.g + near, kGrey.b, 1}, kWhite, "No"},
      {"just outside white", {1 - off, 1, 1, 1}, {1 - off, 1, 1, 1}, "Maybe"},
      {"translucent white", {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, "Maybe"},
      {"tinted by the scene", {0.5f, 0.7f, 1, 1}, {0.5f, 0.7f, 1, 1}, "Maybe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Questionnaire q("Q1A4");
    q.record().Question1_4 = "Maybe";  // shows whether the field was written
    q.image->color = c.colour;
    q.buttons->OnGazeClick();
    // The comparison is exact: a colour accepted within the tolerance is replaced by the full
    // constant, so small errors do not build up over repeated toggles.
    EXPECT_EQ(q.image->color, c.after);
    EXPECT_EQ(q.record().Question1_4, c.answer);
  }
  EXPECT_EQ(Buttons::kGrey.r, 0.60784316f);
}

TEST(Buttons, AHeldGazeTogglesAgainEveryDwellTime) {
  Questionnaire q("Q1A3");
  q.buttons->OnGazeEnter();
  std::vector<std::pair<int, std::string>> changes;  // frame, answer
  Text last = q.record().Question1_3;
  // At 0.1 s a frame, 65 frames cover the three dwells ending at 20, 40 and 60 and stop well
  // before a fourth at 80.
  for (int frame = 1; frame <= 65; ++frame) {
    q.world.frames(1);
    // Looking after every frame records when each change happened, so a late or doubled toggle
    // shows up as well as a wrong answer.
    if (q.record().Question1_3 != last) {
      last = q.record().Question1_3;
      changes.emplace_back(frame, *last);
      EXPECT_EQ(q.image->color, *last == "Yes" ? kGrey : kWhite);
    }
  }
  // dt 0.1: the dwell of 2 s completes in the 20th frame after the gaze arrived, then restarts.
  const std::vector<std::pair<int, std::string>> expected = {{20, "Yes"}, {40, "No"}, {60, "Yes"}};
  EXPECT_EQ(changes, expected);

  q.buttons->OnGazeExit();
  q.world.frames(40);
  EXPECT_EQ(q.record().Question1_3, "Yes") << "no dwell once the gaze has left";
}

TEST(Buttons, GoToMainMenuTurnsToTheClosingPageTwoSecondsLater) {
  Questionnaire q("GoToMainMenu");
  // The click neither shows nor checks the page at once, so q5 is switched on by hand to make the
  // later turn visible.
  q.pages[4]->setActive(true);
  q.buttons->OnGazeClick();
  // Stops just short of the 2 s delay; the next 0.2 s carries the clock past it to 2.1 s.
  q.world.runFor(1.9);
  EXPECT_TRUE(q.pages[4]->activeSelf());
  EXPECT_FALSE(q.pages[5]->activeSelf());
  q.world.runFor(0.2);
  EXPECT_FALSE(q.pages[4]->activeSelf());
  EXPECT_TRUE(q.pages[5]->activeSelf());
  // Turning to the closing page is pure navigation, so the record must still equal a default one.
  EXPECT_EQ(evacvr::recordToJson(q.record()), evacvr::recordToJson(ParticipantRecord{}));
}

TEST(Buttons, AHeldGazeOnGoToMainMenuStartsOverlappingTurns) {
  Questionnaire q("GoToMainMenu");
  q.pages[4]->setActive(true);
  q.buttons->OnGazeEnter();
  // The dwell completes at about 2 s and its page turn is due 2 s later, at about 4 s, just as the
  // second dwell completes.
  q.world.runFor(2.05);  // first activation
  q.world.runFor(2.0);   // the second activates as the first turns the page
  EXPECT_TRUE(q.pages[5]->activeSelf());
  q.pages[4]->setActive(true);  // shown again by hand: the second turn is still to come
  q.pages[5]->setActive(false);
  // The second turn falls due at about 6 s and this run reaches 6.05 s. It must still happen, so
  // each activation keeps its own delay.
  q.world.runFor(2.0);
  EXPECT_FALSE(q.pages[4]->activeSelf());
  EXPECT_TRUE(q.pages[5]->activeSelf());
}

TEST(Buttons, AMissingPageOrImageIsReportedAndNothingHalfDone) {
  {
    Questionnaire q("Q2A2");
    q.pages[1]->setActive(true);
    // Without a page to turn to, the answer is still stored, but q2 must not be hidden.
    q.buttons->q3 = nullptr;
    q.buttons->OnGazeClick();
    EXPECT_EQ(q.record().Question2, "Disagree");
    EXPECT_TRUE(q.pages[1]->activeSelf()) << "the page stays rather than leaving nothing shown";
    // The count is asserted first because the next check reads entry 0.
    ASSERT_EQ(q.world.logTexts().size(), 1u);
    EXPECT_EQ(q.world.logTexts()[0],
              "Buttons on Q2A2: q2 or q3 is not set; the page does not turn");
  }
  {
    // Here the control has no Image. Without a colour there is no state to toggle, so the answer
    // keeps its default "No" and one message explains why.
    Questionnaire q("Q1A1", false);
    q.buttons->OnGazeClick();
    EXPECT_EQ(q.record().Question1_1, "No");
    EXPECT_EQ(q.world.logTexts(),
              std::vector<std::string>{"Buttons on Q1A1: no Image on the item; the answer is not "
                                       "changed"});
  }
}

}  // namespace
