#include "app/VisionUrl.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/core/PrintableText.h"

namespace evacvr {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "+" is a space in a query; a "%" without two hex digits stays as it is.
std::string decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int hi = i + 2 < text.size() && text[i] == '%' ? hexDigit(text[i + 1]) : -1;
    const int lo = hi >= 0 ? hexDigit(text[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The last value of `key` in the query, as a page's own parameters would read it.
std::optional<std::string> parameter(const std::string& query, const std::string& key) {
  std::optional<std::string> found;
  std::size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    if (decoded(pair.substr(0, eq)) == key)
      found = eq == std::string::npos ? "" : decoded(pair.substr(eq + 1));
    start = end + 1;
  }
  return found;
}

bool plainFileName(const std::string& name) {
  return !name.empty() && name.size() <= 100 && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
         });
}

}  // namespace

bool applyVisionUrl(engine::Settings& settings, const std::string& query,
                    const std::string& visionDir, std::string& error) {
  const std::optional<std::string> grade = parameter(query, "vision-grade");
  const std::optional<std::string> profile = parameter(query, "vision-profile");
  if (profile && !plainFileName(*profile)) {
    error = "vision-profile in the address must name a file of the vision folder, not \"" +
            engine::printableText(*profile) + "\"";
    return false;
  }
  // The grade is checked where every source of it is: when the profiles load.
  if (grade) settings.set("vision-grade", *grade);
  if (profile) {
    const bool json = profile->size() > 5 && profile->compare(profile->size() - 5, 5, ".json") == 0;
    settings.set("vision-profile", visionDir + "/" + *profile + (json ? "" : ".json"));
  }
  return true;
}

}  // namespace evacvr
