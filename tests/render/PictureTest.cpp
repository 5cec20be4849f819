// The texture loader's PNG reading: a picture it takes, and files it must refuse without taking
// memory they do not justify.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Texture.h"
#include "tests/support/Process.h"

namespace {

const std::string kPicture = EVACVR_SOURCE_DIR "/content/pictures/sign_lift.png";

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putBigEndian(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

TEST(Picture, ARealPictureLoadsWithItsSizeBothWays) {
  engine::Texture full, sized;
  std::string error;
  ASSERT_TRUE(full.loadFile(kPicture, error)) << error;
  ASSERT_TRUE(sized.loadSize(kPicture, error)) << error;
  EXPECT_GT(full.width, 0);
  EXPECT_EQ(full.pixels.size(), static_cast<std::size_t>(full.width) * full.height * 4);
  EXPECT_EQ(sized.width, full.width);
  EXPECT_EQ(sized.height, full.height);
  EXPECT_TRUE(sized.pixels.empty());
}

TEST(Picture, FilesThatClaimMoreThanTheyHoldAreRefused) {
  // sign_lift.png: signature, IHDR at 8 (width at 16, height at 20), IDAT at 33.
  const std::string good = bytesOf(kPicture);
  ASSERT_EQ(good.substr(37, 4), "IDAT");
  std::string hugeChunk = good, hugeSize = good;
  putBigEndian(hugeChunk, 33, 0x7FFFFF00);  // the decoder would size its buffer by this
  putBigEndian(hugeSize, 16, 5000);
  putBigEndian(hugeSize, 20, 5000);
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a chunk longer than the file", hugeChunk, "a chunk claims 2147483392 bytes"},
      {"the chunk the fuzzer found", bytesOf(EVACVR_TEST_FIXTURES "/render/chunk-claims-2gib.png"),
       "more than the file holds"},
      {"more pixels than a texture takes", hugeSize, "5000x5000 is larger than 4096x4096"},
      {"cut short", good.substr(0, 100), "cannot read image"},
      {"empty", "", "cannot read the file"},
  };
  evacvr::test::TempDir dir;
  for (const auto& k : cases) {
    dir.write("p.png", k.bytes);
    for (bool sizeOnly : {false, true}) {
      engine::Texture t;
      std::string error;
      const bool ok =
          sizeOnly ? t.loadSize(dir.file("p.png"), error) : t.loadFile(dir.file("p.png"), error);
      if (sizeOnly && k.reason == "cannot read image") continue;  // the header alone is sound
      EXPECT_FALSE(ok) << k.what;
      EXPECT_NE(error.find(k.reason), std::string::npos) << k.what << ": " << error;
      EXPECT_TRUE(t.pixels.empty()) << k.what;
    }
  }
  engine::Texture folder;
  std::string error;
  EXPECT_FALSE(folder.loadFile(dir.path(), error));
}

}  // namespace
