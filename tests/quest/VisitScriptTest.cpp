// A whole visit played by the built binary: menu, tutorial, evacuation to the exit, reflection
// walk, questionnaire and finish, against a loopback form service.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Scripts/GoogleFormSender.h"
#include "engine/net/FormBody.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Process.h"

namespace {

using evacvr::GoogleFormSender;
using evacvr::test::runProcess;
using evacvr::test::TempDir;

// The record fields the eighteen form entries carry, in the form's order.
const char* const kRecordFields[] = {"ID",
                                     "Country",
                                     "Language",
                                     "VisionDisorder",
                                     "Scenario_Selected",
                                     "total_time_app",
                                     "times_evac_plan_opened",
                                     "completed_exit",
                                     "pathString",
                                     "Question1_1",
                                     "Question1_2",
                                     "Question1_3",
                                     "Question1_4",
                                     "Question1_5",
                                     "Question1_6",
                                     "Question2",
                                     "Question3",
                                     "Question4"};

// Runs the binary as a separate process, then checks three outputs against each other and the
// script: the posted form, the written record and the log.
TEST(VisitScript, AWholeVisitPostsTheRecordOnceAndEndsInTheLastScene) {
  evacvr::test::LoopbackServer server;
  server.post("/formResponse", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>ok</html>", "text/html");
  });
  server.start();
  TempDir dir;
  auto r = runProcess({EVACVR_BINARY, "--headless", "--script",
                       EVACVR_SOURCE_DIR "/tests/scripts/visit.json", "--form-url",
                       server.url("/formResponse"), "--record-out", dir.file("record.json"),
                       "--log-jsonl", dir.file("log.jsonl")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto got = server.received();
  // Stops the test unless there was one post, since got[0] is read next.
  ASSERT_EQ(got.size(), 1u) << "exactly one form response";
  auto form = engine::FormBody::decode(got[0].body);
  ASSERT_TRUE(form);
  // The loop below uses one index for the form pairs, kFields and kRecordFields, so the count must
  // agree before it starts.
  ASSERT_EQ(form->pairs().size(), GoogleFormSender::kFieldCount);

  const auto record = nlohmann::json::parse(dir.read("record.json"));
  for (std::size_t i = 0; i < form->pairs().size(); ++i) {
    const auto& value = record[kRecordFields[i]];
    EXPECT_EQ(form->pairs()[i].first, GoogleFormSender::kFields[i].key);
    // A field the visit left null in the record is posted as an empty string, not left out, which
    // keeps the later entries in their places.
    EXPECT_EQ(form->pairs()[i].second, value.is_null() ? "" : value.get<std::string>())
        << kRecordFields[i];
  }
  EXPECT_EQ(record["ID"], "Νίκος 7");
  EXPECT_EQ(record["Language"], "Greek");
  EXPECT_EQ(record["completed_exit"], "yes");
  const std::string path = record["pathString"];
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(path.rfind("1-", 0), 0u) << path;
  EXPECT_NE(path.find("-3-"), std::string::npos) << "the plan" << path;
  // The last seven characters, the length of "-10-999", must be the end of the path.
  EXPECT_EQ(path.substr(path.size() - 7), "-10-999") << path;

  // The submission's outcome was logged, and scene 4 ran last.
  std::ifstream log(dir.file("log.jsonl"));
  bool submitted = false;
  int lastScene = -1;
  // Reads one JSON object per line. The submitted flag stays set once the message is seen, while
  // lastScene is overwritten each time and so ends with the scene of the last entry.
  for (std::string line; std::getline(log, line);) {
    if (line.empty()) continue;
    const auto entry = nlohmann::json::parse(line);
    submitted = submitted || entry["text"] == "Form submitted successfully!";
    lastScene = entry["scene"];
  }
  EXPECT_TRUE(submitted);
  EXPECT_EQ(lastScene, 4);
}

// A form service that takes the post and never answers: the sender reports the failure once the
// time-out passes, and the run does not end with the request silently dropped.
TEST(VisitScript, APostThatIsNeverAnsweredIsReportedAsAnError) {
  // Declared before the server, so it is destroyed after it; the handler holds a reference to it.
  evacvr::test::Gate never;
  evacvr::test::LoopbackServer server;
  server.post("/formResponse", [&never](const httplib::Request&, httplib::Response& res) {
    // The limit of 60 seconds is far beyond the client's 0.5, so the client gives up first, yet
    // the handler cannot hang forever.
    never.wait(std::chrono::seconds(60));
    res.set_content("late", "text/plain");
  });
  server.start();
  auto r = runProcess({EVACVR_BINARY, "--headless", "--script",
                       EVACVR_SOURCE_DIR "/tests/scripts/visit.json", "--form-url",
                       server.url("/formResponse"), "--http-timeout", "0.5"});
  // The process has ended by now; opening the gate lets the waiting handler return without sitting
  // out the rest of its minute.
  never.open();
  // A failed submission is reported on the error stream but does not turn the visit itself into a
  // failed run.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Matches only the fixed start of the message, because the elapsed time that follows differs
  // between runs.
  EXPECT_NE(r.err.find("error: Error sending form: Operation timed out after"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Form submitted successfully!"), std::string::npos) << r.err;
}

}  // namespace
