// Where a built, installed or moved program finds its data.
#include "app/DataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Process.h"

namespace fs = std::filesystem;
using evacvr::findDataRoot;
using evacvr::test::TempDir;

namespace {

void makeRoot(const fs::path& root) {
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "build.json") << R"({"scenes": []})";
}

TEST(DataRoot, FoundBesideTheProgramOrUnderItsPrefix) {
  struct Case {
    const char* root;  // where the data is, under the temporary folder
    const char* from;  // the program's folder
    const char* expected;
  };
  const Case cases[] = {
      {"build", "build", "build"},        // a build tree: beside the binary
      {"build", "build/tests", "build"},  // a test program one folder down
      {"prefix/share/evacvr", "prefix/bin", "prefix/share/evacvr"},  // installed
      {"near", "near/bin/deeper/still", ""},                         // too far up: not searched
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path base = dir.path();
    makeRoot(base / c.root);
    fs::create_directories(base / c.from);
    const fs::path found = findDataRoot(base / c.from);
    EXPECT_EQ(found, *c.expected ? base / c.expected : fs::path()) << c.from;
  }
}

TEST(DataRoot, AFolderWithoutTheSceneTableIsNotARoot) {
  TempDir dir;
  const fs::path base = dir.path();
  fs::create_directories(base / "bin" / "scenes");  // no build.json
  makeRoot(base / "share" / "evacvr");
  EXPECT_EQ(findDataRoot(base / "bin"), base / "share" / "evacvr");
}

}  // namespace
