/*
 * Turns key/value pairs into form-encoded text and back. encode() escapes each key and value
 * before joining them with "=" and "&"; decode() splits on those raw separators first and only
 * then unescapes, so separators inside the data, sent as %3D and %26, never cut a pair.
 */
#include "engine/net/FormBody.h"

namespace engine {

namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

FormBody& FormBody::add(std::string key, std::string value) {
  pairs_.emplace_back(std::move(key), std::move(value));
  return *this;
}

std::string FormBody::escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, so that bytes from 0x80 up still give table indexes of 0 to 15: 0xC3 splits into
    // 12 and 3, written %C3.
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> FormBody::unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c != '%') {
      out += c;
    } else {
      // Both digits must lie inside the text: for "%4", i + 2 is 2, which equals the size, so it
      // is rejected.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    }
  }
  return out;
}

std::string FormBody::encode() const {
  std::string out;
  for (const auto& [key, value] : pairs_) {
    // Every pair writes at least "=", so the output is empty only before the first one.
    if (!out.empty()) out += '&';
    out += escape(key);
    out += '=';
    out += escape(value);
  }
  return out;
}

std::optional<FormBody> FormBody::decode(std::string_view encoded, std::string* error) {
  FormBody form;
  std::size_t start = 0;
  while (start <= encoded.size()) {
    std::size_t end = encoded.find('&', start);
    if (end == std::string_view::npos) end = encoded.size();
    const std::string_view piece = encoded.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c". Without one, substr(0,
    // npos) takes the whole piece as the key.
    const std::size_t eq = piece.find('=');
    const std::string_view rawKey = piece.substr(0, eq);
    const std::string_view rawValue =
        eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1);
    auto key = unescape(rawKey);
    auto value = unescape(rawValue);
    if (!key || !value) {
      if (error) *error = "malformed percent escape in \"" + std::string(piece) + "\"";
      return std::nullopt;
    }
    form.add(std::move(*key), std::move(*value));
  }
  return form;
}

}  // namespace engine
