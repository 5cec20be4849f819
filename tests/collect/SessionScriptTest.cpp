/*
 * Runs the session script with a small Python program in the app's place and checks that the
 * script hands it a form URL, passes its exit status back and ends the collector with it.
 * runSession() builds the whole command line. The Python program leaves its findings in the files
 * "url" and "status" in the temporary directory, and the tests read them after the script has
 * returned.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "tests/collect/CollectorProcess.h"

namespace collect::test {
namespace {

// Stands in for the app: notes the form URL it was given, posts one response there with
// Python's standard library, and exits with the status it is told.
constexpr const char* kFakeApp =
    "import sys, os, urllib.request\n"
    "url = os.environ.get('EVACVR_FORM_URL', '')\n"
    "open(sys.argv[1], 'w').write(url)\n"
    "if sys.argv[2]:\n"
    "    req = urllib.request.Request(url, data=sys.argv[2].encode(), headers={'Content-Type': "
    "'application/x-www-form-urlencoded'})\n"
    "    open(sys.argv[3], 'w').write(str(urllib.request.urlopen(req).status))\n"
    "sys.exit(int(sys.argv[4]))\n";

evacvr::test::ProcessResult runSession(const evacvr::test::TempDir& dir,
                                       const std::vector<std::string>& env, const std::string& body,
                                       int appStatus) {
  // The -u option drops any form URL set in the environment of the test run. The assignments in
  // env come after it, so a test can still set one. XDG_DATA_HOME moves the database into the
  // temporary directory.
  std::vector<std::string> args = {"env", "-u", "EVACVR_FORM_URL",
                                   "XDG_DATA_HOME=" + dir.file("data")};
  args.insert(args.end(), env.begin(), env.end());
  // With python3 -c, sys.argv[0] is "-c", so the url file is argv[1], the body argv[2], the status
  // file argv[3] and the exit status argv[4].
  const std::vector<std::string> rest = {EVACVR_COLLECT_SESSION_SCRIPT,
                                         EVACVR_COLLECT_BINARY,
                                         "python3",
                                         "-c",
                                         kFakeApp,
                                         dir.file("url"),
                                         body,
                                         dir.file("status"),
                                         std::to_string(appStatus)};
  args.insert(args.end(), rest.begin(), rest.end());
  return evacvr::test::runProcess(args);
}

TEST(CollectSession, AppPostsToACollectorThatStopsWithIt) {
  evacvr::test::TempDir dir;
  // Python exits with 1 on an uncaught error such as a failed post, so 3 can be told apart from
  // that and from plain success.
  const auto r = runSession(dir, {}, encodeForm(sampleValues("session")), 3);
  EXPECT_EQ(r.exitCode, 3) << "the app's status comes back: " << r.err;
  EXPECT_EQ(dir.read("status"), "200");
  const std::string db = dir.file("data") + "/evacvr/responses.sqlite";
  const auto rows = storedRows(db);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].values[0], "session");
  EXPECT_NE(r.out.find("Responses are stored in " + db), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("export --db \"" + db + "\""), std::string::npos) << r.out;

  // The collector went with the app: its port no longer answers.
  const std::string url = dir.read("url");
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
  // The prefix checked above is 17 characters long. stoi stops at the first non-digit, so
  // "40123/forms" gives 40123.
  const int port = std::stoi(url.substr(17));
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1);
  // Any HTTP answer, even a 404, would make the result true.
  EXPECT_FALSE(client.Get("/"));
}

TEST(CollectSession, AFormUrlGivenByTheUserWins) {
  evacvr::test::TempDir dir;
  const std::string mine = "https://forms.example.org/forms/d/e/mine/formResponse";
  // The empty body keeps the Python program from posting, so the example address is not contacted.
  const auto r = runSession(dir, {"EVACVR_FORM_URL=" + mine}, "", 0);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.read("url"), mine);
  EXPECT_FALSE(std::filesystem::exists(dir.file("data") + "/evacvr/responses.sqlite"));
}

}  // namespace
}  // namespace collect::test
