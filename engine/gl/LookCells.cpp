#include "engine/gl/LookCells.h"

#include <algorithm>
#include <cmath>

#include "engine/gl/LensArea.h"

namespace engine::gl {

namespace {

// Where the look reads the eye's picture for a point of the viewport (as its shader does).
glm::vec2 bent(glm::vec2 uv, glm::vec2 k, float aspect) {
  const glm::vec2 q = (uv * 2.0f - 1.0f) * glm::vec2(1, 1 / aspect);
  const float r2 = glm::dot(q, q);
  return q * (1 + k.x * r2 + k.y * r2 * r2) * glm::vec2(1, aspect) * 0.5f + 0.5f;
}

bool inPicture(glm::vec2 s) {
  return s.x >= 0 && s.x <= 1 && s.y >= 0 && s.y <= 1;
}

using Polygon = std::vector<glm::vec2>;

// The part of `p` on the side of the line axis = at where keep(value) holds.
Polygon clipped(const Polygon& p, int axis, float at, bool below) {
  Polygon out;
  auto keep = [&](glm::vec2 v) { return below ? v[axis] <= at : v[axis] >= at; };
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
    if (keep(a)) out.push_back(a);
    if (keep(a) != keep(b)) out.push_back(glm::mix(a, b, (at - a[axis]) / (b[axis] - a[axis])));
  }
  return out;
}

void addFan(const Polygon& p, std::vector<glm::vec2>& into) {
  for (std::size_t i = 1; i + 1 < p.size(); ++i)
    into.insert(into.end(), {p[0], p[i], p[i + 1]});
}

void addQuad(glm::vec2 lo, glm::vec2 hi, std::vector<glm::vec2>& into) {
  addFan({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, into);
}

}  // namespace

void LookCells::begin(int width, int height, bool displaces) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  across_ = (width_ + kBlock - 1) / kBlock;
  down_ = (height_ + kBlock - 1) / kBlock;
  displaces_ = displaces;
  blocks_.assign(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_), 0);
  changed_ = true;
}

void LookCells::addRows(int y0, int rows, const std::uint8_t* rgba) {
  // The displacement's zero is written as 127.5, which may round either way.
  auto still = [](std::uint8_t v) { return v == 127 || v == 128; };
  for (int y = std::max(y0, 0); y < std::min(y0 + rows, height_); ++y) {
    const std::uint8_t* row = rgba + static_cast<std::size_t>(y - y0) * width_ * 4;
    std::uint8_t* blocks = blocks_.data() + static_cast<std::size_t>(y / kBlock) * across_;
    for (int x = 0; x < width_; ++x) {
      const std::uint8_t* t = row + static_cast<std::size_t>(x) * 4;
      const bool touched = t[0] != 255 || (displaces_ && !(still(t[1]) && still(t[2])));
      blocks[x / kBlock] |= (touched ? kTouched : 0) | (t[0] ? kLit : 0);
    }
  }
  changed_ = true;
}

LookCells::Over LookCells::over(int x0, int y0, int x1, int y1) const {
  x0 = std::clamp(x0, 0, width_ - 1) / kBlock;
  x1 = std::clamp(x1, 0, width_ - 1) / kBlock;
  y0 = std::clamp(y0, 0, height_ - 1) / kBlock;
  y1 = std::clamp(y1, 0, height_ - 1) / kBlock;
  std::uint8_t seen = 0;
  for (int by = y0; by <= y1; ++by)
    for (int bx = x0; bx <= x1; ++bx)
      seen |= blocks_[static_cast<std::size_t>(by) * across_ + bx];
  return {(seen & kTouched) != 0, (seen & kLit) != 0};
}

LookCells::Kind LookCells::kindOf(glm::vec2 lo, glm::vec2 hi, glm::vec2 k, float aspect) const {
  // The bend grows every point away from the centre, faster the farther it is, so a cell's
  // extremes in the picture lie at its corners, or where it crosses an axis through the centre.
  std::vector<glm::vec2> at = {lo, hi, {lo.x, hi.y}, {hi.x, lo.y}};
  if (lo.x < 0.5f && hi.x > 0.5f) at.insert(at.end(), {{0.5f, lo.y}, {0.5f, hi.y}});
  if (lo.y < 0.5f && hi.y > 0.5f) at.insert(at.end(), {{lo.x, 0.5f}, {hi.x, 0.5f}});
  glm::vec2 sLo(1e9f), sHi(-1e9f);
  for (glm::vec2 p : at) {
    const glm::vec2 s = bent(p, k, aspect);
    sLo = glm::min(sLo, s);
    sHi = glm::max(sHi, s);
  }
  // A filtered read takes the texels either side of its point; one more each way for rounding.
  const glm::vec2 size(width_, height_);
  const glm::ivec2 t0 = glm::ivec2(glm::floor(sLo * size - 0.5f)) - 1;
  const glm::ivec2 t1 = glm::ivec2(glm::floor(sHi * size - 0.5f)) + 2;
  const Over o = over(t0.x, t0.y, t1.x, t1.y);
  return !o.lit ? kDark : o.touched ? kFull : kPlain;
}

bool LookCells::update(glm::vec2 k, glm::ivec2 viewport) {
  const glm::vec4 key(k, viewport);
  if (key == key_ && !changed_) return false;
  key_ = key;
  changed_ = false;
  make(k, viewport);
  return true;
}

void LookCells::make(glm::vec2 k, glm::ivec2 viewport) {
  full_.clear();
  plain_.clear();
  const float aspect = static_cast<float>(viewport.x) / static_cast<float>(std::max(viewport.y, 1));
  const std::vector<glm::vec2> area = lensArea(k, aspect);
  // A bend that may fold over, or no picture to go by: the look draws all of it in full.
  if (k.x < 0 || k.y < 0 || blocks_.empty() || viewport.x <= 0 || viewport.y <= 0) {
    full_ = area;
    return;
  }
  const glm::vec2 px = 1.0f / glm::vec2(viewport);
  auto cellLo = [&](int i, int j) { return glm::vec2(i, j) * static_cast<float>(kCell) * px; };
  auto cellHi = [&](int i, int j) { return glm::min(cellLo(i + 1, j + 1), glm::vec2(1)); };
  const int nx = (viewport.x + kCell - 1) / kCell, ny = (viewport.y + kCell - 1) / kCell;
  for (int j = 0; j < ny; ++j) {
    // Cells inside the lens area go as runs of one kind; those across its edge take their
    // share of its triangles.
    int runStart = -1;
    Kind runKind = kDark;
    auto endRun = [&](int i) {
      if (runStart >= 0 && runKind != kDark)
        addQuad(cellLo(runStart, j), cellHi(i - 1, j), runKind == kFull ? full_ : plain_);
      runStart = -1;
    };
    for (int i = 0; i < nx; ++i) {
      const glm::vec2 lo = cellLo(i, j), hi = cellHi(i, j);
      const Kind kind = kindOf(lo, hi, k, aspect);
      const bool inside = inPicture(bent(lo, k, aspect)) && inPicture(bent(hi, k, aspect)) &&
                          inPicture(bent({lo.x, hi.y}, k, aspect)) &&
                          inPicture(bent({hi.x, lo.y}, k, aspect));
      if (!inside || kind != runKind) endRun(i);
      if (inside) {
        if (runStart < 0) runStart = i;
        runKind = kind;
        continue;
      }
      if (kind == kDark) continue;
      for (std::size_t t = 0; t + 2 < area.size(); t += 3) {
        Polygon p = {area[t], area[t + 1], area[t + 2]};
        for (int axis = 0; axis < 2 && p.size() >= 3; ++axis) {
          p = clipped(p, axis, lo[axis], false);
          if (p.size() >= 3) p = clipped(p, axis, hi[axis], true);
        }
        if (p.size() >= 3) addFan(p, kind == kFull ? full_ : plain_);
      }
    }
    endRun(nx);
  }
}

}  // namespace engine::gl
