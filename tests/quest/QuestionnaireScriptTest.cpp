// The questionnaire answered by gaze in the menu scene, played by the built binary against a
// loopback form service.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/GoogleFormSender.h"
#include "engine/audio/AudioClip.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Process.h"

namespace {

using evacvr::GoogleFormSender;
using evacvr::test::runProcess;
using evacvr::test::TempDir;

// Plays the questionnaire with the built binary, once from the committed script and once from a
// copy whose ending is rewritten to time the scene change. Each run posts to the same loopback
// server, and the body is split and decoded by the helpers here, then compared field by field with
// the expected answers. The record that the binary writes out is checked as well. The server must
// be running before the binary starts, since its address is passed on the command line.
const std::string kScript = EVACVR_SOURCE_DIR "/tests/scripts/questionnaire.json";
const std::string kPostLog = " --- DATA TO BE SENT ---";

// Undoes form encoding: "Q+12" becomes "Q 12", and %41 becomes "A". A percent sign with fewer than
// two characters after it is copied unchanged.
std::string percentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The body is split at & and = before anything is decoded, so an encoded & or = inside a value
// cannot break a pair apart. A pair without = yields its key and an empty text. Order and repeated
// keys are kept.
std::vector<std::pair<std::string, std::string>> decodeForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::istringstream in(body);
  for (std::string pair; std::getline(in, pair, '&');) {
    const auto eq = pair.find('=');
    fields.emplace_back(percentDecode(pair.substr(0, eq)),
                        eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1)));
  }
  return fields;
}

double clipLength(const std::string& id) {
  engine::AudioClip clip;
  std::string error;
  EXPECT_TRUE(clip.loadWav(EVACVR_CLIPS_DIR "/" + id + ".wav", error)) << error;
  return clip.length();
}

// The committed script, with its ending replaced by checks that scene 4 comes when the closing
// clip ends, not before: still in the menu scene just before, in scene 4 just after.
std::string scriptTimingTheEnding(double clip) {
  std::ifstream in(kScript);
  auto script = nlohmann::json::parse(in);
  auto& steps = script["steps"];
  // A step that waits for something other than a log line gives an empty text here and so does not
  // match.
  auto isPostWait = [](const nlohmann::json& step) {
    return step.contains("until") && step["until"].value("log", "") == kPostLog;
  };
  std::size_t post = 0;
  while (post < steps.size() && !isPostWait(steps[post]))
    ++post;
  EXPECT_LT(post, steps.size()) << "the script waits for the post";
  // The wait for the post is kept and everything after it goes, so the steps added below are timed
  // from the moment the post is logged.
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(post) + 1, steps.end());
  // For a clip of length L, the two menu checks fall between L - 0.2 and about L - 0.16, and scene
  // 4 then has until about L + 0.24 to appear.
  steps.push_back({{"wait", clip - 0.2}});
  // With a timeout of 0.02 s the condition has to hold practically at once, which turns a wait
  // into a check.
  steps.push_back({{"until", {{"active", "Questionnaire"}}}, {"timeout", 0.02}});
  steps.push_back({{"until", {{"active", "q6"}}}, {"timeout", 0.02}});
  steps.push_back({{"until", {{"scene", 4}}}, {"timeout", 0.4}});
  return script.dump(1);
}

TEST(QuestionnaireScript, AnswersByGazeSubmitsOnceAndLeavesWhenTheClosingClipEnds) {
  evacvr::test::LoopbackServer server;
  server.post("/formResponse", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>ok</html>", "text/html");
  });
  server.start();
  TempDir dir;
  const double clip = clipLength("voice/el/closing");  // the participant chose Greek
  // Above 2.5 s, the first check at clip - 0.2 comes later than 2.3 s and so after the page has
  // turned.
  ASSERT_GT(clip, 2.5) << "the closing page turns at 2 s, before the clip ends";
  dir.write("script.json", scriptTimingTheEnding(clip));

  for (const std::string& script : {kScript, dir.file("script.json")}) {
    SCOPED_TRACE(script);
    // The server keeps the requests of both runs, so each run is judged by how many it adds.
    const std::size_t before = server.received().size();
    auto r = runProcess({EVACVR_BINARY, "--headless", "--script", script, "--form-url",
                         server.url("/formResponse"), "--record-out", dir.file("record.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto got = server.received();
    ASSERT_EQ(got.size(), before + 1) << "exactly one form response per visit";
    EXPECT_EQ(got.back().contentType, "application/x-www-form-urlencoded");

    const std::vector<std::string> values = {
        "Q 12",
        "Spain",
        "Greek",
        "No",
        "",  // no scenario was run in this visit: those fields are empty texts
        "",
        "",
        "",
        "",
        "Yes",
        "No",
        "No",
        "Yes",
        "Yes",
        "No",  // Q1A6 touched twice: chosen, then unchosen
        "Agree",
        "Strongly Disagree",
        "Strongly Agree"};
    const auto fields = decodeForm(got.back().body);
    // The count is asserted first because the loop indexes values and kFields by the same
    // position.
    ASSERT_EQ(fields.size(), GoogleFormSender::kFieldCount);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].first, GoogleFormSender::kFields[i].key) << i;
      EXPECT_EQ(fields[i].second, values[i]) << GoogleFormSender::kFields[i].key;
    }
    auto record = nlohmann::json::parse(dir.read("record.json"));
    EXPECT_EQ(record["Question1_1"], "Yes");
    EXPECT_EQ(record["Question4"], "Strongly Agree");
  }
}

}  // namespace
