#pragma once
// Where in an eye's viewport the vision look needs the eye's baked picture (the light let through
// and the displacement), found from that picture read back once per bake. Most of a view is
// untouched by a scotoma, a patch or a field loss: there the look may skip the baked read, and
// where nothing is let through it need not be drawn at all (the viewport is black already).

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine::gl {

class LookCells {
 public:
  // Output pixels a side of a cell: each is drawn whole by one of the two looks, or not at all.
  static constexpr int kCell = 32;
  // Baked texels a side of the blocks the picture is summed into.
  static constexpr int kBlock = 8;

  // A new baked picture of width x height texels, then its rows (RGBA8, as read back) from the
  // bottom up, in bands. `displaces`: the picture holds a displacement in green and blue.
  void begin(int width, int height, bool displaces);
  void addRows(int y0, int rows, const std::uint8_t* rgba);

  // The parts for lenses of coefficients `k` over a viewport of `viewport` pixels (the baked
  // picture's size): made again when either or the picture changed, and then true.
  bool update(glm::vec2 k, glm::ivec2 viewport);
  // Triangles (three points each, in 0..1 of the viewport), together the lens area less what
  // shows black: where the baked picture may differ from "all light, no displacement", and
  // where it does not.
  const std::vector<glm::vec2>& full() const { return full_; }
  const std::vector<glm::vec2>& plain() const { return plain_; }

 private:
  enum Kind : std::uint8_t { kPlain = 0, kDark = 1, kFull = 2 };
  // What the texels from (x0, y0) to (x1, y1), inclusive and clamped to the picture, hold:
  // whether some are not plain, and whether some let light through.
  struct Over {
    bool touched = false, lit = false;
  };
  Over over(int x0, int y0, int x1, int y1) const;
  Kind kindOf(glm::vec2 lo, glm::vec2 hi, glm::vec2 k, float aspect) const;
  void make(glm::vec2 k, glm::ivec2 viewport);

  static constexpr std::uint8_t kTouched = 1, kLit = 2;
  int width_ = 0, height_ = 0, across_ = 0, down_ = 0;
  bool displaces_ = false, changed_ = true;
  std::vector<std::uint8_t> blocks_;  // kTouched | kLit per block of kBlock texels a side
  glm::vec4 key_{-1};
  std::vector<glm::vec2> full_, plain_;
};

}  // namespace engine::gl
