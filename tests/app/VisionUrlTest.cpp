// The vision settings a web page's address brings.
#include <gtest/gtest.h>

#include "app/AppSetup.h"
#include "app/VisionUrl.h"

namespace {

TEST(VisionUrl, TheAddressSetsTheGradeAndABundledProfileByName) {
  // The empty query shows the defaults that declareSettings gives. The other rows cover a query
  // with and without its question mark, keys that are passed over (lang, x), escapes in keys as
  // well as values, a plus read as a space, and ".json" added only where it is absent.
  const struct {
    const char* query;
    std::string grade, profile;
  } cases[] = {
      {"", "moderate", ""},
      {"?lang=el&vision-grade=severe", "severe", ""},
      {"vision-grade=mild&vision-grade=severe", "severe", ""},  // the last one, as pages read it
      {"?vision-profile=my%2Dfield", "moderate", "/v/my-field.json"},
      {"?vision-profile=own.json&x=1", "moderate", "/v/own.json"},
      {"?vision%2Dgrade=mild+", "mild ", ""},  // checked where the profiles load
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    engine::Settings s;
    evacvr::declareSettings(s);
    std::string error;
    EXPECT_TRUE(evacvr::applyVisionUrl(s, c.query, "/v", error)) << error;
    EXPECT_EQ(s.get("vision-grade"), c.grade);
    EXPECT_EQ(s.get("vision-profile"), c.profile);
  }
}

TEST(VisionUrl, AProfileOutsideTheVisionFolderIsRefusedAndNothingIsSet) {
  // A parent folder, an escaped absolute path, an empty name, a name starting with a dot next to a
  // valid grade, and an escaped line break.
  for (const char* query : {"?vision-profile=../secret", "?vision-profile=%2Fetc%2Fpasswd",
                            "?vision-profile=", "?vision-grade=severe&vision-profile=.hidden",
                            "?vision-profile=a%0Ab"}) {
    SCOPED_TRACE(query);
    engine::Settings s;
    evacvr::declareSettings(s);
    std::string error;
    EXPECT_FALSE(evacvr::applyVisionUrl(s, query, "/v", error));
    // rfind from position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(error.rfind("vision-profile in the address must name a file of the vision folder", 0),
              0u)
        << error;
    // The name a%0Ab decodes to one with a line break in it, which must not reach the message as
    // such.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    // One of the queries also brings the valid grade "severe"; the refused profile must keep that
    // from being set too.
    EXPECT_EQ(s.get("vision-grade"), "moderate");
    EXPECT_EQ(s.get("vision-profile"), "");
  }
}

}  // namespace
