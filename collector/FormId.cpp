/*
 * Makes, checks and compares form identifiers; a generated one uses only characters that
 * isValidFormId accepts.
 */
#include "collector/FormId.h"

#include <fstream>

namespace collect {

std::optional<std::string> generateFormId() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kSize = sizeof kAlphabet - 1;
  // 256 % 62 is 8, so the limit is 248, or 4 * 62: bytes 248 to 255 are skipped and each letter
  // answers to four byte values.
  constexpr unsigned kLimit = 256 - 256 % kSize;  // rejection keeps every letter equally likely
  std::ifstream random("/dev/urandom", std::ios::binary);
  std::string id;
  while (random && id.size() < 48) {
    const int byte = random.get();
    if (byte == EOF) break;
    if (static_cast<unsigned>(byte) < kLimit) id += kAlphabet[static_cast<unsigned>(byte) % kSize];
  }
  if (id.size() < 48) return std::nullopt;
  return id;
}

bool isValidFormId(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

bool sameSecret(std::string_view a, std::string_view b) {
  unsigned diff = a.size() == b.size() ? 0 : 1;
  // Where b is too short, ~a[i] stands in and is sure to differ. The number of rounds depends on a
  // alone.
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |=
        static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(i < b.size() ? b[i] : ~a[i]);
  return diff == 0;
}

}  // namespace collect
