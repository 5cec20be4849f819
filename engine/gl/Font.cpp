/*
 * Bakes a TrueType file into a coverage atlas and turns strings into textured quads. load() packs
 * the glyphs, keeps a sorted table of them with the line metrics, and builds the mipmap levels;
 * layout() and lineWidth() then decode UTF-8 and look each character up in that table. Sizes are
 * scaled from the baked size, so one atlas serves them all. Members are assigned only after the
 * last check in load(), so a failed call leaves an earlier font intact.
 */
#include "engine/gl/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::gl {

struct Font::Glyph {
  char32_t code;
  stbtt_packedchar packed;
};

namespace {

constexpr int kAtlasSize = 1024;
// Room around each glyph so that the smaller mipmap levels do not mix neighbours.
constexpr int kPadding = 4;

// A run of code points from `first`: {0x20, 0x5F} covers 0x20 to 0x7E. The runs must stay
// ascending and disjoint, because load() appends glyphs in this order and the lookups are binary
// searches.
struct Range {
  int first, count;
};
// Latin, Latin-1 and Latin Extended-A (names typed as identifiers too), Greek and Coptic, general
// punctuation (dashes, quotes, ellipsis, per mille), currency signs.
constexpr Range kRanges[] = {{0x20, 0x5F},  {0xA0, 0x60},   {0x100, 0x80},
                             {0x370, 0x90}, {0x2000, 0x70}, {0x20A0, 0x20}};

}  // namespace

// Constructor and destructor are defined here because the header only declares Glyph, and
// destroying the vector of them needs the complete type.
Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& path, std::string& error) {
  // Read in one piece: a byte-wise copy of the 750 KB file cost several milliseconds at start-up.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open font " + path;
    return false;
  }
  // The stream was opened at its end, so the position is the file size; a failure gives -1 and,
  // like a short read, ends as an empty buffer that is refused below.
  const std::streamoff size = in.tellg();
  std::vector<unsigned char> ttf(size > 0 ? static_cast<std::size_t>(size) : 0);
  in.seekg(0);
  if (size <= 0 || !in.read(reinterpret_cast<char*>(ttf.data()), size)) ttf.clear();
  // Keeps pointing into `ttf`, so the buffer must outlive every use of `info`.
  stbtt_fontinfo info;
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "not a usable TrueType font: " + path;
    return false;
  }
  std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, kPadding, nullptr)) {
    error = "cannot bake font " + path;
    return false;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  std::vector<stbtt_packedchar> packed;
  std::vector<Glyph> glyphs;
  for (const Range& r : kRanges) {
    packed.assign(static_cast<std::size_t>(r.count), {});
    stbtt_pack_range range{};
    range.font_size = bakeSize_;
    range.first_unicode_codepoint_in_range = r.first;
    range.num_chars = r.count;
    range.chardata_for_range = packed.data();
    if (!stbtt_PackFontRanges(&pack, ttf.data(), 0, &range, 1)) {
      // The packing context owns memory of its own, so it is ended on this early return as well.
      stbtt_PackEnd(&pack);
      error = "the glyphs of " + path + " do not fit the atlas";
      return false;
    }
    for (int i = 0; i < r.count; ++i) {
      // Index 0 means the font lacks the character. Leaving it out of the table is what makes
      // glyph() fall back to '?'.
      if (stbtt_FindGlyphIndex(&info, r.first + i) == 0) continue;
      glyphs.push_back({static_cast<char32_t>(r.first + i), packed[static_cast<std::size_t>(i)]});
    }
  }
  stbtt_PackEnd(&pack);

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize_);
  ascent_ = ascent * scale;
  descent_ = descent * scale;
  lineGap_ = gap * scale;

  // The smaller levels are computed from the coverage before it is moved into the front of the
  // list; the other order would read an emptied vector.
  std::vector<MipLevel> levels = mipChain(coverage.data(), kAtlasSize, kAtlasSize, 1);
  levels.insert(levels.begin(), MipLevel{kAtlasSize, kAtlasSize, std::move(coverage)});
  levels_ = std::move(levels);
  glyphs_ = std::move(glyphs);
  return true;
}

int Font::atlasSize() const {
  return kAtlasSize;
}

void Font::releasePixels() {
  // Swapping with an empty vector gives the memory back, which clear() need not do. Layout still
  // works afterwards, since it uses only the glyph table and metrics.
  std::vector<MipLevel>().swap(levels_);
}

// The lead byte tells how many continuation bytes follow, and each adds six bits: C3 A9 gives 3,
// then (3 << 6) | 0x29 = 0xE9. Malformed input becomes U+FFFD, which is outside the baked ranges
// and so draws as '?'.
std::vector<char32_t> Font::decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text, which keeps the loop below within
    // bounds.
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    out.push_back(ok ? c : U'\uFFFD');
    // After a bad sequence only the lead byte is skipped, so C3 followed by 'A' yields U+FFFD and
    // then 'A'.
    i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

bool Font::has(char32_t c) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), c,
                             [](const Glyph& g, char32_t v) { return g.code < v; });
  return it != glyphs_.end() && it->code == c;
}

const Font::Glyph* Font::glyph(char32_t c) const {
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), c,
                             [](const Glyph& g, char32_t v) { return g.code < v; });
  if (it != glyphs_.end() && it->code == c) return &*it;
  // Recurses at most once, as '?' itself does not retry; the result is null when '?' is not in the
  // table either.
  if (c != U'?') return glyph(U'?');
  return nullptr;
}

float Font::advance(char32_t c, float scale) const {
  const Glyph* g = glyph(c);
  return g ? g->packed.xadvance * scale : 0;
}

float Font::lineWidth(std::string_view text, float size) const {
  const float scale = size / bakeSize_;
  float w = 0;
  for (char32_t c : decodeUtf8(text))
    w += advance(c, scale);
  return w;
}

std::vector<GlyphQuad> Font::layout(std::string_view text, float size, glm::vec4 rect,
                                    glm::vec2 align) const {
  std::vector<GlyphQuad> out;
  if (!loaded() || size <= 0) return out;
  const float scale = size / bakeSize_;
  const std::vector<char32_t> chars = decodeUtf8(text);

  // Break into lines: explicit newlines, then words that no longer fit the width.
  std::vector<std::vector<char32_t>> lines(1);
  std::vector<char32_t> word;
  float lineW = 0, wordW = 0;
  // Moves the pending word to the current line, or to a new one if it does not fit: with width
  // 100, a line of 60 and a word of 45 wrap. Spaces left at the break are dropped so they do not
  // shift the alignment. A word wider than the rectangle stays whole on its own line, and a width
  // of 0 or less turns wrapping off.
  auto flushWord = [&] {
    if (!lines.back().empty() && lineW + wordW > rect.z && rect.z > 0) {
      while (!lines.back().empty() && lines.back().back() == U' ') {
        lineW -= advance(U' ', scale);
        lines.back().pop_back();
      }
      lines.emplace_back();
      lineW = 0;
    }
    lines.back().insert(lines.back().end(), word.begin(), word.end());
    lineW += wordW;
    word.clear();
    wordW = 0;
  };
  for (char32_t c : chars) {
    if (c == U'\n') {
      flushWord();
      lines.emplace_back();
      lineW = 0;
      continue;
    }
    word.push_back(c);
    wordW += advance(c, scale);
    if (c == U' ') flushWord();
  }
  flushWord();

  // Descent is normally negative below the baseline, hence the subtraction.
  const float lineHeight = (ascent_ - descent_ + lineGap_) * scale;
  const float blockH = lineHeight * static_cast<float>(lines.size());
  // align.y shares out the spare height: a 40-high block in a 100-high rectangle at y 0, centred,
  // has its top at 100 - 60 * 0.5 = 70.
  const float top = rect.y + rect.w - (rect.w - blockH) * align.y;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float w = 0;
    for (char32_t c : lines[li])
      w += advance(c, scale);
    float x = rect.x + (rect.z - w) * align.x;
    const float baseline = top - ascent_ * scale - lineHeight * static_cast<float>(li);
    for (char32_t c : lines[li]) {
      const Glyph* g = glyph(c);
      if (!g) continue;
      const stbtt_packedchar& p = g->packed;
      // A glyph without ink, such as the space, gets no quad but still advances x.
      if (p.x1 > p.x0 && p.y1 > p.y0) {
        GlyphQuad q;
        // Baked offsets run downwards from the baseline while the layout runs up, so yoff2, the
        // lower edge, gives the bottom: baseline 100, yoff2 10 and scale 0.5 put it at 95.
        q.rect = {x + p.xoff * scale, baseline - p.yoff2 * scale, (p.xoff2 - p.xoff) * scale,
                  (p.yoff2 - p.yoff) * scale};
        q.uv = {p.x0 / float(kAtlasSize), p.y0 / float(kAtlasSize),
                (p.x1 - p.x0) / float(kAtlasSize), (p.y1 - p.y0) / float(kAtlasSize)};
        out.push_back(q);
      }
      x += p.xadvance * scale;
    }
  }
  return out;
}

}  // namespace engine::gl
