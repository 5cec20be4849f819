// Every character a participant can be shown draws as itself: the wordings of content/, the
// scenes' texts, and the punctuation and currency signs people type or read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/gl/Font.h"

namespace {

using engine::gl::Font;
using nlohmann::json;

// Each string under `value`, by where it was found (file and key path).
void strings(const json& value, const std::string& where, std::map<std::string, std::string>& out) {
  // Recurses through objects by key and arrays by index, giving paths such as
  // content/labels.json/labels/3/en. Numbers, booleans and nulls are passed over. Ids and notes
  // are strings too, so they are checked along with the wordings.
  if (value.is_string()) {
    out[where] = value.get<std::string>();
  } else if (value.is_object()) {
    for (const auto& [key, v] : value.items())
      strings(v, where + "/" + key, out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      strings(value[i], where + "/" + std::to_string(i), out);
  }
}

// Reads only the JSON files directly inside the two folders, not those in subfolders. A missing
// folder or malformed file throws, which fails the test.
std::map<std::string, std::string> shownWordings() {
  std::map<std::string, std::string> out;
  const std::filesystem::path root = EVACVR_SOURCE_DIR;
  for (const char* folder : {"content", "scenes"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      strings(json::parse(in), std::string(folder) + "/" + entry.path().filename().string(), out);
    }
  }
  return out;
}

TEST(GlyphCoverageTest, EveryWordingAndTheUsualSignsHaveGlyphs) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.load(engine::gl::kDefaultFontPath, error)) << error;

  auto wordings = shownWordings();
  // Guards against an empty pass: with few or no texts collected, the glyph loop would find
  // nothing missing.
  ASSERT_GT(wordings.size(), 100u) << "content/ and scenes/ were not found";
  wordings["signs"] =
      "€£¥¢$₹₽₺₩%‰&@#§¶°±×÷–—‘’‚“”„«»‹›…·•!¡?¿()[]{}/"
      "\\|*+=<>^~_:;,.'\"";
  wordings["letters"] =
      "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïñòóôõöøùúûüýÿ"
      "ĀāĂăĄąĆćČčĎďĒēĘęĚěĞğİıŁłŃńŇňŐőŒœŘřŚśŞşŠšŢţŤťŮůŰűŸŹźŻżŽž"
      "ΆΈΉΊΌΎΏΐΪΫάέήίΰϊϋόύώς";

  // A set per text, so a character repeated in a wording is listed once.
  std::map<std::string, std::set<char32_t>> missing;
  for (const auto& [where, text] : wordings) {
    for (char32_t c : Font::decodeUtf8(text)) {
      // A line break is exempt, as it is not expected to have a glyph.
      if (c != U'\n' && !font.has(c)) missing[where].insert(c);
    }
  }
  for (const auto& [where, chars] : missing) {
    std::string list;
    // Pads to at least four hex digits, so the euro sign would be listed as U+20AC.
    for (char32_t c : chars)
      list += " U+" + [c] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
        return std::string(hex);
      }();
    ADD_FAILURE() << where << " has no glyph for" << list;
  }
}

TEST(GlyphCoverageTest, AnUnknownCharacterIsReportedAndDrawnAsAQuestionMark) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.load(engine::gl::kDefaultFontPath, error)) << error;
  EXPECT_FALSE(font.has(U'\u4E2D'));  // outside the baked ranges
  const auto q = font.layout("?", 20, {0, 0, 100, 40}, {0, 0});
  // These three bytes are the UTF-8 form of U+4E2D, the character tested above.
  const auto han = font.layout("\xE4\xB8\xAD", 20, {0, 0, 100, 40}, {0, 0});
  ASSERT_EQ(q.size(), 1u);
  ASSERT_EQ(han.size(), 1u);
  EXPECT_EQ(han[0].uv, q[0].uv);
  // The counter-check: a covered character must have other texture coordinates than the question
  // mark, or the equality above would prove nothing.
  const auto euro = font.layout("\xE2\x82\xAC", 20, {0, 0, 100, 40}, {0, 0});
  ASSERT_EQ(euro.size(), 1u);
  EXPECT_NE(euro[0].uv, q[0].uv);
}

}  // namespace
