#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "collector/RoutePlot.h"
#include "collector/ScenePlan.h"
#include "collector/StudyReport.h"
#include "tests/collect/CollectorProcess.h"

namespace collect::test {
namespace {

const std::string kScene = EVACVR_TEST_FIXTURES "/collect/evacuation.json";

ScenePlan fixturePlan() {
  ScenePlan plan;
  std::string error;
  EXPECT_TRUE(loadScenePlan(kScene, plan, error)) << error;
  return plan;
}

// A database holding response 1 only.
std::string oneResponseDatabase(const evacvr::test::TempDir& dir) {
  const std::string db = dir.file("r.sqlite");
  std::string error;
  auto store = ResponseStore::openForWriting(db, error);
  EXPECT_TRUE(store && store->insert(utcTimestamp(), sampleValues("A"), error)) << error;
  return db;
}

TEST(CollectPlot, SceneBoxesAndSpotsComeOutInWorldCoordinates) {
  const ScenePlan plan = fixturePlan();
  auto box = [&](const std::string& name) -> const PlanBox* {
    for (const auto& b : plan.boxes)
      if (b.name == name) return &b;
    return nullptr;
  };
  // From the prefab: a scaled Cube and a sized BoxCollider.
  ASSERT_TRUE(box("South") && box("OfficeWall") && box("Floor"));
  EXPECT_NEAR(box("South")->centre().x, 10, 1e-4);
  EXPECT_EQ(box("South")->outline.size(), 4u);
  const PlanBox* office = box("OfficeWall");
  float minX = 1e9f, maxX = -1e9f;
  for (auto p : office->outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minX, 0, 1e-4);
  EXPECT_NEAR(maxX, 12, 1e-4);
  EXPECT_FALSE(box("Fire")->active);
  EXPECT_TRUE(box("Trigger10")->trigger);

  // Spots under a parent turned 90 degrees right: local +z runs along world +x.
  std::map<int, glm::vec2> spots;
  for (const auto& s : plan.spots)
    spots[s.arrowNumber] = s.at;
  ASSERT_EQ(spots.size(), 4u);
  EXPECT_NEAR(spots[44].x, 7, 1e-4);
  EXPECT_NEAR(spots[44].y, 5.5, 1e-4);
  EXPECT_NEAR(spots[45].x, 11, 1e-4);
  EXPECT_NEAR(spots[41].y, 2.5, 1e-4);
}

TEST(CollectPlot, PathNumbersGoToTheirSpotsAndVolumes) {
  const ScenePlan plan = fixturePlan();
  // 2 and 3 are Trigger111 / Trigger112, 135 is Trigger35; 26 is shared by two volumes and the
  // one nearer the previous point is taken; 77 is nowhere in the scene.
  const Route route = resolveRoute(plan, "1-41-2-44-3-45-135-26-77-10-999");
  std::vector<std::string> places;
  for (const auto& s : route.steps)
    places.push_back(s.place);
  EXPECT_EQ(places,
            (std::vector<std::string>{"Trigger1", "Arrow41", "Trigger111", "Arrow44", "Trigger112",
                                      "Arrow45", "Trigger35", "Trigger27", "Trigger10"}));
  EXPECT_EQ(route.unplaced, std::vector<std::string>{"77"});
  EXPECT_TRUE(route.reachedEnd);

  const Route early = resolveRoute(plan, "1-26");
  ASSERT_EQ(early.steps.size(), 2u);
  EXPECT_EQ(early.steps[1].place, "Trigger26");

  const Route empty = resolveRoute(plan, "");
  EXPECT_TRUE(empty.steps.empty());
  EXPECT_FALSE(empty.reachedEnd);
}

TEST(CollectPlot, SvgOfAStoredResponseShowsThePlanAndTheRoute) {
  evacvr::test::TempDir dir;
  const std::string db = dir.file("r.sqlite");
  {
    std::string error;
    auto store = ResponseStore::openForWriting(db, error);
    ASSERT_TRUE(store) << error;
    // A control, a noncharacter and a byte of no UTF-8 sequence: none of them may reach the XML.
    ResponseValues v = sampleValues("<script>alert('x')</script> & \x01\xEF\xBF\xBE\xFF");
    v[8] = "1-41-2-44-3-45-10-999";
    ASSERT_TRUE(store->insert(utcTimestamp(), v, error));
    v[7] = "no";
    v[8] = "1-41-999";
    ASSERT_TRUE(store->insert(utcTimestamp(), v, error));
  }
  const std::string svg = dir.file("one.svg");
  const auto r = evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "plot", "--db", db, "--response",
                                           "1", "--scene", kScene, "--out", svg});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // Read back with a real XML parser: well-formed, and the parts where they belong.
  const auto py = evacvr::test::runProcess(
      {"python3", "-c",
       "import json, sys, xml.etree.ElementTree as ET\n"
       "ns = {'s': 'http://www.w3.org/2000/svg'}\n"
       "root = ET.parse(sys.argv[1]).getroot()\n"
       "group = lambda g: root.find(\"s:g[@id='%s']\" % g, ns)\n"
       "route = group('route').find('s:polyline', ns)\n"
       "print(json.dumps({\n"
       "  'walls': len(group('floor-plan').findall(\"s:polygon[@class='wall']\", ns)),\n"
       "  'floors': len(group('floor-plan').findall(\"s:polygon[@class='floor']\", ns)),\n"
       "  'triggers': len(group('triggers').findall(\"s:polygon[@class='trigger']\", ns)),\n"
       "  'spots': len(group('spots').findall('s:circle', ns)),\n"
       "  'route': [[float(c) for c in p.split(',')] for p in route.get('points').split()],\n"
       "  'marks': [t.text for t in root.iter('{http://www.w3.org/2000/svg}text')\n"
       "            if t.get('class') == 'marker-label'],\n"
       "  'title': root.find(\"s:text[@class='title']\", ns).text,\n"
       "  'legend': [t.text for t in group('legend')],\n"
       "}))\n",
       svg});
  ASSERT_EQ(py.exitCode, 0) << "python3 must be installed and parse the SVG: " << py.err;
  const auto got = nlohmann::json::parse(py.out);
  EXPECT_EQ(got["walls"], 6);  // five walls of the prefab and the office wall; the fire is off
  EXPECT_EQ(got["floors"], 1);
  EXPECT_EQ(got["triggers"], 7);
  EXPECT_EQ(got["spots"], 4);
  // Seven points in path order, north up at 20 px a metre: the plan spans x -0.1..20.1 and
  // z -0.1..8.1 plus a 1.5 m margin, under a 40 px title.
  const std::vector<std::vector<float>> expected = {{92, 192},  {132, 182}, {172, 122}, {172, 122},
                                                    {252, 122}, {252, 122}, {422, 122}};
  EXPECT_EQ(got["route"].get<std::vector<std::vector<float>>>(), expected);
  const auto marks = got["marks"].get<std::vector<std::string>>();
  for (const char* m : {"Plan", "Exit", "Start", "End"})
    EXPECT_NE(std::find(marks.begin(), marks.end(), m), marks.end()) << m;
  EXPECT_NE(got["title"].get<std::string>().find(
                "<script>alert('x')</script> & \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_EQ(got["legend"][0], "End: exit reached");

  // --all draws every response; the second ran out of time.
  const auto all = evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "plot", "--db", db, "--all",
                                             "--scene", kScene, "--out", dir.file("plots")});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  const std::string second = dir.read("plots/response-2.svg");
  EXPECT_NE(second.find("End: time ran out"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.file("plots/response-1.svg")));
}

TEST(CollectPlot, BadInputIsRefusedWithAReason) {
  evacvr::test::TempDir dir;
  const std::string db = oneResponseDatabase(dir);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--response", "2", "--scene", kScene}, 1, "no response 2"},
      {{"--response", "x", "--scene", kScene}, 2, "--response wants"},
      {{"--response", "1"}, 2, "give --scene"},
      {{"--response", "1", "--all", "--scene", kScene}, 2, "one of --response"},
  };
  for (const auto& k : cases) {
    std::vector<std::string> args = {EVACVR_COLLECT_BINARY, "plot", "--db", db, "--out",
                                     dir.file("o.svg")};
    args.insert(args.end(), k.args.begin(), k.args.end());
    const auto r = evacvr::test::runProcess(args);
    EXPECT_EQ(r.exitCode, k.code) << k.message << ": " << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.svg"))) << k.message;
  }
}

// A scene that cannot be drawn is bad input like a bad option: exit 2, one line naming why.
TEST(CollectPlot, ABadSceneGivesExit2AndOneLine) {
  evacvr::test::TempDir dir;
  const std::string db = oneResponseDatabase(dir);
  std::filesystem::create_directory(dir.file("folder"));
  std::filesystem::copy_file(EVACVR_TEST_FIXTURES "/collect/prefabs/walls.json",
                             dir.file("walls.json"));
  std::string nested = R"({"name": "n"})";
  for (int i = 0; i < 70; ++i)
    nested = R"({"name": "n", "children": [)" + nested + "]}";
  const std::string fixtures = EVACVR_TEST_FIXTURES "/collect/";
  struct Case {
    std::string scene;  // the file's text, or a path when it starts with '/'
    std::string message;
  };
  const std::vector<Case> cases = {
      {fixtures + "escape.json", "outside the scene folder"},
      {fixtures + "loop.json", "includes itself"},
      {fixtures + "missing.json", "cannot read the scene file"},
      {dir.path(), "cannot read the scene file"},
      {R"({"nodes": [{"prefab": "folder"}]})", "cannot read prefab \"folder\""},
      {"{\"nodes\": [", "not a scene file"},
      {R"({"nodes": [{"name": 5}]})", "must be text"},
      {R"({"nodes": [{"name": "a", "tag": ["x"]}]})", "must be text"},
      {R"({"nodes": [{"prefab": "walls.json", "name": {}}]})", "must be text"},
      {R"({"nodes": [{"position": [0, 1e39, 0]}]})", "must be [x, y, z]"},
      {R"({"nodes": [{"components": [{"type": "GazeTeleport", "arrow_number": 4294967297}]}]})",
       "must be a whole number"},
      {R"({"nodes": [{"components": [{"type": "GazeTeleport", "arrow_number": 2.5}]}]})",
       "must be a whole number"},
      {R"({"nodes": [)" + nested + "]}", "levels deep"},
      {"{\"nodes\": [{\"name\": \"line\\nbreak\", \"children\": 1}]}",
       "node \"line\\x0abreak\": \"children\" is not a list"},
  };
  for (const auto& k : cases) {
    std::string scene = k.scene;
    if (scene.front() != '/') {
      dir.write("scene.json", k.scene);
      scene = dir.file("scene.json");
    }
    const auto r =
        evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "plot", "--db", db, "--response", "1",
                                  "--scene", scene, "--out", dir.file("o.svg")});
    EXPECT_EQ(r.exitCode, 2) << k.message << ": " << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.svg"))) << k.message;
  }
}

TEST(CollectPlot, AVisitWithALogIsDrawnFromItsWalkAndEmptyFieldsReadPlainly) {
  evacvr::test::TempDir dir;
  const std::string db = dir.file("r.sqlite");
  {
    std::string error;
    auto store = ResponseStore::openForWriting(db, error);
    ASSERT_TRUE(store) << error;
    ResponseValues walked = sampleValues("P1");
    walked[4] = "Normal Vision";
    ASSERT_TRUE(store->insertVisit("v1", utcTimestamp(), walked, false, error)) << error;
    std::string log = "{\"type\":\"visit\",\"visit\":\"v1\",\"profile\":\"none\"}\n";
    for (int i = 0; i <= 40; ++i)  // 4 m along x at 1 m/s, then the end
      log += "{\"type\":\"pose\",\"t\":" + std::to_string(10 + i / 10.0) +
             ",\"scene\":2,\"x\":" + std::to_string(2 + i / 10.0) + ",\"y\":1.6,\"z\":4}\n";
    log += "{\"type\":\"pose\",\"t\":20,\"scene\":1e300,\"x\":1e300}\n";  // no scene: left out
    log +=
        "{\"type\":\"event\",\"t\":11,\"scene\":2,\"event\":\"arrive\",\"detail\":\"Arrow41\"}\n"
        "{\"type\":\"event\",\"t\":12,\"scene\":2,\"event\":\"trigger\",\"detail\":\"Trigger1\"}\n"
        "{\"type\":\"event\",\"t\":12.5,\"scene\":2,\"event\":\"plan_gaze\",\"detail\":\"start\"}\n"
        "{\"type\":\"summary\",\"end\":\"exit\",\"distance_m\":4,\"plan_gaze_s\":1,"
        "\"pre_movement_s\":1.5,\"time_to_exit_s\":4}\n";
    bool stored = false;
    ASSERT_TRUE(store->insertLog({"v1", utcTimestamp(), log}, stored, error)) << error;
    ResponseValues questionnaire = sampleValues("P2");  // no scenario, no walk, no times
    for (int i : {4, 5, 6, 7, 8})
      questionnaire[static_cast<std::size_t>(i)].clear();
    ASSERT_TRUE(store->insert(utcTimestamp(), questionnaire, error)) << error;
  }
  const auto all = evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "plot", "--db", db, "--all",
                                             "--scene", kScene, "--out", dir.file("plots")});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  const std::string walkedSvg = dir.read("plots/response-1.svg");
  const auto track = walkedSvg.find("<g id=\"trajectory\">");
  ASSERT_NE(track, std::string::npos);
  std::size_t segments = 0;
  for (auto at = walkedSvg.find("class=\"track\"", track); at != std::string::npos;
       at = walkedSvg.find("class=\"track\"", at + 1))
    ++segments;
  EXPECT_EQ(segments, 40u) << "one segment between each two of the 41 samples";
  for (const char* part : {"class=\"track\"", "class=\"reached\"", "class=\"trigger-hit\"",
                           "class=\"gaze\"", "Condition: Normal Vision; vision profile none",
                           "Pre-movement 1.5 s; time to exit 4 s; walked 4 m"})
    EXPECT_NE(walkedSvg.find(part), std::string::npos) << part;
  // The walk is drawn from blue (start) to red (end).
  EXPECT_NE(walkedSvg.find("stroke=\"hsl(234,"), std::string::npos);
  EXPECT_NE(walkedSvg.find("stroke=\"hsl(0,"), std::string::npos);

  const std::string plain = dir.read("plots/response-2.svg");
  EXPECT_NE(plain.find(">Response 2 - participant P2</text>"), std::string::npos);
  EXPECT_EQ(plain.find(" - </text>"), std::string::npos);
  EXPECT_EQ(plain.find("Total time:  s"), std::string::npos);
  EXPECT_NE(plain.find("Total time: not recorded"), std::string::npos);
  // One overlay: the questionnaire-only visit has nothing to draw.
  EXPECT_NE(dir.read("plots/condition-1.svg").find("Normal Vision: 1 visit"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("plots/condition-2.svg")));

  const auto report = evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "report", "--db", db,
                                                "--scene", kScene, "--out", dir.file("r.html")});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  const std::string page = dir.read("r.html");
  EXPECT_NE(page.find("<td>Questionnaire only</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>Normal Vision</td><td class=\"n\">1</td><td class=\"n\">1</td>"),
            std::string::npos)
      << "one visit, one exit";
}

TEST(CollectReport, QuartilesInterpolateBetweenSortedValues) {
  const struct {
    std::vector<double> values;
    FiveNumbers expected;
  } cases[] = {
      {{7}, {7, 7, 7, 7, 7}},
      {{4, 1, 3, 2}, {1, 1.75, 2.5, 3.25, 4}},
      {{10, 0, 5, 20, 15}, {0, 5, 10, 15, 20}},
  };
  for (const auto& c : cases) {
    const FiveNumbers n = fiveNumbers(c.values);
    EXPECT_DOUBLE_EQ(n.min, c.expected.min);
    EXPECT_DOUBLE_EQ(n.q1, c.expected.q1);
    EXPECT_DOUBLE_EQ(n.median, c.expected.median);
    EXPECT_DOUBLE_EQ(n.q3, c.expected.q3);
    EXPECT_DOUBLE_EQ(n.max, c.expected.max);
  }
}

}  // namespace
}  // namespace collect::test
