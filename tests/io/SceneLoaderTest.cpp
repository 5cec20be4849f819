// The scene-file loader: every value shape, prefabs, and strict errors that load nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/SceneLoader.h"
#include "engine/math/Rotation.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "tests/support/Process.h"
#include "tests/support/World.h"

using evacvr::test::World;

namespace {

// Has a field for each value shape a scene file can hold: numbers, text, colours, references and
// lists. The counters "creates" and "count" show whether any code of the component ran, but only
// the latter can be set from a file.
struct Probe : engine::Component {
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  // Starts with a value, so the test can tell that the file emptied it.
  std::optional<std::string> maybe = "set";
  glm::vec3 offset{0};
  glm::vec4 tint{0};
  engine::Node* rig = nullptr;
  Probe* peer = nullptr;
  std::vector<Probe*> peers{nullptr, nullptr, nullptr};  // a scene list replaces these
  engine::Material* look = nullptr;
  std::vector<int> numbers;
  std::vector<engine::Node*> targets;
  int creates = 0;
  void onCreate() override { ++creates; }
  void Poke() { ++count; }

  // Scene files can set only what is named here. The extra name on a reference is the type or
  // asset kind it must resolve to, and it appears in the errors, as in "usable as Probe" or
  // "unknown Material".
  static void describe(engine::TypeBuilder<Probe>& b) {
    b.field("speed", &Probe::speed)
        .field("count", &Probe::count)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("maybe", &Probe::maybe)
        .field("offset", &Probe::offset)
        .color("tint", &Probe::tint)
        .field("rig", &Probe::rig)
        .field("peer", &Probe::peer, "Probe")
        .field("peers", &Probe::peers, "Probe")
        .field("look", &Probe::look, "Material")
        .field("numbers", &Probe::numbers)
        .field("targets", &Probe::targets)
        .operation("Poke", &Probe::Poke);
  }
};

// A known component that is not a Probe, for the case where a reference finds the node but the
// wrong type.
struct Other : engine::Component {
  static void describe(engine::TypeBuilder<Other>&) {}
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    // Types and materials must be known before a load, because a name that is not registered is an
    // error. "Nope" and "blue" are left out for the error table.
    w.app.registry.add<Probe>("Probe");
    w.app.registry.add<Other>("Other");
    auto red = std::make_unique<engine::Material>();
    red->color = {1, 0, 0, 1};
    assets.addMaterial("red", std::move(red));
    // Prefab paths are resolved against this folder, not against the folder of the scene file.
    // Tests that write their own prefabs change it before they load.
    opt.baseDir = EVACVR_TEST_FIXTURES "/io";
  }
  // A new loader for each call, with the options as they are at that moment. The 3 is the scene's
  // index, which the first test reads back.
  std::unique_ptr<engine::Scene> load(const std::string& path, std::string& error) {
    return engine::SceneLoader(w.app, assets).load(path, 3, opt, error);
  }
  World w;
  engine::AssetCatalogue assets;
  engine::SceneFileOptions opt;
};

TEST_F(SceneLoaderTest, LoadsEveryValueShape) {
  std::string error;
  auto s = load(EVACVR_TEST_FIXTURES "/io/complete.json", error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->index(), 3);
  // The name is the file's name without folder and extension.
  EXPECT_EQ(s->name(), "complete");

  engine::Node* head = s->find("Rig/Head");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->tag, "MainCamera");
  // Rig at (1,0,2) turned 90 degrees right: the head's local (0,1.6,0) stays above it.
  EXPECT_NEAR(head->position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(head->position().y, 1.6f, 1e-5f);
  EXPECT_NEAR(head->forward().x, 1.0f, 1e-5f);

  engine::Node* target = s->find("Target");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->layer, 5);
  EXPECT_FALSE(target->activeSelf());
  EXPECT_FLOAT_EQ(target->localScale().y, 2.0f);

  auto* p = target->getComponent<Probe>();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->enabled());
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->count, 3);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "Arrow");
  EXPECT_EQ(p->maybe, std::nullopt);
  EXPECT_EQ(p->offset, glm::vec3(0.5f, 1, -1));
  // An alpha of 128 out of 255 is about 0.502, which a float cannot hold exactly, so it is
  // compared with a tolerance.
  EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p->rig, s->find("Rig"));
  // The reference leads to the very component on another node of the same scene, not to a copy.
  EXPECT_EQ(p->peer, head->getComponent<Probe>());
  ASSERT_EQ(p->peers.size(), 2u);
  EXPECT_EQ(p->peers[1], head->getComponent<Probe>());
  ASSERT_TRUE(p->look);
  EXPECT_EQ(p->look->id, "red");
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  // A list may name the node that the component itself sits on.
  EXPECT_EQ(p->targets, (std::vector<engine::Node*>{s->find("Rig"), target}));

  engine::Node* lamp = s->find("Lamp2");
  ASSERT_TRUE(lamp) << "the prefab's root takes the overriding name";
  EXPECT_FLOAT_EQ(lamp->position().y, 3.0f);
  ASSERT_TRUE(s->find("Lamp2/Bulb"));
  EXPECT_EQ(head->getComponent<Probe>()->creates, 0) << "nothing runs before the scene goes live";
}

struct ErrorCase {
  const char* what;
  const char* scene;  // the file's text
  // What follows the file's path in the error. The whole text is compared, so a change of wording
  // in the loader has to be made here too.
  const char* message;
};

class SceneLoaderErrors : public SceneLoaderTest,
                          public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SceneLoaderErrors, FailsWithOneMessageAndLoadsNothing) {
  const ErrorCase& c = GetParam();
  // All cases in a process share this folder name. That works because they run one after another
  // and each removes the folder at its end.
  const auto dir =
      std::filesystem::temp_directory_path() / ("evacvr-loader-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "prefabs");
  std::filesystem::copy_file(EVACVR_TEST_FIXTURES "/io/prefabs/loop.json",
                             dir / "prefabs/loop.json",
                             std::filesystem::copy_options::overwrite_existing);
  const std::string path = (dir / "bad.json").string();
  // The unnamed stream closes at the end of the statement, so the text is on disk before load()
  // reads it.
  std::ofstream(path) << c.scene;
  opt.baseDir = dir.string();
  std::string error;
  auto s = load(path, error);
  EXPECT_EQ(s, nullptr) << c.what;
  EXPECT_EQ(error, path + c.message) << c.what;
  std::filesystem::remove_all(dir);
}

// Each scene has one fault, so one message is expected. The number cases sit at the limits:
// 2147483648 is one past the largest int, and 1e39 fits a double but not a float, whose largest
// value is about 3.4e38. 18446744073709551615 is 2^64 - 1, which read as a signed 64-bit number
// would turn into -1 and pass for a valid int. 1e999 does not even fit a double, so the JSON
// parser refuses it before any field is looked at.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneLoaderErrors,
    ::testing::Values(
        ErrorCase{"unknown type", R"({"nodes":[{"name":"A","components":[{"type":"Nope"}]}]})",
                  ": node \"A\": component Nope: unknown component type"},
        ErrorCase{"unknown field",
                  R"({"nodes":[{"name":"A","components":[{"type":"Probe","sped":1}]}]})",
                  ": node \"A\": component Probe: field \"sped\": unknown field"},
        ErrorCase{
            "wrong value type",
            R"({"nodes":[{"name":"A","children":[{"name":"B","components":[{"type":"Probe","count":"3"}]}]}]})",
            ": node \"A/B\": component Probe: field \"count\": expected whole number"},
        ErrorCase{"fraction for a whole number",
                  R"({"nodes":[{"name":"A","components":[{"type":"Probe","count":2.5}]}]})",
                  ": node \"A\": component Probe: field \"count\": expected whole number"},
        ErrorCase{"missing node",
                  R"({"nodes":[{"name":"A","components":[{"type":"Probe","rig":"Nowhere"}]}]})",
                  ": node \"A\": component Probe: field \"rig\": no node at path \"Nowhere\""},
        ErrorCase{
            "component of the wrong type",
            R"({"nodes":[{"name":"A","components":[{"type":"Other"},{"type":"Probe","peer":{"node":"A","component":"Other"}}]}]})",
            ": node \"A\": component Probe: field \"peer\": node \"A\" has no Other usable as "
            "Probe"},
        ErrorCase{"unknown asset",
                  R"({"nodes":[{"name":"A","components":[{"type":"Probe","look":"blue"}]}]})",
                  ": node \"A\": component Probe: field \"look\": unknown Material \"blue\""},
        ErrorCase{"bad node key", R"({"nodes":[{"name":"A","colour":1}]})",
                  ": node \"A\": field \"colour\": unknown node key"},
        ErrorCase{"layer out of range", R"({"nodes":[{"name":"A","layer":32}]})",
                  ": node \"A\": field \"layer\": expected a whole number 0..31"},
        ErrorCase{"nameless node", R"({"nodes":[{"tag":"x"}]})",
                  ": field \"name\": every node needs a non-empty name"},
        ErrorCase{"not a scene", R"([1,2])", ": a scene file is {\"nodes\": [...]}"},
        ErrorCase{"number too large for a double",
                  R"({"nodes":[{"name":"A","scale":[1e999,1,1]}]})",
                  ": invalid JSON: [json.exception.out_of_range.406] number overflow parsing "
                  "'1e999'"},
        ErrorCase{
            "whole number past the unsigned 64-bit range's signed reading",
            R"({"nodes":[{"name":"A","components":[{"type":"Probe","count":18446744073709551615}]}]})",
            ": node \"A\": component Probe: field \"count\": expected whole number"},
        ErrorCase{
            "whole number just past int",
            R"({"nodes":[{"name":"A","components":[{"type":"Probe","numbers":[1,2147483648]}]}]})",
            ": node \"A\": component Probe: field \"numbers\": expected a list of whole "
            "number"},
        ErrorCase{"number past the float range",
                  R"({"nodes":[{"name":"A","components":[{"type":"Probe","speed":1e39}]}]})",
                  ": node \"A\": component Probe: field \"speed\": expected number"},
        ErrorCase{"vector past the float range",
                  R"({"nodes":[{"name":"A","position":[0,-1e39,0]}]})",
                  ": node \"A\": field \"position\": expected [x, y, z]"},
        ErrorCase{"colour past the float range",
                  R"({"nodes":[{"name":"A","components":[{"type":"Probe","tint":[1,1,1,1e39]}]}]})",
                  ": node \"A\": component Probe: field \"tint\": expected [r, g, b, a]"},
        ErrorCase{"prefab outside the folder", R"({"nodes":[{"prefab":"../x.json"}]})",
                  ": field \"prefab\": prefab paths stay inside the scene folder: ../x.json"}));

TEST_F(SceneLoaderTest, InvalidJsonAndPrefabCyclesAreReported) {
  std::string error;
  EXPECT_EQ(load(EVACVR_TEST_FIXTURES "/io/missing.json", error), nullptr);
  EXPECT_EQ(error, EVACVR_TEST_FIXTURES "/io/missing.json: cannot open file");

  const auto dir =
      std::filesystem::temp_directory_path() / ("evacvr-json-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "broken.json").string();
  std::ofstream(path) << "{\"nodes\": [";
  EXPECT_EQ(load(path, error), nullptr);
  // Only the start is compared; the rest is the JSON parser's own wording.
  EXPECT_EQ(error.rfind(path + ": invalid JSON: ", 0), 0u) << error;

  // The same file is overwritten with valid JSON. Its prefab is still taken from the fixtures
  // folder, as baseDir is unchanged here.
  std::ofstream(path) << R"({"nodes":[{"prefab":"prefabs/loop.json"}]})";
  EXPECT_EQ(load(path, error), nullptr);
  // The error names the prefab that holds the bad include, not the scene file that was loaded.
  EXPECT_EQ(error,
            opt.baseDir +
                "/prefabs/loop.json: field \"prefab\": prefab includes itself: prefabs/loop.json");
  std::filesystem::remove_all(dir);
}

// Gives a chain of nodes, one inside the other. For 2 the text is a node whose children hold one
// node with an empty child list: the first loop opens both and the second closes them.
std::string nested(int levels) {
  std::string text = R"({"nodes":[)";
  for (int i = 0; i < levels; ++i)
    text += R"({"name":"n","children":[)";
  for (int i = 0; i < levels; ++i)
    text += "]}";
  return text + "]}";
}

// What a file can make the loader do is bounded: nesting, nodes and prefab includes.
TEST_F(SceneLoaderTest, NestingNodesAndPrefabIncludesHaveLimits) {
  evacvr::test::TempDir dir;
  opt.baseDir = dir.path();
  std::filesystem::create_directories(dir.file("prefabs"));
  // Each prefab includes the next twice: 2^24 copies of the last one.
  for (int i = 0; i < 24; ++i)
    std::ofstream(dir.file("prefabs/p" + std::to_string(i) + ".json"))
        << R"({"nodes":[{"prefab":"prefabs/p)" << i + 1 << R"(.json"},{"prefab":"prefabs/p)"
        << i + 1 << R"(.json"}]})";
  // Ends the chain with a real node. Fully expanded, p0 would give 16,777,216 leaves, so the
  // include limit has to stop the load long before that.
  std::ofstream(dir.file("prefabs/p24.json")) << R"({"nodes":[{"name":"leaf"}]})";
  std::string flat = R"({"nodes":[)";
  // One node more than the limit. The comma is left out before the first entry, as JSON allows
  // none there.
  for (int i = 0; i < 100'001; ++i)
    flat += std::string(i ? "," : "") + R"({"name":"n"})";
  flat += "]}";
  // 64 and 65 levels sit on either side of the limit. The 50,000 levels must give the same plain
  // error, so the depth has to be checked on the way down, not after the whole tree is walked.
  const struct {
    const char* what;
    std::string scene;
    std::string error;  // empty: loads
  } cases[] = {
      {"64 levels", nested(64), ""},
      {"65 levels", nested(65), "nodes nested more than 64 levels deep"},
      {"50,000 levels", nested(50'000), "nodes nested more than 64 levels deep"},
      {"100,001 nodes", flat, "more than 100000 nodes in one scene"},
      {"prefab fan-out", R"({"nodes":[{"prefab":"prefabs/p0.json"}]})",
       "more than 1000 prefab includes in one scene"},
  };
  for (const auto& k : cases) {
    // Each case overwrites the same file, and the stream below closes before the load.
    const std::string path = dir.file("scene.json");
    std::ofstream(path) << k.scene;
    std::string error;
    auto scene = load(path, error);
    if (k.error.empty()) {
      EXPECT_NE(scene, nullptr) << k.what << ": " << error;
    } else {
      EXPECT_EQ(scene, nullptr) << k.what;
      // Searched for anywhere in the text, as the message has the file's path in front of it. Only
      // 300 characters are printed on a failure, to keep a long error from flooding the log.
      EXPECT_NE(error.find(k.error), std::string::npos) << k.what << ": " << error.substr(0, 300);
    }
  }
}

TEST_F(SceneLoaderTest, FailedLoadThroughTheManagerKeepsTheRunningScene) {
  w.scene().createNode("Running");
  // This loader fails for every index, whatever scene is asked for.
  w.app.scenes().setLoader(
      [this](engine::App&, int, std::string& error) {
        return load(EVACVR_TEST_FIXTURES "/io/missing.json", error);
      },
      2);
  w.app.scenes().requestLoad(1);
  // requestLoad() only leaves a request, which is carried out as the frame runs. Without this
  // frame there would be no error to read.
  w.frames(1);
  EXPECT_NE(w.scene().find("Running"), nullptr);
  // Stops the test if no error was kept, since the next line dereferences it.
  ASSERT_TRUE(w.app.scenes().lastLoadError());
  EXPECT_EQ(*w.app.scenes().lastLoadError(),
            EVACVR_TEST_FIXTURES "/io/missing.json: cannot open file");
}

TEST(BuildTable, ListsScenesRelativeToItsFolder) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("evacvr-table-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "build.json") << R"({"scenes": ["menu.json", "tutorial.json"]})";
  std::vector<std::string> scenes;
  std::string error;
  ASSERT_TRUE(engine::readBuildTable((dir / "build.json").string(), scenes, error)) << error;
  // The entries come back joined to the table's own folder and in the file's order, which decides
  // the scene indices.
  EXPECT_EQ(scenes, (std::vector<std::string>{(dir / "menu.json").string(),
                                              (dir / "tutorial.json").string()}));
  // A number where a file name belongs; the error names the field, not the entry.
  std::ofstream(dir / "build.json") << R"({"scenes": [3]})";
  EXPECT_FALSE(engine::readBuildTable((dir / "build.json").string(), scenes, error));
  EXPECT_EQ(error, (dir / "build.json").string() + ": field \"scenes\": each entry is a file name");
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(AssetCatalogue, MaterialsFileDeclaresMaterialsAndRenderTextures) {
  evacvr::test::TempDir dir;
  dir.write("materials.json", R"({"wall": {"color": "#808080", "shading": "Lit"},
      "mirror": {"shading": "Unlit", "renderTexture": [256, 128]}})");
  engine::AssetCatalogue assets;
  std::string error;
  ASSERT_TRUE(assets.loadMaterials(dir.file("materials.json"), error)) << error;
  // One entry with a renderTexture makes two assets of the same name, a material and a texture.
  // They are told apart by the kind passed to find(), and "wall" has only the first.
  auto* rt = dynamic_cast<engine::RenderTexture*>(assets.find("RenderTexture", "mirror"));
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->width, 256);
  EXPECT_EQ(assets.material("mirror")->mainTexture, rt) << "the mirror material shows it";
  EXPECT_EQ(assets.find("RenderTexture", "wall"), nullptr);
  // Hex 80 is 128, so the red channel is 128 / 255, about 0.502.
  EXPECT_NEAR(assets.material("wall")->color.r, 128 / 255.0f, 1e-6f);

  // A width of 0 is just under the allowed range of 1 to 4096; the height of 5 is fine, so one bad
  // side is enough to refuse it.
  dir.write("bad.json", R"({"m": {"renderTexture": [0, 5]}})");
  EXPECT_FALSE(assets.loadMaterials(dir.file("bad.json"), error));
  EXPECT_EQ(error, dir.file("bad.json") +
                       ": material \"m\": renderTexture must be [width, height] within 1..4096");
}

}  // namespace

namespace {

TEST(AssetCatalogue, PicturesForSizeOnlyKeepTheSizeWithoutPixels) {
  const std::string dir = EVACVR_TEST_FIXTURES "/../../content/pictures";
  // Two catalogues over the same folder that differ only in the sizes-only switch, so any
  // difference in the results comes from it.
  engine::AssetCatalogue full, sizes;
  full.setTextureDir(dir);
  sizes.setTextureDir(dir);
  sizes.setTextureSizesOnly(true);
  engine::Texture* drawn = full.texture("evac_plan");
  const engine::Texture* measured = sizes.texture("evac_plan");
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(measured, nullptr);
  EXPECT_GT(drawn->width, 0);
  EXPECT_EQ(measured->width, drawn->width);
  EXPECT_EQ(measured->height, drawn->height);
  // A drawing face's picture is decoded when first drawn; one for sizes never is.
  EXPECT_TRUE(drawn->decodeDue());
  EXPECT_FALSE(measured->decodeDue());
  std::string error;
  // Until this call the texture has its size but its pixels are still due, so the pixel count is
  // checked only afterwards.
  ASSERT_TRUE(drawn->decodePending(error)) << error;
  // Four bytes a pixel: a picture of 2 by 3 would need 24. The cast comes first so that the
  // product is worked out in size_t and not in int.
  EXPECT_EQ(drawn->pixels.size(), static_cast<std::size_t>(drawn->width) * drawn->height * 4);
  EXPECT_TRUE(measured->pixels.empty());
  // An unknown name gives null, so a caller has to check before using the texture.
  EXPECT_EQ(sizes.texture("no_such_picture"), nullptr);
}

}  // namespace
