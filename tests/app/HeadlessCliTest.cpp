// The headless face end to end: the evacvr binary on fixture scene tables.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Process.h"

using evacvr::test::ProcessResult;
using evacvr::test::runProcess;
using evacvr::test::TempDir;

namespace {

// The macro has to expand to a string literal, because the path is joined by literal
// concatenation.
const std::string kScenes = EVACVR_TEST_FIXTURES "/headless";

// Writes the script into the caller's folder, runs the binary on it and puts the extra arguments
// last. The caller owns dir, so whatever the run writes there can still be read after the return.
ProcessResult headless(const TempDir& dir, const std::string& script,
                       std::vector<std::string> extra = {}) {
  dir.write("script.json", script);
  std::vector<std::string> args = {EVACVR_BINARY,           "--headless", "--script",
                                   dir.file("script.json"), "--scenes",   kScenes};
  args.insert(args.end(), extra.begin(), extra.end());
  return runProcess(args);
}

TEST(HeadlessCli, RunsAScriptAndWritesTheLogAndTheRecord) {
  TempDir dir;
  // The timed steps add up to at most 1 + 2 x 0.25 + 1 = 2.5 s, far below the limit of 100 s.
  auto r = headless(dir,
                    R"({"dt": 0.25, "steps": [{"look": "Sign"}, {"wait": 1}, {"frames": 2},
                        {"until": {"active": "Sign"}, "timeout": 1}]})",
                    {"--log-jsonl", dir.file("log.jsonl"), "--record-out", dir.file("record.json"),
                     "--seed", "3", "--max-seconds", "100"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto record = nlohmann::json::parse(dir.read("record.json"));
  // The script types and clicks nothing, so these are the values of a run without answers. Note
  // that ID is null while pathString is an empty text.
  EXPECT_TRUE(record["ID"].is_null());
  EXPECT_EQ(record["Question1_1"], "No");
  EXPECT_EQ(record["lastMenu"], "Main");
  EXPECT_EQ(record["pathString"], "");
  EXPECT_TRUE(record.contains("lookat_plan"));
  // The jsonl log exists (it may be empty: these fixture scenes log nothing).
  std::ifstream log(dir.file("log.jsonl"));
  EXPECT_TRUE(log.good());
}

// Code 1 goes with a script that parsed and then failed at a step, code 2 with one the parser
// refuses. Steps count from 1: in the first case the wait passes, so the until is step 2.
TEST(HeadlessCli, ExitCodesNameTheFailingStep) {
  struct Case {
    const char* script;
    int code;
    const char* message;
  } cases[] = {
      {R"({"dt": 0.25, "steps": [{"wait": 0.5}, {"until": {"scene": 1}, "timeout": 1}]})", 1,
       "evacvr: step 2 (until scene 1): timed out after 1 s waiting for scene 1\n"},
      {R"({"steps": [{"look": "Twin"}]})", 1,
       "evacvr: step 1 (look Twin): look target \"Twin\" is ambiguous (2 nodes have that name)\n"},
      {R"({"steps": [{"call": {"node": "Nobody", "component": "X", "operation": "Y"}}]})", 1,
       "evacvr: step 1 (call Nobody X.Y): call node \"Nobody\" is not in scene 0\n"},
      {R"({"dt": 0.5, "maxSeconds": 2, "steps": [{"wait": 10}]})", 1,
       "evacvr: step 1 (wait 10.000000): the run reached maxSeconds (2 s)\n"},
      {R"({"steps": [{"fly": 1}]})", 2, "step 1: unknown step \"fly\"\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto r = headless(dir, c.script);
    EXPECT_EQ(r.exitCode, c.code) << c.script << "\n" << r.err;
    const std::string want = c.message;
    // Only the end of stderr is compared, so other output may come before the message. The size
    // has to be checked first: with 10 characters printed and 40 wanted, the unsigned subtraction
    // would wrap and substr would throw.
    ASSERT_GE(r.err.size(), want.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - want.size()), want) << c.script;
  }
}

// Success is reported on stdout and the error on stderr. Both are compared whole, so one extra
// line in either would fail the test.
TEST(HeadlessCli, CheckScenesReportsAllOrTheFirstError) {
  auto ok = runProcess({EVACVR_BINARY, "--check-scenes", "--scenes", kScenes});
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.out, "all 2 scenes load\n");
  auto bad = runProcess({EVACVR_BINARY, "--check-scenes", "--scenes", kScenes + "/bad"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err,
            "evacvr: scene 1: " + kScenes +
                "/bad/broken.json: node \"Oops\": component NoSuchThing: unknown component type\n");
}

TEST(HeadlessCli, BadArgumentsExitWithTwo) {
  TempDir dir;
  const std::string script = dir.file("script.json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a program reads it. The script is valid, so in the timeout cases only the timeout
  // can be refused.
  std::ofstream(script) << R"({"steps": [{"wait": 0.1}]})";
  using Args = std::vector<std::string>;
  // 1e39 is above the largest float (about 3.4e38) and 1e-50 is below the smallest, so as floats
  // they would be infinity and zero. Both must get the range message, unlike "fast", which is no
  // number.
  const struct {
    Args args;
    std::string message;  // part of the one line printed
  } cases[] = {
      {{"--headless"}, "--headless needs --script"},
      {{"--dt", "fast"}, "--dt needs a positive number"},
      {{"--dt", "1e39"}, "--dt needs a frame time from 0.0001 to 1 s"},
      {{"--dt", "1e-50"}, "--dt needs a frame time from 0.0001 to 1 s"},
      {{"--bogus"}, "unknown argument"},
      {{"--headless", "--script", script, "--http-timeout", "0"}, "--http-timeout"},
      {{"--headless", "--script", script, "--http-timeout", "soon"}, "not \"soon\""},
  };
  for (const auto& k : cases) {
    Args args = k.args;
    args.insert(args.begin(), EVACVR_BINARY);
    auto r = runProcess(args);
    EXPECT_EQ(r.exitCode, 2) << args[1];
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("evacvr: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    // The first newline is also the last character, which means exactly one line was printed.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  auto help = runProcess({EVACVR_BINARY, "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--record-out FILE"), std::string::npos);
}

}  // namespace

namespace {

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const std::string& bytes) {
  // A PNG has an 8-byte signature, then the chunk's length and type at 4 bytes each, so the width
  // is at 16 and the height at 20, ending at byte 24. The comparison skips the first signature
  // byte, which is not a letter.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    int v = 0;
    // Most significant byte first: 00 00 01 40 gives (1 << 8) | 0x40 = 320. Without the cast, a
    // byte from 0x80 up could be negative where char is signed and would overwrite the higher
    // bits.
    for (std::size_t i = 0; i < 4; ++i)
      v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(ScreenshotCli, WritesTheFrameOfASceneAtAGameTime) {
  TempDir dir;
  // SDL's offscreen driver lets the frame be drawn without a display.
  auto r = runProcess({EVACVR_BINARY, "--screenshot", dir.file("shot.png"), "--scene", "1", "--at",
                       "0.5", "--size", "320x180", "--scenes", kScenes},
                      {"SDL_VIDEODRIVER=offscreen"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pngSize(dir.read("shot.png")), std::make_pair(320, 180));
  auto missing = runProcess({EVACVR_BINARY, "--screenshot", dir.file("x.png"), "--scene", "1"});
  EXPECT_EQ(missing.exitCode, 2) << "needs --at";
}

}  // namespace
