// The authored voice and label tables: what the scenes and the clip build rely on.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The order counts: the label table's language list is compared with this as an array, so the same
// codes in another order fail.
const std::vector<std::string> kLanguageCodes = {"en", "el", "es", "de", "pt"};

// Problems are recorded as non-fatal failures and an empty object is returned, so that callers can
// still look up keys with defaults. ASSERT macros cannot be used here because they return void
// from the function.
json load(const std::string& relative) {
  const std::string path = std::string(EVACVR_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << "cannot open " << path;
    return json::object();
  }
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    ADD_FAILURE() << path << ": " << e.what();
    return json::object();
  }
}

// Parsed once, on first use, and shared by the tests after that. A load failure is therefore
// reported only in the test that triggers it; later ones in the same run just see an empty object.
const json& voiceTable() {
  static const json table = load("content/voice.json");
  return table;
}

const json& labelTable() {
  static const json table = load("content/labels.json");
  return table;
}

// Decodes UTF-8 leniently; the parser has already rejected ill-formed text.
bool containsGreekLetter(const std::string& text) {
  // Example: alpha is the bytes CE B1. The lead CE falls in the two-byte case and leaves 0E;
  // shifting it by 6 and adding 31 from the second byte gives 03B1, which is in the Greek range.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    char32_t cp = lead;
    std::size_t len = 1;
    // The tests must run from the longest form down, since a four-byte lead such as F0 also
    // satisfies the two lower bounds. Each mask removes the length marker and keeps the payload
    // bits.
    if (lead >= 0xF0) {
      cp = lead & 0x07u;
      len = 4;
    } else if (lead >= 0xE0) {
      cp = lead & 0x0Fu;
      len = 3;
    } else if (lead >= 0xC0) {
      cp = lead & 0x1Fu;
      len = 2;
    }
    // The second condition stops at the end of the text, so a sequence cut short is not read past
    // its last byte.
    for (std::size_t k = 1; k < len && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    // The first range starts at the accented capital alpha, the second holds the letters with
    // ancient accents and breathings. One match is enough, so Greek text may contain Latin names
    // and digits.
    if ((cp >= 0x0386 && cp <= 0x03FF) || (cp >= 0x1F00 && cp <= 0x1FFF)) return true;
    i += len;
  }
  return false;
}

// Ids name clip files and are looked up by scenes: plain lower-case names only.
bool plainName(const std::string& name) {
  // Emptiness needs its own test, because find_first_not_of returns npos for an empty string as
  // well.
  return !name.empty() &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}

// Splits at the dots and requires at least two plain names. "menu.language.title" has three parts
// and passes, while "menu" has one and fails. A leading, trailing or doubled dot gives an empty
// part, which plainName refuses.
bool dottedName(const std::string& id) {
  std::size_t start = 0;
  int parts = 0;
  for (std::size_t dot = id.find('.');; dot = id.find('.', start)) {
    // For the last part dot is npos, and substr cuts the oversized length to the end of the text.
    // After a trailing dot, start equals the size, which substr accepts and answers with an empty
    // string.
    if (!plainName(id.substr(start, dot - start))) return false;
    ++parts;
    if (dot == std::string::npos) return parts >= 2;
    start = dot + 1;
  }
}

// An empty text counts as blank too.
bool blank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The five wordings of one entry: present, non-blank, and actually translated where the script
// differs (a Greek text without Greek letters is an untranslated copy).
void expectFiveTexts(const json& entry, const std::string& id) {
  for (const auto& code : kLanguageCodes) {
    // The presence test must come first: the entry is const, and indexing a const JSON object with
    // an absent key is undefined. Going on to the next code lets one run report all the gaps of an
    // entry.
    if (!entry.contains(code) || !entry[code].is_string()) {
      ADD_FAILURE() << id << ": no " << code << " text";
      continue;
    }
    EXPECT_FALSE(blank(entry[code].get<std::string>())) << id << ": blank " << code << " text";
  }
  if (entry.contains("el") && entry["el"].is_string()) {
    EXPECT_TRUE(containsGreekLetter(entry["el"].get<std::string>()))
        << id << ": Greek text is not in the Greek alphabet";
  }
}

TEST(VoiceTable, ListsTheFiveLanguagesInRecordOrderWithTheirVoices) {
  const json& languages = voiceTable().value("languages", json::array());
  const std::vector<std::pair<std::string, std::string>> expected = {{"en", "English"},
                                                                     {"el", "Greek"},
                                                                     {"es", "Spanish"},
                                                                     {"de", "German"},
                                                                     {"pt", "Portuguese"}};
  // Fatal on purpose, because the loop below indexes the table's array by the positions of the
  // expected list.
  ASSERT_EQ(languages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(languages[i].value("code", ""), expected[i].first);
    EXPECT_EQ(languages[i].value("name", ""), expected[i].second);
    EXPECT_FALSE(languages[i].value("voice", "").empty()) << expected[i].first << " has no voice";
  }
}

TEST(VoiceTable, EveryLineHasAFileSafeUniqueIdANoteAndFiveTranslatedTexts) {
  const json& lines = voiceTable().value("lines", json::array());
  ASSERT_FALSE(lines.empty());
  std::set<std::string> ids;
  for (const auto& line : lines) {
    const std::string id = line.value("id", "");
    EXPECT_TRUE(plainName(id)) << "id \"" << id << "\" cannot name a clip file";
    EXPECT_TRUE(ids.insert(id).second) << "id " << id << " appears twice";
    EXPECT_FALSE(blank(line.value("where", ""))) << id << ": no note of where it is spoken";
    expectFiveTexts(line, id);
    // Catches English text copied into a language that shares the Latin alphabet, which the Greek
    // letter check cannot see. Only an exact copy fails. Absent texts are skipped, as
    // expectFiveTexts has already reported them.
    for (const auto& code : kLanguageCodes) {
      if (code == "en" || !line.contains(code) || !line.contains("en")) continue;
      EXPECT_NE(line[code], line["en"]) << id << ": " << code << " text is the English one";
    }
  }
}

TEST(VoiceTable, EachGroupHoldsExactlyTheEntriesItsClipArraysRead) {
  // COL entry 4 is the English first time-out line; the other languages speak entry 3 there.
  const std::map<std::string, std::set<int>> expected = {
      {"FEM",
       [] {
         std::set<int> all;
         for (int i = 0; i <= 25; ++i)
           all.insert(i);
         return all;
       }()},
      {"COL", {0, 1, 2, 3, 4}},
      {"TUT", {0, 1, 2, 3, 4}},
      {"REF", {0, 1, 2, 3}},
      {"INFO", {1}},
  };
  std::map<std::string, std::set<int>> found;
  int closingLines = 0;
  for (const auto& line : voiceTable().value("lines", json::array())) {
    const std::string id = line.value("id", "?");
    const std::string group = line.value("group", "");
    // The closing line belongs to no numbered array, so it is only counted and needs no entry
    // number.
    if (group == "CLOSING") {
      ++closingLines;
      continue;
    }
    if (!expected.contains(group)) {
      ADD_FAILURE() << id << ": unknown group \"" << group << "\"";
      continue;
    }
    if (!line.contains("entry") || !line["entry"].is_number_integer()) {
      ADD_FAILURE() << id << ": no entry number";
      continue;
    }
    // Inserting does two jobs: it collects the entries for the comparison below and exposes a
    // number used twice, which the set alone would hide.
    EXPECT_TRUE(found[group].insert(line["entry"].get<int>()).second)
        << group << " entry " << line["entry"] << " appears twice";
  }
  // Walking the expected groups also catches a group with no lines at all: found[group] is then an
  // empty set and differs. Both gaps and surplus entries fail.
  for (const auto& [group, entries] : expected) {
    EXPECT_EQ(found[group], entries) << group;
  }
  EXPECT_EQ(closingLines, 1) << "one closing line, spoken in each language";
}

TEST(LabelTable, EveryLabelHasAWellFormedUniqueIdAndFiveTranslatedWordings) {
  const json& table = labelTable();
  EXPECT_EQ(table.value("languages", json::array()), json(kLanguageCodes));
  const json& labels = table.value("labels", json::array());
  ASSERT_FALSE(labels.empty());
  std::set<std::string> ids;
  for (const auto& label : labels) {
    const std::string id = label.value("id", "");
    EXPECT_TRUE(dottedName(id)) << "label id \"" << id << "\"";
    EXPECT_TRUE(ids.insert(id).second) << "label id " << id << " appears twice";
    expectFiveTexts(label, id);
  }
}

TEST(LabelTable, NoWordingIsAValueTextThatMustStayUntranslated) {
  // Toggle labels are stored into the record as they read, so they keep these texts in every
  // language and carry no localised wording. Only the value.* wordings, shown beside them as
  // what the value means in the participant's language, may read like one.
  const std::set<std::string> untranslated = {
      "English",  "Greek",   "Spanish", "German",   "Portuguese",   "Cyprus", "Spain",
      "Portugal", "Ireland", "Germany", "Other EU", "Other non-EU", "Yes",    "No"};
  for (const auto& label : labelTable().value("labels", json::array())) {
    if (label.value("id", "").starts_with("value.")) continue;
    for (const auto& code : kLanguageCodes) {
      // A missing wording reads as an empty string, which is not in the set, so it passes here and
      // is left to the test of the five wordings. The match is on the whole text: "Yes" fails, but
      // a sentence containing it does not.
      const std::string wording = label.value(code, "");
      EXPECT_FALSE(untranslated.contains(wording))
          << label.value("id", "?") << " (" << code << ") reads \"" << wording
          << "\", a toggle text that must not be localised";
    }
  }
}

TEST(LabelTable, HoldsTheWordingsTheMenuQuestionnaireAndTutorialShow) {
  std::set<std::string> ids;
  for (const auto& label : labelTable().value("labels", json::array())) {
    ids.insert(label.value("id", ""));
  }
  // Only presence is checked, so further labels may be added freely, while renaming or removing
  // one of these ids fails.
  const std::vector<std::string> required = {
      "menu.welcome.title",
      "menu.language.title",
      "menu.identifier.title",
      "menu.country.title",
      "menu.disorder.title",
      "menu.main.title",
      "menu.settings.title",
      "menu.about.title",
      "menu.partners.title",
      "menu.project.title",
      "menu.instructions.title",
      "menu.scenarios.title",
      "menu.scenarios.diabetic",
      "menu.scenarios.macular",
      "menu.scenarios.normal",
      "menu.scenarios.tutorial",
      "menu.scenarios.questionnaire",
      "button.next",
      "button.back",
      "button.start",
      "button.submit",
      "button.open_website",
      "after.title",
      "after.text",
      "after.quit",
      "questionnaire.q1.text",
      "questionnaire.q1.item1",
      "questionnaire.q1.item2",
      "questionnaire.q1.item3",
      "questionnaire.q1.item4",
      "questionnaire.q1.item5",
      "questionnaire.q1.item6",
      "questionnaire.q2.text",
      "questionnaire.q3.text",
      "questionnaire.q4.text",
      "questionnaire.agree.strongly_disagree",
      "questionnaire.agree.disagree",
      "questionnaire.agree.agree",
      "questionnaire.agree.strongly_agree",
      "questionnaire.q5.finish",
      "questionnaire.q6.text",
      "tutorial.skip",
  };
  for (const auto& id : required) {
    EXPECT_TRUE(ids.contains(id)) << "no label " << id;
  }
}

}  // namespace
