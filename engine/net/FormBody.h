#pragma once
// An application/x-www-form-urlencoded body (UTF-8), as an HTML form posts it. Pairs keep the
// order they were added in; keys and values are escaped alike: unreserved bytes (A-Z a-z 0-9
// - . _ ~) stay, space becomes "+", every other byte becomes %XX in upper-case hex. Text is taken
// as UTF-8 bytes and never re-encoded.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class FormBody {
 public:
  using Pair = std::pair<std::string, std::string>;

  FormBody& add(std::string key, std::string value);
  const std::vector<Pair>& pairs() const { return pairs_; }

  // "k1=v1&k2=v2"; empty for a form without pairs.
  std::string encode() const;

  // Parses an encoded body (for a receiving side and tests). A piece without "=" is a key with an
  // empty value; empty pieces ("a=1&&b=2") are skipped. Malformed escapes ("%4", "%G0", a
  // trailing "%") make the whole body invalid: nullopt, and `error` says where.
  static std::optional<FormBody> decode(std::string_view encoded, std::string* error = nullptr);

  // One key or value, escaped / unescaped on its own.
  static std::string escape(std::string_view text);
  static std::optional<std::string> unescape(std::string_view text);

 private:
  std::vector<Pair> pairs_;
};

}  // namespace engine
