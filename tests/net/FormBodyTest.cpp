/*
 * Checks form encoding and decoding against fixed strings. One table serves both directions: its
 * pairs must encode to the expected text, and that text must decode to the same pairs. The other
 * tests cover the order of duplicate keys, input that decoding accepts although the encoder writes
 * it differently, and percent escapes that it must refuse with an error.
 */
#include "engine/net/FormBody.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::FormBody;
using Pairs = std::vector<FormBody::Pair>;

struct EncodeCase {
  Pairs pairs;
  std::string expected;
};

// The expected strings are Python's urllib.parse.urlencode output for the same pairs.
const std::vector<EncodeCase> kUrlencodeCases = {
    {{{"name", "John Smith"}}, "name=John+Smith"},
    {{{"a", "x&y"}, {"b", "k=v"}}, "a=x%26y&b=k%3Dv"},
    {{{"plus", "1+1=2"}}, "plus=1%2B1%3D2"},
    {{{"id", "Γιώργος Π"}}, "id=%CE%93%CE%B9%CF%8E%CF%81%CE%B3%CE%BF%CF%82+%CE%A0"},
    {{{"empty", ""}, {"next", "1"}}, "empty=&next=1"},
    {{{"unreserved", "AZaz09-._~"}, {"k e y", "v&=+"}}, "unreserved=AZaz09-._~&k+e+y=v%26%3D%2B"},
    {{{"payload", R"({"name":"Ann Lee","score":7})"}},
     "payload=%7B%22name%22%3A%22Ann+Lee%22%2C%22score%22%3A7%7D"},
    {{{"sym", "!*'();:@$,/?#[]%"}}, "sym=%21%2A%27%28%29%3B%3A%40%24%2C%2F%3F%23%5B%5D%25"},
};

TEST(FormBody, EncodesLikeUrlencodeAndDecodesBack) {
  for (const auto& c : kUrlencodeCases) {
    FormBody form;
    for (const auto& [k, v] : c.pairs)
      form.add(k, v);
    EXPECT_EQ(form.encode(), c.expected);

    std::string error;
    auto decoded = FormBody::decode(c.expected, &error);
    // Stops here on failure, because the next check dereferences the result.
    ASSERT_TRUE(decoded) << c.expected << ": " << error;
    EXPECT_EQ(decoded->pairs(), c.pairs) << c.expected;
  }
}

TEST(FormBody, KeepsOrderOfAdditionAndDuplicateKeys) {
  FormBody form;
  form.add("z", "1").add("a", "2").add("z", "3");
  EXPECT_EQ(form.encode(), "z=1&a=2&z=3");
  EXPECT_EQ(FormBody().encode(), "");
}

// The empty piece between the two ampersands yields no pair, while flag without an equals sign
// yields a key with an empty value, so four pieces give three pairs.
TEST(FormBody, DecodeAcceptsLowerCaseHexBareKeysAndEmptyPieces) {
  auto decoded = FormBody::decode("k=%c3%a9&flag&&x=");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pairs(), (Pairs{{"k", "é"}, {"flag", ""}, {"x", ""}}));
}

// Covers an escape cut off after no digit or one, a bad first or second hex digit, and bad escapes
// in a key or a later pair. In a=%%41 the second percent sign is itself the bad digit.
TEST(FormBody, DecodeRejectsMalformedEscapes) {
  for (const char* body : {"a=%", "a=%4", "a=%G1", "a=%4g", "%zz=1", "a=1&b=%2", "a=%%41"}) {
    std::string error;
    EXPECT_FALSE(FormBody::decode(body, &error)) << body;
    EXPECT_NE(error.find("malformed percent escape"), std::string::npos) << body;
  }
}

}  // namespace
