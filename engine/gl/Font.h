#pragma once
// A TrueType font baked into one atlas texture (Latin with its Western and Central European
// letters, Greek, punctuation, currency signs) and the layout of text into glyph quads. No GL
// here: the atlas is one byte of coverage a texel, with its mipmap levels, that the renderer
// uploads as a one-channel texture (white text, alpha = coverage).

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gl/MipChain.h"

namespace engine::gl {

struct GlyphQuad {
  glm::vec4 rect;  // x, y (bottom-left), width, height in layout units, y up
  glm::vec4 uv;    // x, y (top), width, height in atlas units
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False and `error` when the file cannot be read or holds no usable font.
  bool load(const std::string& path, std::string& error);
  bool loaded() const { return !glyphs_.empty(); }
  // The atlas's side in texels (it is square).
  int atlasSize() const;
  // The atlas's coverage, one byte a texel: the whole atlas first, then each mipmap level down
  // to 1x1 (made while baking, off the thread that draws). Empty once released.
  const std::vector<MipLevel>& atlasLevels() const { return levels_; }
  // Drops the coverage once the renderer has uploaded it.
  void releasePixels();
  // Whether `c` draws as its own glyph rather than as '?'.
  bool has(char32_t c) const;

  // Lays out UTF-8 text inside `rect` (x, y bottom-left, w, h; y up) at `size` units per em-line,
  // wrapping words at the width; align 0..1 (x from the left, y from the top). Unknown characters
  // show as '?'.
  std::vector<GlyphQuad> layout(std::string_view text, float size, glm::vec4 rect,
                                glm::vec2 align) const;
  // Width of one line of text at `size`.
  float lineWidth(std::string_view text, float size) const;

  static std::vector<char32_t> decodeUtf8(std::string_view text);

 private:
  struct Glyph;
  const Glyph* glyph(char32_t c) const;
  float advance(char32_t c, float scale) const;

  std::vector<Glyph> glyphs_;     // sorted by code point
  std::vector<MipLevel> levels_;  // the atlas's coverage until it is uploaded
  float bakeSize_ = 48;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // in baked pixels
};

// The default UI font of the Debian fonts-dejavu-core package.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace engine::gl
