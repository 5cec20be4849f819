/*
 * Turns a completed dwell or a click into one table-driven action. Both paths start the same
 * sequence, which looks up the node's name in a constant table and carries out the matching row:
 * write an answer to the participant record, log it, turn a page or request a scene. The yes/no
 * items keep their state in the colour of their Image, while the record receives the text.
 */
#include "Scripts/Buttons.h"

#include <array>
#include <string_view>

#include "Scripts/Record.h"
#include "Scripts/ResearchLog.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"

namespace evacvr {

namespace {
using Field = Text ParticipantRecord::*;
// Scene indices start at 0, which table rows do request, so "no scene" needs a negative value,
// unlike pageFrom, where 0 is free.
constexpr int kNoScene = -1;
}  // namespace

// One named control. The record is written before a page turns or a scene is requested.
struct Buttons::Action {
  std::string_view name;
  enum class Write { None, Toggle, Set } write = Write::None;
  Field field = nullptr;
  const char* value = nullptr;
  int pageFrom = 0;  // 0: no page turn
  int scene = kNoScene;
  bool closingPage = false;  // turns q5 -> q6 after the delay
};

namespace {
using Write = decltype(Buttons::Action::write);
using R = ParticipantRecord;

constexpr const char* kAgreement[] = {"Strongly Disagree", "Disagree", "Agree", "Strongly Agree"};

// The row's remaining members keep their defaults, so a toggled item neither turns a page nor
// loads a scene.
constexpr Buttons::Action toggle(std::string_view n, Field f) {
  return {n, Write::Toggle, f};
}
// level indexes kAgreement and must be 0 to 3; page is the panel being left. Q2A3 has level 2 and
// page 2, so it stores "Agree" and turns q2 to q3.
constexpr Buttons::Action agree(std::string_view n, Field f, int level, int page) {
  return {n, Write::Set, f, kAgreement[level], page};
}

// Names must equal the scene's node names exactly. The fifth value is the page and the sixth the
// scene: the 0, 0 of "SkipTutorial" means no page turn, then scene 0.
constexpr std::array<Buttons::Action, 26> kActions{{
    {"SkipTutorial", Write::Set, &R::lastMenu, "Scenarios", 0, 0},
    {"GoToMenu", Write::None, nullptr, nullptr, 0, 2},
    toggle("Q1A1", &R::Question1_1),
    toggle("Q1A2", &R::Question1_2),
    toggle("Q1A3", &R::Question1_3),
    toggle("Q1A4", &R::Question1_4),
    toggle("Q1A5", &R::Question1_5),
    toggle("Q1A6", &R::Question1_6),
    {"MoveToQ2", Write::None, nullptr, nullptr, 1},
    agree("Q2A1", &R::Question2, 0, 2),
    agree("Q2A2", &R::Question2, 1, 2),
    agree("Q2A3", &R::Question2, 2, 2),
    agree("Q2A4", &R::Question2, 3, 2),
    agree("Q3A1", &R::Question3, 0, 3),
    agree("Q3A2", &R::Question3, 1, 3),
    agree("Q3A3", &R::Question3, 2, 3),
    agree("Q3A4", &R::Question3, 3, 3),
    agree("Q4A1", &R::Question4, 0, 4),
    agree("Q4A2", &R::Question4, 1, 4),
    agree("Q4A3", &R::Question4, 2, 4),
    agree("Q4A4", &R::Question4, 3, 4),
    {"normal", Write::Set, &R::Scenario_Selected, "Normal Vision", 0, 2},
    {"vision1", Write::Set, &R::Scenario_Selected, "Diabetic Retinopathy", 0, 2},
    {"vision2", Write::Set, &R::Scenario_Selected, "Macular Degeneration", 0, 2},
    {"main", Write::Set, &R::lastMenu, "Scenarios", 0, 0},
    {"GoToMainMenu", Write::None, nullptr, nullptr, 0, kNoScene, true},
}};
}  // namespace

// Compares squared distance, so no root is needed. One channel off by 1/255 gives about 1.5e-5,
// far above the tolerance, and so counts as a different colour.
bool Buttons::sameColour(const glm::vec4& a, const glm::vec4& b) {
  const glm::vec4 d = a - b;
  return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < kColourTolerance;
}

void Buttons::describe(engine::TypeBuilder<Buttons>& b) {
  describeDwell(b);
  b.field("q1", &Buttons::q1)
      .field("q2", &Buttons::q2)
      .field("q3", &Buttons::q3)
      .field("q4", &Buttons::q4)
      .field("q5", &Buttons::q5)
      .field("q6", &Buttons::q6);
}

void Buttons::update() {
  if (dwellTick()) startSequence(SmoothTeleport());
}

void Buttons::OnGazeEnter() {
  enterGaze();
}

void Buttons::OnGazeExit() {
  exitGaze();
}

void Buttons::OnGazeClick() {
  startSequence(SmoothTeleport());
}

const Buttons::Action* Buttons::actionFor(const std::string& name) {
  for (const Action& a : kActions)
    if (a.name == name) return &a;
  return nullptr;
}

// The action itself runs at once; just the closing page waits, with the row pointer staying valid
// across the wait because the table is static.
engine::TimedSequence Buttons::SmoothTeleport() {
  const Action* a = actionFor(node().name());
  if (a) run(*a);
  if (a && a->closingPage) {
    co_await engine::Seconds{kClosingPageDelay};
    turnPage(5);
  }
  co_await engine::NextFrame{};
}

// The write must come before logAnswer, which reads the value back from the record.
void Buttons::run(const Action& a) {
  ParticipantRecord& r = record(*this);
  if (a.write == Action::Write::Toggle) toggleItem(a.field);
  if (a.write == Action::Write::Set) r.*a.field = a.value;
  if (a.write != Action::Write::None) logAnswer(a.field);
  if (a.pageFrom) turnPage(a.pageFrom);
  if (a.scene != kNoScene) app().scenes().requestLoad(a.scene);
}

// Finds the field's name by comparing member pointers. Fields whose name does not start with
// "Question" are not logged, and an unset answer is logged as empty text.
void Buttons::logAnswer(Text ParticipantRecord::*field) {
  for (const RecordTextField& f : kRecordTextFields)
    if (f.member == field && std::string_view(f.name).starts_with("Question"))
      logEvent(app(), "answer", std::string(f.name) + "=" + (record(*this).*field).value_or(""));
}

void Buttons::toggleItem(Text ParticipantRecord::*field) {
  auto* image = node().getComponent<engine::Image>();
  if (!image) {
    app().log.error(describeSelf("Buttons") + ": no Image on the item; the answer is not changed");
    return;
  }
  // The colour shown decides the new answer: white becomes grey and "Yes", grey becomes white and
  // "No". With another colour, both image and record stay as they are.
  if (sameColour(image->color, kWhite)) {
    image->color = kGrey;
    record(*this).*field = "Yes";
  } else if (sameColour(image->color, kGrey)) {
    image->color = kWhite;
    record(*this).*field = "No";
  }
}

// n must be 1 to 6, as the index is not checked. The result is null for a panel the scene left
// unset.
engine::Node* Buttons::panel(int n) const {
  const std::array<engine::Node*, 6> panels{q1, q2, q3, q4, q5, q6};
  return panels[static_cast<std::size_t>(n - 1)];
}

// from must be 1 to 5. Both panels are checked before either changes, so a missing one leaves the
// current page showing.
void Buttons::turnPage(int from) {
  engine::Node* off = panel(from);
  engine::Node* on = panel(from + 1);
  if (!off || !on) {
    app().log.error(describeSelf("Buttons") + ": q" + std::to_string(from) + " or q" +
                    std::to_string(from + 1) + " is not set; the page does not turn");
    return;
  }
  off->setActive(false);
  on->setActive(true);
}

}  // namespace evacvr
