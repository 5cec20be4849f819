// The parsed-file cache: files kept until they change, and files parsed ahead on other threads
// that answer exactly as a read without it would.
#include "engine/io/JsonDocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/support/Process.h"

using evacvr::test::TempDir;

namespace {

struct Answer {
  std::shared_ptr<const nlohmann::json> doc;
  std::string error;
};

Answer readWith(engine::JsonDocuments& docs, const std::string& path) {
  Answer a;
  a.doc = docs.read(path, a.error);
  return a;
}

// Some file systems keep whole seconds: an edit within the same second must still count.
void stampLater(const std::string& path) {
  std::filesystem::last_write_time(
      path, std::filesystem::last_write_time(path) + std::chrono::seconds(1));
}

// Scenes load again on every visit; an edited file must never be served from the cache.
TEST(JsonDocuments, KeepsAParsedFileUntilItChanges) {
  TempDir dir;
  dir.write("a.json", R"({"v": 1})");
  const std::string path = dir.file("a.json");
  engine::JsonDocuments docs;
  std::string error;
  const auto first = docs.read(path, error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(docs.read(path, error), first);

  // Same size, later time: read again.
  dir.write("a.json", R"({"v": 2})");
  stampLater(path);
  const auto second = docs.read(path, error);
  ASSERT_NE(second, nullptr) << error;
  EXPECT_EQ((*second)["v"], 2);
  EXPECT_EQ((*first)["v"], 1) << "a holder keeps the document it was given";

  dir.write("a.json", R"({"v": )");
  EXPECT_EQ(docs.read(path, error), nullptr);
  EXPECT_EQ(error.rfind("invalid JSON: ", 0), 0u) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(docs.read(path, error), nullptr);
  EXPECT_EQ(error, "cannot open file");
}

TEST(JsonDocuments, PrefetchedReadAnswersAsADirectRead) {
  TempDir dir;
  dir.write("valid.json", R"({"nodes": [{"name": "Α", "position": [1, 2.5, -3]}], "n": -0})");
  dir.write("syntax.json", R"({"nodes": [)");
  dir.write("overflow.json", R"({"v": 1e999})");
  dir.write("empty.json", "");
  std::filesystem::create_directory(dir.file("folder.json"));
  std::vector<std::string> paths;
  for (const char* name :
       {"valid.json", "syntax.json", "overflow.json", "empty.json", "folder.json", "missing.json"})
    paths.push_back(dir.file(name));

  engine::JsonDocuments direct, ahead;
  ahead.prefetch(paths);
  // Last first: those reads mostly come before their parse has begun, and parse it themselves.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    const std::string& path = *it;
    const Answer want = readWith(direct, path);
    const Answer got = readWith(ahead, path);
    ASSERT_EQ(got.doc == nullptr, want.doc == nullptr) << path;
    if (want.doc) {
      EXPECT_EQ(*got.doc, *want.doc) << path;
    }
    EXPECT_EQ(got.error, want.error) << path;
    EXPECT_EQ(readWith(ahead, path).doc, got.doc) << path << ": kept as a direct read is";
  }

  const Answer valid = readWith(ahead, paths[0]);
  ASSERT_NE(valid.doc, nullptr);
  EXPECT_EQ((*valid.doc)["nodes"][0]["name"], "Α");
  EXPECT_EQ(readWith(ahead, paths[1]).error.rfind("invalid JSON: [json.exception.parse_error", 0),
            0u);
  // Too large for a double: an error like any other, not an exception out of the read.
  EXPECT_EQ(readWith(ahead, paths[2]).error,
            "invalid JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'");
  EXPECT_EQ(readWith(ahead, paths[4]).error, "cannot open file");
  EXPECT_EQ(readWith(ahead, paths[5]).error, "cannot open file");

  std::string error;
  EXPECT_EQ(engine::JsonDocuments::parseFile(paths[4], error), std::nullopt) << "a folder";
  EXPECT_FALSE(error.empty());
}

TEST(JsonDocuments, FileChangedAfterItsPrefetchIsReadAgain) {
  TempDir dir;
  dir.write("same-size.json", R"({"v": 1})");
  dir.write("grown.json", R"({"v": 1})");
  dir.write("fixed.json", R"({"v": )");
  dir.write("gone.json", R"({"v": 1})");
  engine::JsonDocuments docs;
  docs.prefetch({dir.file("same-size.json"), dir.file("grown.json"), dir.file("fixed.json"),
                 dir.file("gone.json"), dir.file("new.json")});
  docs.waitForPrefetches();  // every parse saw the first versions

  dir.write("same-size.json", R"({"v": 2})");
  stampLater(dir.file("same-size.json"));
  dir.write("grown.json", R"({"v": 22})");
  dir.write("fixed.json", R"({"v": 3})");
  std::filesystem::remove(dir.file("gone.json"));
  dir.write("new.json", R"({"v": 4})");

  for (const auto& [name, v] : std::vector<std::pair<std::string, int>>{
           {"same-size.json", 2}, {"grown.json", 22}, {"fixed.json", 3}, {"new.json", 4}}) {
    const Answer a = readWith(docs, dir.file(name));
    ASSERT_NE(a.doc, nullptr) << name << ": " << a.error;
    EXPECT_EQ((*a.doc)["v"], v) << name;
  }
  EXPECT_EQ(readWith(docs, dir.file("gone.json")).error, "cannot open file");
}

TEST(JsonDocuments, FileUnchangedSinceItsPrefetchIsNotParsedAgain) {
  TempDir dir;
  dir.write("a.json", R"({"v": 1})");
  engine::JsonDocuments docs;
  docs.prefetch({dir.file("a.json")});
  const Answer first = readWith(docs, dir.file("a.json"));
  ASSERT_NE(first.doc, nullptr) << first.error;
  docs.prefetch({dir.file("a.json")});
  EXPECT_EQ(readWith(docs, dir.file("a.json")).doc, first.doc);
}

// Set-up may fail, or a run end, while files are still being parsed.
TEST(JsonDocuments, DestroyedWithPrefetchesOutstanding) {
  std::vector<std::string> scenes;
  for (const auto& e : std::filesystem::recursive_directory_iterator(EVACVR_SOURCE_DIR "/scenes"))
    if (e.path().extension() == ".json") scenes.push_back(e.path().string());
  ASSERT_GT(scenes.size(), 3u);
  for (int round = 0; round < 3; ++round) {
    engine::JsonDocuments docs;
    docs.prefetch(scenes);
    const Answer first = readWith(docs, scenes.front());
    EXPECT_NE(first.doc, nullptr) << first.error;
  }
  engine::JsonDocuments untouched;
  untouched.prefetch(scenes);
}

}  // namespace
