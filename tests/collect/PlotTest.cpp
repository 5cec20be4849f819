/*
 * Checks the route plot from the inside out: loading a scene into boxes and spots, matching a path
 * string to places in it, then the SVG the binary's plot command writes. The first two tests call
 * the library on a fixture scene; the others run the binary against a small database made for the
 * test. Plan points are two-dimensional, with world x as x and world z as y, and the expected
 * pixel positions follow from them. The last two tests pin down the exit code and message for bad
 * options and bad scenes, and that no drawing is left behind.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "collector/RoutePlot.h"
#include "collector/ScenePlan.h"
#include "tests/collect/CollectorProcess.h"

namespace collect::test {
namespace {

// Adjacent literals are joined here, so the macro must expand to a string literal.
const std::string kScene = EVACVR_TEST_FIXTURES "/collect/evacuation.json";

ScenePlan fixturePlan() {
  ScenePlan plan;
  std::string error;
  // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void. After a
  // failure the plan is returned as it stands.
  EXPECT_TRUE(loadScenePlan(kScene, plan, error)) << error;
  return plan;
}

// A database holding response 1 only.
std::string oneResponseDatabase(const evacvr::test::TempDir& dir) {
  const std::string db = dir.file("r.sqlite");
  std::string error;
  // The store closes when this function returns, before the caller runs the binary on the file.
  auto store = ResponseStore::openForWriting(db, error);
  EXPECT_TRUE(store && store->insert(utcTimestamp(), sampleValues("A"), error)) << error;
  return db;
}

TEST(CollectPlot, SceneBoxesAndSpotsComeOutInWorldCoordinates) {
  const ScenePlan plan = fixturePlan();
  // Gives the first box of that name, or null. The pointer reaches into plan.boxes, so it holds
  // only while plan is left alone.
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
  // The limits start far outside the scene, so the first corner replaces both.
  float minX = 1e9f, maxX = -1e9f;
  for (auto p : office->outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minX, 0, 1e-4);
  EXPECT_NEAR(maxX, 12, 1e-4);
  // An inactive box is still loaded and only marked; leaving it out of the drawing comes later.
  EXPECT_FALSE(box("Fire")->active);
  EXPECT_TRUE(box("Trigger10")->trigger);

  // Spots under a parent turned 90 degrees right: local +z runs along world +x.
  std::map<int, glm::vec2> spots;
  // Two spots with the same number would fall into one entry, which the count of 4 would show.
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

  // The same 26 as above, but now the previous point is Trigger1, so the other of the two volumes
  // is nearer.
  const Route early = resolveRoute(plan, "1-26");
  ASSERT_EQ(early.steps.size(), 2u);
  EXPECT_EQ(early.steps[1].place, "Trigger26");

  // An empty path is a valid route with no steps, not an error.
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
    // Value 8 is the path and value 7, changed below for the second response, is completed_exit.
    // Both paths end in 999, so that number alone cannot explain the different endings expected in
    // the legends.
    v[8] = "1-41-2-44-3-45-10-999";
    ASSERT_TRUE(store->insert(utcTimestamp(), v, error));
    v[7] = "no";
    v[8] = "1-41-999";
    ASSERT_TRUE(store->insert(utcTimestamp(), v, error));
  }
  const std::string svg = dir.file("one.svg");
  // Responses are numbered from 1 in the order they were inserted.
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
  // Arrow44 stands at x 7, z 5.5: across, (7 + 0.1 + 1.5) * 20 = 172; down, (8.1 + 1.5 - 5.5) * 20
  // + 40 = 122. It appears twice because Trigger111 lies at the same point, and 999 adds no point.
  EXPECT_EQ(got["route"].get<std::vector<std::vector<float>>>(), expected);
  // Only the presence of the four labels is checked, not their order or number.
  const auto marks = got["marks"].get<std::vector<std::string>>();
  for (const char* m : {"Plan", "Exit", "Start", "End"})
    EXPECT_NE(std::find(marks.begin(), marks.end(), m), marks.end()) << m;
  // The parser has undone the XML escaping, so the markup reads as it was typed. The control
  // character, the noncharacter and the stray byte have each become one U+FFFD, which is EF BF BD
  // in UTF-8.
  EXPECT_NE(got["title"].get<std::string>().find(
                "<script>alert('x')</script> & \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_EQ(got["legend"][0], "End: exit reached");

  // --all draws every response; the second ran out of time.
  const auto all = evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "plot", "--db", db, "--all",
                                             "--scene", kScene, "--out", dir.file("plots")});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // With --all, --out names a folder, which the command creates itself, and each file is named
  // after its response number.
  const std::string second = dir.read("plots/response-2.svg");
  EXPECT_NE(second.find("End: time ran out"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.file("plots/response-1.svg")));
}

TEST(CollectPlot, BadInputIsRefusedWithAReason) {
  evacvr::test::TempDir dir;
  const std::string db = oneResponseDatabase(dir);
  // The extra arguments, the exit code wanted and a piece of the message to find on standard
  // error.
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // A well-formed request for a response that does not exist exits with 1; options that are wrong,
  // missing or in conflict exit with 2.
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
    // The cases share one output name, so a file left by one would also fail those after it.
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.svg"))) << k.message;
  }
}

// A scene that cannot be drawn is bad input like a bad option: exit 2, one line naming why.
TEST(CollectPlot, ABadSceneGivesExit2AndOneLine) {
  evacvr::test::TempDir dir;
  const std::string db = oneResponseDatabase(dir);
  // Lets a case name a folder as its prefab, something that exists but cannot be read as a file.
  std::filesystem::create_directory(dir.file("folder"));
  // Placed beside scene.json so that the prefab case below finds it and fails on the name, not on
  // a missing file.
  std::filesystem::copy_file(EVACVR_TEST_FIXTURES "/collect/prefabs/walls.json",
                             dir.file("walls.json"));
  // Wraps a leaf 70 times, giving 71 nested nodes, to go past the depth limit.
  std::string nested = R"({"name": "n"})";
  for (int i = 0; i < 70; ++i)
    nested = R"({"name": "n", "children": [)" + nested + "]}";
  const std::string fixtures = EVACVR_TEST_FIXTURES "/collect/";
  struct Case {
    std::string scene;  // the file's text, or a path when it starts with '/'
    std::string message;
  };
  // Two numbers are chosen for their range: 1e39 fits a double but not a float, and 4294967297 is
  // 2^32 + 1, which would become 1 if cut to 32 bits. In the last case the JSON escape puts a real
  // line feed in the node's name, and the message must show it as \x0a.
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
    // JSON text here starts with a brace, so a leading slash marks a path; the fixture folder must
    // therefore be absolute. Inline scenes overwrite the same scene.json in turn.
    if (scene.front() != '/') {
      dir.write("scene.json", k.scene);
      scene = dir.file("scene.json");
    }
    const auto r =
        evacvr::test::runProcess({EVACVR_COLLECT_BINARY, "plot", "--db", db, "--response", "1",
                                  "--scene", scene, "--out", dir.file("o.svg")});
    EXPECT_EQ(r.exitCode, 2) << k.message << ": " << r.err;
    EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
    // Exactly one newline: a line feed copied raw from a node's name would make it two.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.svg"))) << k.message;
  }
}

}  // namespace
}  // namespace collect::test
