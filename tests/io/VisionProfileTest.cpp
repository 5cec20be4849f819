// Vision profiles: the bundled files, what a bad file says, how the settings choose, the 24-2
// layout and its map, and how a scene's active effects combine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <set>

#include "app/AppSetup.h"
#include "app/VisionSetup.h"
#include "engine/core/Node.h"
#include "engine/io/VisionProfileFile.h"
#include "engine/render/VisionEffect.h"
#include "tests/support/Process.h"
#include "tests/support/World.h"

using engine::EyeSide;
using evacvr::test::TempDir;
using nlohmann::json;

namespace {

// Set during static initialisation, before any test body runs, so nothing a test does to the
// environment can move the directory of bundled profiles.
const std::string kDir = evacvr::defaultPaths().visionDir;

// The 0.0f start makes accumulate add in float; an int 0 would cut every partial sum down to a
// whole number.
float meanField(const engine::EyeProfile& e) {
  return std::accumulate(e.field.begin(), e.field.end(), 0.0f) / engine::kFieldPoints;
}

// The undamaged starting point for the bad-file cases and for own profiles. Both eyes hold their
// own copy of the same values, so a change to left does not reach right. The row lengths come from
// the engine's table, which keeps the field in step with the layout.
json validProfile(const std::string& disorder = "macular") {
  json rows = json::array();
  for (int n : engine::kFieldRowLengths)
    rows.push_back(std::vector<double>(static_cast<std::size_t>(n), 31.0));
  // nlohmann::json makes an object of a braced list whose elements are all pairs starting with a
  // string, which is why eye and its scotoma come out as objects and not as arrays.
  json eye = {{"field", rows},
              {"acuity", 0.5},
              {"contrast", 0.8},
              {"scotoma", {{"radius", 5}, {"edge", 2}}}};
  return {{"name", "own"}, {"disorder", disorder}, {"seed", 3}, {"left", eye}, {"right", eye}};
}

// Relies on kVisionGrades running from the mildest grade to the worst, because each mean is
// compared with the one just before it.
TEST(VisionProfiles, EveryBundledProfileReadsAndWorsensWithItsGrade) {
  for (const char* disorder : evacvr::kVisionDisorders) {
    // Starts anew for each disorder and far above any dB value, so the first grade always passes
    // and disorders are not compared with each other.
    float previous = 1e9f;
    for (const char* grade : evacvr::kVisionGrades) {
      const std::string name = std::string(disorder) + "-" + grade;
      SCOPED_TRACE(name);
      engine::VisionProfile p;
      std::string error;
      ASSERT_TRUE(engine::readVisionProfile(kDir + "/" + name + ".json", p, error)) << error;
      EXPECT_EQ(p.name, name);
      EXPECT_EQ(p.disorder, disorder);
      // The two means are added, so one eye may stay as it was if the other gets worse: means of
      // 25 and 20 followed by 24 and 20 give 45, then 44, and pass. Equal sums fail.
      const float field = meanField(p.eyes[0]) + meanField(p.eyes[1]);
      EXPECT_LT(field, previous);
      previous = field;
      EXPECT_NE(p.eyes[0].field, p.eyes[1].field) << "the eyes are seldom alike";
    }
  }
}

// Each case damages one thing in a fresh valid profile and compares the whole message, so the
// wording and the dotted path to the field are both fixed here. The line break in a key must come
// out as \x0a, which keeps the message on one line.
TEST(VisionProfiles, ABadFileNamesTheFileAndTheField) {
  TempDir dir;
  const std::string path = dir.file("p.json");
  const struct {
    const char* what;
    // Edits the profile in place before it is written out; erase(7), for example, takes away the
    // last of the eight rows.
    std::function<void(json&)> change;
    // The text expected after the file's path and a colon.
    const char* message;
  } cases[] = {
      {"no right eye", [](json& j) { j.erase("right"); }, "right is missing"},
      {"seven rows", [](json& j) { j["left"]["field"].erase(7); },
       "left.field must be 8 rows of dB values (24-2 layout)"},
      {"short row", [](json& j) { j["right"]["field"][3].erase(0); },
       "right.field[3] must hold 9 dB values"},
      {"negative dB", [](json& j) { j["left"]["field"][0][2] = -1; },
       "left.field[0][2] must be a number of dB from 0 to 50"},
      {"text dB", [](json& j) { j["left"]["field"][1][0] = "30"; },
       "left.field[1][0] must be a number of dB from 0 to 50"},
      {"contrast", [](json& j) { j["left"]["contrast"] = 1.5; },
       "left.contrast must lie between 0 and 1"},
      {"typo", [](json& j) { j["left"]["acuty"] = 0.3; }, "left.acuty is not known"},
      {"text radius", [](json& j) { j["right"]["scotoma"]["radius"] = "6"; },
       "right.scotoma.radius must be a number"},
      {"unknown key", [](json& j) { j["grade"] = "mild"; }, "grade is not known"},
      {"empty disorder", [](json& j) { j["disorder"] = ""; }, "disorder must be a non-empty text"},
      {"eye not an object", [](json& j) { j["left"] = 3; }, "left must be an object"},
      {"key with a line break", [](json& j) { j["left"]["acu\nity"] = 0.3; },
       "left.acu\\x0aity is not known"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    json j = validProfile();
    c.change(j);
    dir.write("p.json", j.dump());
    engine::VisionProfile p;
    std::string error;
    EXPECT_FALSE(engine::readVisionProfile(path, p, error));
    EXPECT_EQ(error, path + ": " + c.message);
  }
  // JSON cut off in the middle of a value. The parser's own words follow the prefix, so just the
  // start of the message is compared.
  dir.write("p.json", "{\"name\": ");
  engine::VisionProfile p;
  std::string error;
  EXPECT_FALSE(engine::readVisionProfile(path, p, error));
  // rfind with position 0 can match at the very start and nowhere else, which makes it a
  // starts-with check.
  EXPECT_EQ(error.rfind(path + ": invalid JSON", 0), 0u) << error;
  // p and error are reused from the failed read above, so this also shows that a new message
  // replaces the old one instead of being added to it.
  EXPECT_FALSE(engine::readVisionProfile(dir.file("none.json"), p, error));
  EXPECT_EQ(error, dir.file("none.json") + ": cannot open file");
}

// Every load gets its own App, so no setting or loaded profile carries over from one case to the
// next.
TEST(VisionProfiles, TheGradeChoosesAndAnOwnProfileReplacesItsDisorder) {
  TempDir dir;
  {
    engine::App app;
    evacvr::declareSettings(app.settings);
    std::string error;
    ASSERT_TRUE(evacvr::loadVisionProfiles(app, kDir, error)) << error;
    const auto& loaded = app.get<engine::VisionProfiles>();
    EXPECT_EQ(loaded.nameFor("macular"), "macular-moderate") << "moderate by default";
    EXPECT_EQ(loaded.nameFor("glaucoma"), "glaucoma-moderate");
  }
  {
    // The grade comes from the environment here and is set after the settings are declared, so it
    // must be looked up later than the declaration to count.
    engine::App app;
    evacvr::declareSettings(app.settings);
    ::setenv("EVACVR_VISION_GRADE", "severe", 1);
    // The disorder written inside the file decides which profile it replaces: diabetic becomes
    // "own", while macular still follows the severe grade.
    dir.write("own.json", validProfile("diabetic").dump());
    app.settings.set("vision-profile", dir.file("own.json"));
    std::string error;
    // The result is kept until the variable is unset. Asserting on the call directly could leave
    // the test early and pass the severe grade on to later tests in this process.
    const bool ok = evacvr::loadVisionProfiles(app, kDir, error);
    ::unsetenv("EVACVR_VISION_GRADE");
    ASSERT_TRUE(ok) << error;
    const auto& loaded = app.get<engine::VisionProfiles>();
    EXPECT_EQ(loaded.nameFor("diabetic"), "own");
    EXPECT_EQ(loaded.nameFor("macular"), "macular-severe");
  }
  // The paths are worked out before the files exist; two of the files are written below, ahead of
  // the loop, and missing.json is left out on purpose.
  const struct {
    const char* setting;
    std::string value, message;
  } bad[] = {
      {"vision-grade", "worst", "vision-grade must be mild, moderate or severe, not \"worst\""},
      {"vision-profile", dir.file("cataract.json"),
       dir.file("cataract.json") + ": disorder must be macular, diabetic or glaucoma, not " +
           "\"cataract\""},
      {"vision-profile", dir.file("missing.json"), dir.file("missing.json") + ": cannot open file"},
      {"vision-profile", dir.file("two-lines.json"),
       dir.file("two-lines.json") + ": disorder must be macular, diabetic or glaucoma, not " +
           "\"macular\\x0aglaucoma\""},
  };
  dir.write("cataract.json", validProfile("cataract").dump());
  dir.write("two-lines.json", validProfile("macular\nglaucoma").dump());
  for (const auto& c : bad) {
    SCOPED_TRACE(c.value);
    engine::App app;
    evacvr::declareSettings(app.settings);
    app.settings.set(c.setting, c.value);
    std::string error;
    EXPECT_FALSE(evacvr::loadVisionProfiles(app, kDir, error));
    EXPECT_EQ(error, c.message);
    // A failed load must leave the App without any VisionProfiles, even though the bundled files
    // themselves can be read.
    EXPECT_FALSE(app.find<engine::VisionProfiles>()) << "nothing half-loaded";
  }
}

// Points lie 6 degrees apart. The two extra points at 27 degrees sit on the nose's side: x is -27
// for the right eye and 27 for the left.
TEST(VisionField, TheLayoutIs24Dash2WithTheNasalStepOnEachEyesOwnSide) {
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
    std::set<std::pair<int, int>> seen;
    int nasal = 0, temporal = 0;
    for (int i = 0; i < engine::kFieldPoints; ++i) {
      const glm::vec2 p = engine::fieldPoint(eye, i);
      const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      // Checks the grid step: x = -9 gives 18, which 6 divides, while x = -8 would leave 1.
      EXPECT_EQ((x + 27) % 6, 0);
      EXPECT_EQ((y + 21) % 6, 0);
      EXPECT_LE(std::abs(y), 21);
      // A set drops duplicates, so its size of 54 below proves that no two indexes share a point.
      seen.insert({x, y});
      // The comparison yields a bool that adds 0 or 1, so this counts the points in the outermost
      // nasal column.
      nasal += x == (eye == EyeSide::Right ? -27 : 27);
      temporal += x == (eye == EyeSide::Right ? 27 : -27);
    }
    EXPECT_EQ(seen.size(), 54u);
    EXPECT_EQ(nasal, 2);
    EXPECT_EQ(temporal, 0);
    EXPECT_EQ(engine::fieldPoint(eye, 0), glm::vec2(-9, 21)) << "top row first, left to right";
    EXPECT_EQ(engine::fieldPoint(eye, 53), glm::vec2(9, -21));
  }
}

TEST(VisionField, TheMapPassesThroughEveryPointAndKeepsAnEvenField) {
  // A fixed seed, and a generator whose sequence the standard defines, give the same field of
  // whole values from 0 to 35 on every run.
  std::mt19937 g(5);
  engine::EyeVision v;
  for (float& db : v.field)
    db = static_cast<float>(g() % 36);
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
    const std::vector<float> map = engine::fieldMap(v, eye);
    for (int i = 0; i < engine::kFieldPoints; ++i) {
      // The map has one cell per degree and starts at minus the reach on both axes, so adding the
      // reach turns degrees into column and row. The point (-9, 21) lands in column reach - 9, row
      // reach + 21.
      const glm::vec2 p = engine::fieldPoint(eye, i) + glm::vec2(engine::kFieldMapReach);
      const float at = map[static_cast<std::size_t>(p.y * engine::kFieldMapSide + p.x)];
      EXPECT_NEAR(at, v.field[static_cast<std::size_t>(i)], 0.01f) << "point " << i;
    }
  }
  // A flat field must stay flat in every cell, the ones outside the grid included.
  engine::EyeVision even;
  even.field.fill(30);
  for (float db : engine::fieldMap(even, EyeSide::Left))
    ASSERT_NEAR(db, 30, 1e-3f);
}

// Beyond the grid the view keeps what its outermost points saw: a tunnel stays dark to the
// corners, a central loss leaves the periphery whole (both within 2 dB: the step from the
// tunnel to the lost field rings a little).
TEST(VisionField, BeyondTheGridTheOutermostPointsHold) {
  for (const bool tunnel : {true, false}) {
    SCOPED_TRACE(tunnel ? "tunnel" : "central loss");
    engine::EyeVision v;
    for (int i = 0; i < engine::kFieldPoints; ++i) {
      // Takes in the twelve points nearest the centre: (9, 3) is about 9.5 degrees out, (9, 9)
      // already 12.7.
      const bool inner = glm::length(engine::fieldPoint(EyeSide::Right, i)) < 10;
      // One comparison serves both shapes: the tunnel has 30 inside and 0 outside, the central
      // loss the reverse.
      v.field[static_cast<std::size_t>(i)] = inner == tunnel ? 30.0f : 0.0f;
    }
    const std::vector<float> map = engine::fieldMap(v, EyeSide::Right);
    for (int row = 0; row < engine::kFieldMapSide; ++row)
      for (int col = 0; col < engine::kFieldMapSide; ++col) {
        const glm::vec2 deg(col - engine::kFieldMapReach, row - engine::kFieldMapReach);
        // Apart from the nasal pair, about 27.2 degrees out, the points end near 22.8, so what is
        // left to check lies almost wholly beyond the grid.
        if (glm::length(deg) < 26) continue;
        const float db = map[static_cast<std::size_t>(row * engine::kFieldMapSide + col)];
        if (tunnel)
          ASSERT_LT(db, 2.0f) << deg.x << ", " << deg.y;
        else
          ASSERT_GT(db, 28.0f) << deg.x << ", " << deg.y;
      }
  }
}

// Holds a scene and profiles for two disorders. Glaucoma is left out, and the last test needs it
// to be absent.
struct EffectWorld {
  evacvr::test::World w;
  engine::VisionProfiles profiles;
  EffectWorld() {
    std::string error;
    for (const char* d : {"diabetic", "macular"})
      EXPECT_TRUE(engine::readVisionProfile(kDir + "/" + d + "-moderate.json",
                                            profiles.byDisorder[d], error))
          << error;
  }
  // Names the node after the disorder, which is the name the problem messages carry. The returned
  // reference lets a test switch the effect off later.
  engine::VisionEffect& effect(const char* disorder, std::vector<std::string> shows) {
    auto& e = w.node(disorder).addComponent<engine::VisionEffect>();
    e.disorder = disorder;
    e.shows = std::move(shows);
    return e;
  }
  // Empty when no effect contributes, which is not the same as a frame with normal values.
  std::optional<engine::VisionFrame> seen(std::vector<std::string>& problems) {
    return engine::visionFrame(w.scene(), &profiles, problems);
  }
};

TEST(VisionEffects, ActiveEffectsCombineAndThePatchesRepeatButDifferByEye) {
  EffectWorld f;
  // Two objects share a disorder but bring different aspects; the frame must hold both.
  auto& spots = f.effect("diabetic", {"field", "patches"});
  auto& blur = f.effect("diabetic", {"blur"});
  std::vector<std::string> problems;
  const auto first = f.seen(problems);
  ASSERT_TRUE(first);
  EXPECT_TRUE(problems.empty());
  const engine::EyeVision& left = first->eyes[0];
  EXPECT_EQ(static_cast<int>(left.patches.size()),
            f.profiles.byDisorder["diabetic"].eyes[0].patches.count);
  EXPECT_GT(left.blurSigma, 0.0f);
  EXPECT_EQ(left.contrast, 1.0f) << "no object brought the contrast";
  const auto again = f.seen(problems);
  EXPECT_EQ(again->eyes[0].patches[0].centre, left.patches[0].centre) << "a study can repeat them";
  EXPECT_NE(first->eyes[1].patches[0].centre, left.patches[0].centre)
      << "not the same in both eyes";

  EXPECT_EQ(engine::seenProfileNames(f.w.scene(), &f.profiles),
            std::vector<std::string>{"diabetic-moderate"})
      << "two objects of one disorder: one profile";

  // Two ways to silence an effect are covered: its node made inactive, then the component itself
  // disabled.
  blur.node().setActive(false);
  EXPECT_EQ(f.seen(problems)->eyes[0].blurSigma, 0.0f);
  spots.setEnabled(false);
  EXPECT_FALSE(f.seen(problems)) << "no active effect: the view is left alone";
  EXPECT_TRUE(engine::seenProfileNames(f.w.scene(), &f.profiles).empty());

  // Two disorders at once: the worse of each measure.
  spots.setEnabled(true);
  // With an empty list the effect brings its field and its scotoma, as the checks below show.
  f.effect("macular", {});
  const auto both = f.seen(problems);
  ASSERT_TRUE(both);
  EXPECT_EQ(engine::seenProfileNames(f.w.scene(), &f.profiles),
            (std::vector<std::string>{"diabetic-moderate", "macular-moderate"}));
  // The diabetic effect shows just field and patches, so a scotoma here can come from the macular
  // one alone.
  EXPECT_GT(both->eyes[0].scotoma.radius, 0.0f);
  const auto& macular = f.profiles.byDisorder["macular"].eyes[0];
  const auto& diabetic = f.profiles.byDisorder["diabetic"].eyes[0];
  // Fewer dB means worse sight, so each point takes the lower value: 12 and 25 give 12, not a
  // mean.
  for (int i = 0; i < engine::kFieldPoints; ++i)
    EXPECT_EQ(both->eyes[0].field[static_cast<std::size_t>(i)],
              std::min(macular.field[static_cast<std::size_t>(i)],
                       diabetic.field[static_cast<std::size_t>(i)]));
}

// One misspelt aspect silences the whole effect: macular has a profile, yet there is no frame at
// all. The problems come in the order the effects were added.
TEST(VisionEffects, AnEffectWithoutProfileOrWithAnUnknownAspectAddsNothingAndSaysSo) {
  EffectWorld f;
  f.effect("glaucoma", {});
  f.effect("macular", {"blurr"});
  std::vector<std::string> problems;
  EXPECT_FALSE(f.seen(problems));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "VisionEffect on glaucoma: no profile for disorder \"glaucoma\"",
                          "VisionEffect on macular: unknown aspect in shows"}));
}

}  // namespace
