#include "collector/TerminalQr.h"

#include <qrencode.h>

#include <memory>

namespace collect {

namespace {
constexpr int kQuiet = 2;  // modules of light border each side
}

std::optional<std::string> terminalQr(const std::string& text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) return std::nullopt;
  const int n = code->width;
  auto dark = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < n && y < n && (code->data[y * n + x] & 1);
  };
  // Light is drawn (a full or half block), dark left blank: a dark terminal shows it right.
  static const char* kCells[4] = {"\u2588", "\u2580", "\u2584", " "};  // by (top dark, bottom dark)
  std::string out;
  for (int y = -kQuiet; y < n + kQuiet; y += 2) {
    for (int x = -kQuiet; x < n + kQuiet; ++x)
      out += kCells[(dark(x, y) ? 2 : 0) + (dark(x, y + 1) ? 1 : 0)];
    out += '\n';
  }
  return out;
}

}  // namespace collect
