// The parsed-file cache: files kept until they change, and bad files reported, never kept.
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

TEST(JsonDocuments, ErrorsOfEachKindOfBadFile) {
  TempDir dir;
  dir.write("valid.json", R"({"nodes": [{"name": "Α", "position": [1, 2.5, -3]}], "n": -0})");
  dir.write("syntax.json", R"({"nodes": [)");
  dir.write("overflow.json", R"({"v": 1e999})");
  dir.write("empty.json", "");
  std::filesystem::create_directory(dir.file("folder.json"));
  engine::JsonDocuments docs;

  const Answer valid = readWith(docs, dir.file("valid.json"));
  ASSERT_NE(valid.doc, nullptr) << valid.error;
  EXPECT_EQ((*valid.doc)["nodes"][0]["name"], "Α");
  struct Case {
    const char* name;
    std::string errorStart;
  };
  for (const Case& c : std::vector<Case>{
           {"syntax.json", "invalid JSON: [json.exception.parse_error"},
           {"empty.json", "invalid JSON: [json.exception.parse_error"},
           // Too large for a double: an error like any other, not an exception out of the read.
           {"overflow.json",
            "invalid JSON: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
           {"folder.json", "cannot open file"},
           {"missing.json", "cannot open file"}}) {
    const Answer a = readWith(docs, dir.file(c.name));
    EXPECT_EQ(a.doc, nullptr) << c.name;
    EXPECT_EQ(a.error.rfind(c.errorStart, 0), 0u) << c.name << ": " << a.error;
  }
  std::string error;
  EXPECT_EQ(engine::JsonDocuments::parseFile(dir.file("folder.json"), error), std::nullopt);
  EXPECT_FALSE(error.empty());
}

}  // namespace
