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

TEST(Picture, ARealPictureLoadsWithItsSizeEveryWay) {
  engine::Texture full, sized, later;
  std::string error;
  ASSERT_TRUE(full.loadFile(kPicture, error)) << error;
  ASSERT_TRUE(sized.loadSize(kPicture, error)) << error;
  ASSERT_TRUE(later.loadFileLater(kPicture, error)) << error;
  EXPECT_GT(full.width, 0);
  EXPECT_EQ(full.pixels.size(), static_cast<std::size_t>(full.width) * full.height * 4);
  EXPECT_FALSE(full.decodeDue());
  for (const engine::Texture* t : {&sized, &later}) {
    EXPECT_EQ(t->width, full.width);
    EXPECT_EQ(t->height, full.height);
    EXPECT_TRUE(t->pixels.empty());
  }
  EXPECT_FALSE(sized.decodeDue());
  // Decoded when first drawn: the same pixels, and a new revision so that they are uploaded.
  ASSERT_TRUE(later.decodeDue());
  const auto revision = later.revision;
  ASSERT_TRUE(later.decodePending(error)) << error;
  EXPECT_EQ(later.pixels, full.pixels);
  EXPECT_GT(later.revision, revision);
  EXPECT_FALSE(later.decodeDue());
  EXPECT_TRUE(later.decodePending(error)) << "a second call has nothing to do";
  EXPECT_EQ(later.pixels, full.pixels);
  // Once uploaded the pixels go; the kept file gives them again, the same picture (no revision).
  const auto decodedRevision = later.revision;
  ASSERT_TRUE(later.releasePixels());
  EXPECT_TRUE(later.pixels.empty());
  EXPECT_TRUE(later.decodeDue());
  ASSERT_TRUE(later.decodePending(error)) << error;
  EXPECT_EQ(later.pixels, full.pixels);
  EXPECT_EQ(later.revision, decodedRevision);
  // Pixels that no file gives again stay.
  EXPECT_FALSE(full.releasePixels());
  EXPECT_FALSE(full.pixels.empty());
  engine::Texture made;
  made.resize(2, 2);
  EXPECT_FALSE(made.releasePixels());
  EXPECT_EQ(made.pixels.size(), 16u);
}

TEST(Picture, FilesThatClaimMoreThanTheyHoldAreRefused) {
  // sign_lift.png: signature, IHDR at 8 (width at 16, height at 20), IDAT at 33.
  const std::string good = bytesOf(kPicture);
  ASSERT_EQ(good.substr(37, 4), "IDAT");
  std::string hugeChunk = good, hugeSize = good, badData = good;
  badData[41] = badData[42] = '\xff';       // the compressed data's header, inside sound chunks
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
      {"broken data", badData, "cannot read image"},
      {"empty", "", "cannot read the file"},
  };
  evacvr::test::TempDir dir;
  for (const auto& k : cases) {
    dir.write("p.png", k.bytes);
    enum Way { Whole, SizeOnly, Later };
    for (Way way : {Whole, SizeOnly, Later}) {
      engine::Texture t;
      std::string error;
      const std::string file = dir.file("p.png");
      bool ok = way == Whole      ? t.loadFile(file, error)
                : way == SizeOnly ? t.loadSize(file, error)
                                  : t.loadFileLater(file, error);
      const bool soundHeader = std::string(k.what) == "broken data";
      if (way == SizeOnly && (soundHeader || k.reason == "cannot read image"))
        continue;  // the header alone is all it reads
      if (way == Later && soundHeader) {
        // The broken data shows when the picture is first drawn: reported once, no pixels.
        EXPECT_TRUE(ok) << error;
        ok = t.decodePending(error);
        EXPECT_FALSE(t.decodeDue()) << k.what;
      }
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
