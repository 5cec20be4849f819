/*
 * Decides whether a post is a complete form response. isFormContentType judges the header and
 * checkFormBody the body; neither calls the other. checkFormBody places values by their position
 * in kFormFields, whatever order they arrive in, and stops at the first problem with a reason that
 * may name a key but not a value.
 */
#include "collector/FormCheck.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "collector/Utf8.h"
#include "engine/net/FormBody.h"

namespace collect {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Keys are quoted in reasons, so an unknown one is cut short and kept printable.
std::string printable(std::string_view key) {
  std::string out;
  // Bytes are judged one by one, so a two-byte character such as é turns into two question marks.
  for (unsigned char c : key.substr(0, 60))
    out += (c >= 0x20 && c < 0x7F && c != '"') ? static_cast<char>(c) : '?';
  if (key.size() > 60) out += "...";
  return out;
}

}  // namespace

bool isFormContentType(std::string_view contentType) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const auto semi = contentType.find(';', from);
    // For the last part semi is npos, and substr cuts the huge length down to what remains. At
    // least one part is pushed even for an empty header, so parts.front() below is valid.
    parts.push_back(trim(contentType.substr(from, semi - from)));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  if (lower(parts.front()) != "application/x-www-form-urlencoded") return false;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto eq = parts[i].find('=');
    // Parameters other than charset are ignored, as is one without an equals sign.
    if (eq == std::string_view::npos || lower(trim(parts[i].substr(0, eq))) != "charset") continue;
    std::string value = lower(trim(parts[i].substr(eq + 1)));
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value != "utf-8" && value != "utf8") return false;
  }
  return true;
}

std::variant<ResponseValues, Refusal> checkFormBody(std::string_view body) {
  if (body.size() > kMaxBodyBytes)
    return Refusal{"body larger than " + std::to_string(kMaxBodyBytes) + " bytes"};
  // The decoder's own message quotes the piece, i.e. a value; values never reach the log.
  auto form = engine::FormBody::decode(body);
  if (!form) return Refusal{"body is not form-encoded: malformed percent escape"};
  ResponseValues values;
  std::array<bool, kFormFields.size()> seen{};
  for (const auto& [key, value] : form->pairs()) {
    const auto index = fieldIndexOfKey(key);
    if (!index) return Refusal{"unknown key \"" + printable(key) + "\""};
    // The key matched the table, so it needs no shortening by printable.
    if (seen[*index]) return Refusal{"repeated key \"" + std::string(key) + "\""};
    if (!isValidUtf8(value)) return Refusal{"value of \"" + key + "\" is not valid UTF-8"};
    seen[*index] = true;
    values[*index] = value;
  }
  // Unknown and repeated keys are already out, so only absent ones are left to find. A key sent
  // with an empty value counts as seen.
  for (std::size_t i = 0; i < kFormFields.size(); ++i)
    if (!seen[i]) return Refusal{"missing key \"" + std::string(kFormFields[i].key) + "\""};
  return values;
}

}  // namespace collect
