#include "engine/gl/VisionPass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/gl/GlHeaders.h"
#include "engine/gl/ShaderProgram.h"

namespace engine::gl {

namespace {

// One triangle over the whole picture, from the vertex index alone.
constexpr const char* kVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The look is drawn over the lens area only (points in 0..1 of the viewport).
constexpr const char* kLensVertex = R"(
layout(location = 0) in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Angles are degrees from the eye's optical centre along the picture's axes, so what is fixed
// to the eye stays at the same place in the view and never differs between the eyes.
constexpr const char* kAngles = R"(
in vec2 vUv;
uniform vec2 uTanHalf;
uniform vec2 uOffsetRange;  // uv of the largest displacement the distortion can bring

vec2 degreesAt(vec2 uv) {
  vec2 t = (uv * 2.0 - 1.0) * uTanHalf;
  float r = length(t);
  return r > 1e-6 ? t * (degrees(atan(r)) / r) : vec2(0.0);
}

vec2 uvAt(vec2 deg) {
  float e = length(deg);
  vec2 t = e > 1e-6 ? deg * (tan(radians(min(e, 89.0))) / e) : vec2(0.0);
  return t / uTanHalf * 0.5 + 0.5;
}
)";

// What stays with the eye from frame to frame, drawn once per change of the effects: how much
// light each place lets through (red) and where it looks (green, blue: the distortion's
// displacement in uv, scaled into uOffsetRange).
constexpr const char* kBakeFragment = R"(
uniform sampler2D uField;
uniform int uUseField;
uniform vec4 uScotoma;      // radius, edge, irregularity, 1 when present
uniform vec3 uScotomaPhase;
uniform vec3 uDistortion;   // amplitude, radius, wavelength (degrees)
uniform int uPatchCount;
uniform vec4 uPatches[24];  // centre xy, radius (degrees), depth
out vec4 fragColor;

float scotoma(vec2 deg, float e) {
  if (uScotoma.w < 0.5) return 1.0;
  float a = atan(deg.y, deg.x);
  float wander = 0.5 * sin(3.0 * a + uScotomaPhase.x) + 0.3 * sin(5.0 * a + uScotomaPhase.y) +
                 0.2 * sin(7.0 * a + uScotomaPhase.z);
  // The core stays round; only the soft edge wanders.
  float inner = max(uScotoma.x - uScotoma.y * 0.5, 0.0);
  float outer = max(uScotoma.x * (1.0 + 0.5 * uScotoma.z * wander) + uScotoma.y * 0.5,
                    inner + 1e-3);
  return smoothstep(inner, outer, e);
}

float patches(vec2 deg) {
  float v = 1.0;
  for (int i = 0; i < uPatchCount; ++i) {
    vec2 d = deg - uPatches[i].xy;
    float a = atan(d.y, d.x);
    float r = uPatches[i].z *
              (1.0 + 0.18 * sin(2.0 * a + float(i) * 1.7) + 0.08 * sin(3.0 * a + float(i) * 2.9));
    v *= 1.0 - uPatches[i].w * (1.0 - smoothstep(r * 0.55, r, length(d)));
  }
  return v;
}

void main() {
  vec2 deg = degreesAt(vUv);
  float e = length(deg);
  vec2 shift = vec2(0.0);
  if (uDistortion.x > 0.0 && e < uDistortion.y) {
    float w = 1.0 - smoothstep(0.0, uDistortion.y, e);
    vec2 k = deg * (6.2831853 / uDistortion.z);
    shift = uvAt(deg + uDistortion.x * w * vec2(sin(k.y + 1.3), sin(k.x + 0.4))) - vUv;
  }
  float v = scotoma(deg, e) * patches(deg);
  if (uUseField == 1) {
    // Past the map's reach its edge holds (the texture clamps), as the map holds the outermost
    // points beyond the grid.
    v *= clamp(texture(uField, (deg + 27.5) / 55.0).r / 30.0, 0.0, 1.0);
  }
  vec2 range = max(uOffsetRange, vec2(1e-6));
  fragColor = vec4(v, clamp(shift / range, -1.0, 1.0) * 0.5 + 0.5, 1.0);
}
)";

// Each frame, as the viewer's lenses take the eye's picture: where the lens looks, the picture
// through the baked light and displacement, blurred and with its contrast lowered. The lens bend
// is the renderer's own (r = 1 at the eye's horizontal edge; outside the picture is black).
constexpr const char* kLookFragment = R"(
uniform sampler2D uSource;
uniform sampler2D uStatic;
uniform sampler2D uBlurLevel;  // the picture or a smaller one of it, whichever suits the blur
uniform sampler2D uMeanLevel;  // the local mean
uniform vec2 uK;
uniform float uAspect;      // eye width / height
uniform vec2 uBlurOffset;   // uv of the taps around the centre
uniform vec4 uShift;        // the baked displacement's scale and offset into uv
uniform vec3 uParts;        // of the picture, of the mean, and the haze's own light (see below)
out vec4 fragColor;

vec3 blurred(vec2 uv) {
#if BLUR == 0
  return texture(uSource, uv).rgb;
#else
  // Four taps around the point on a picture whose own smoothing is a little less than the blur.
  vec2 o = uBlurOffset;
  vec3 c = texture(uBlurLevel, uv + vec2(o.x, o.y)).rgb + texture(uBlurLevel, uv - o).rgb +
           texture(uBlurLevel, uv + vec2(o.x, -o.y)).rgb + texture(uBlurLevel, uv + vec2(-o.x, o.y)).rgb;
  return c * 0.25;
#endif
}

void main() {
  vec2 q = (vUv * 2.0 - 1.0) * vec2(1.0, 1.0 / uAspect);
  float r2 = dot(q, q);
  vec2 s = q * (1.0 + uK.x * r2 + uK.y * r2 * r2) * vec2(1.0, uAspect) * 0.5 + 0.5;
  if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0) {
    fragColor = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
#if BAKED == 1
  // Where nothing is seen the light is 0 and the pixel black; a branch to skip the reads would
  // cost a software GL more than it saves, as it runs both sides.
  vec4 baked = texture(uStatic, s);
  vec2 uv = s + baked.gb * uShift.xy + uShift.zw;
  float light = baked.r;
#else
  // Where the baked picture lets all light through and displaces nothing (see LookCells).
  vec2 uv = s;
  float light = 1.0;
#endif
  vec3 c = blurred(uv);
#if MEAN == 1
  c = c * uParts.x + texture(uMeanLevel, uv).rgb * uParts.y + uParts.z;
#endif
  fragColor = vec4(c * light, 1.0);
}
)";

// The picture 4 times smaller on each side: each pixel the mean of its 4x4 block, read as 2x2
// bilinear taps on the corners between four pixels.
constexpr const char* kQuarterFragment = R"(
in vec2 vUv;
uniform sampler2D uFrom;
uniform vec2 uFromTexel;
out vec4 fragColor;
void main() {
  vec2 o = uFromTexel;
  fragColor = (texture(uFrom, vUv + vec2(-o.x, -o.y)) + texture(uFrom, vUv + vec2(o.x, -o.y)) +
               texture(uFrom, vUv + vec2(-o.x, o.y)) + texture(uFrom, vUv + vec2(o.x, o.y))) *
              0.25;
}
)";

// The local mean is a picture 64 times smaller than the eye's, each texel the mean of its block.
// Drawn as one small picture it would lie in one tile of a tiling rasterizer, which shades a
// tile on one thread: software GL would make it on one core while the others wait, longer than
// the rest of the pass. So it is drawn in blocks of 4x4 texels (the least such a rasterizer
// shades at once), SPREAD pixels apart, each in a tile of its own, and then copied together
// into one small picture (block b holds texels 4b to 4b + 3), which its reader finds a texel of
// with no arithmetic. The copies cost next to nothing beside a draw into another target.
constexpr int kSpread = 64;
constexpr int kMeanBlock = 4;  // texels a side of a block

// The blocks of BLOCK x BLOCK texels of the spread mean: one quad each, from the vertex index
// alone, the last ones cut to the texels there are.
constexpr const char* kBlocksVertex = R"(
uniform int uBlocksAcross;
uniform vec2 uTargetSize;
uniform ivec2 uTexels;
void main() {
  int quad = gl_VertexID / 6, corner = gl_VertexID % 6;
  vec2 c = vec2(corner == 1 || corner == 2 || corner == 4 ? 1.0 : 0.0,
                corner == 2 || corner == 4 || corner == 5 ? 1.0 : 0.0);
  vec2 block = vec2(float(quad % uBlocksAcross), float(quad / uBlocksAcross));
  vec2 p = block * float(SPREAD) + c * min(vec2(float(BLOCK)), vec2(uTexels) - block * float(BLOCK));
  gl_Position = vec4(p / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each texel the mean of its block of the picture it is made from (the eye's, or the 4 times
// smaller one when there is one), from TAPS x TAPS bilinear reads each STRIDE pixels apart: on the
// eye's picture, a 2x2 group of pixels out of every 4x4.
constexpr const char* kMeanFragment = R"(
uniform sampler2D uFrom;
uniform vec2 uFromTexel;
uniform ivec2 uTexels;
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 m = (p / SPREAD) * BLOCK + (p % SPREAD);
  vec2 uv = (vec2(m) + 0.5) / vec2(uTexels);
  vec4 sum = vec4(0.0);
  for (int j = 0; j < TAPS; ++j)
    for (int i = 0; i < TAPS; ++i)
      sum += texture(uFrom, uv + vec2(float(2 * i - TAPS + 1), float(2 * j - TAPS + 1)) *
                                     (STRIDE * uFromTexel));
  fragColor = sum / float(TAPS * TAPS);
}
)";

static_assert(kFieldMapSide == 55, "the fragment shader reads the field map as 55 degrees wide");

}  // namespace

bool VisionPass::init(std::string& error) {
  if (quarter_) return true;
  const std::string bake = std::string(kAngles) + kBakeFragment;
  bake_ = linkProgram(kVertex, bake.c_str(), error);
  bool ok = bake_ != 0;
  const std::string spread = "#define SPREAD " + std::to_string(kSpread) + "\n";
  // By what the mean is made from: the eye's picture (64 pixels a side) or the quarter (16).
  for (std::size_t i = 0; ok && i < mean_.size(); ++i) {
    const std::string block = "#define BLOCK " + std::to_string(kMeanBlock) + "\n";
    const std::string vertex = spread + block + kBlocksVertex;
    const std::string fragment = spread + block +
                                 (i == 0 ? "#define TAPS 16\n#define STRIDE 2.0\n"
                                         : "#define TAPS 8\n#define STRIDE 1.0\n") +
                                 kMeanFragment;
    mean_[i] = linkProgram(vertex.c_str(), fragment.c_str(), error);
    ok = mean_[i] != 0;
  }
  quarter_ = ok ? linkProgram(kVertex, kQuarterFragment, error) : 0;
  if (!quarter_) {
    release();
    return false;
  }
  glGenVertexArrays(1, &vao_);
  for (EyeTargets& e : eyes_) {
    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  }
  glBindVertexArray(0);
  glGenTextures(2, field_.data());
  for (unsigned t : field_)
    setClampedLinear(t);
  return true;
}

void VisionPass::release() {
  auto drop = [](unsigned& program) {
    if (program) glDeleteProgram(program);
    program = 0;
  };
  drop(bake_);
  drop(quarter_);
  for (unsigned& p : mean_)
    drop(p);
  for (unsigned& p : look_)
    drop(p);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  vao_ = 0;
  for (EyeTargets& e : eyes_) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    e.vao = e.vbo = 0;
    e.cells = {};
  }
  if (field_[0]) glDeleteTextures(2, field_.data());
  field_ = {};
  for (Target* t : {&eyes_[0].baked, &eyes_[1].baked, &eyes_[0].mean.spread, &eyes_[1].mean.spread,
                    &eyes_[0].mean.picture, &eyes_[1].mean.picture, &quarterTarget_}) {
    if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
    if (t->texture) glDeleteTextures(1, &t->texture);
    *t = {};
  }
  for (EyeTargets& e : eyes_) {
    e.key.clear();
    e.mean.pending = false;
  }
}

void VisionPass::setClampedLinear(unsigned texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool VisionPass::ensure(Target& t, int width, int height, bool single) {
  if (t.fbo && t.width == width && t.height == height && t.single == single) return true;
  if (!t.texture) glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  if (single)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  t.single = single;
  setClampedLinear(t.texture);
  if (!t.fbo) glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  t.width = t.height = 0;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  t.width = width;
  t.height = height;
  return true;
}

namespace {

// Everything the baked picture of an eye depends on.
std::vector<float> bakeKey(const EyeVision& v, int width, int height, float fieldOfView) {
  std::vector<float> k(v.field.begin(), v.field.end());
  const Scotoma& s = v.scotoma;
  const Distortion& d = v.distortion;
  k.insert(k.end(), {static_cast<float>(width), static_cast<float>(height), fieldOfView, s.radius,
                     s.edge, s.irregularity, v.scotomaPhases.x, v.scotomaPhases.y,
                     v.scotomaPhases.z, d.amplitude, d.radius, d.wavelength});
  for (const PatchSpot& p : v.patches)
    k.insert(k.end(), {p.centre.x, p.centre.y, p.radius, p.depth});
  return k;
}

float tanHalfHeight(float fieldOfView) {
  return std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 170.0f)) * 0.5f);
}

// The blur in pixels of the eye's picture: Gaussian sigma at the centre.
float blurPixels(const EyeVision& v, int height, float fieldOfView) {
  return v.blurSigma * static_cast<float>(height) * 0.5f / glm::degrees(tanHalfHeight(fieldOfView));
}

// The blur reads the picture itself, or for wider blurs the picture 4 times smaller, which read
// bilinearly smooths by about sigma 2 pixels of the picture.
constexpr float kQuarterSmoothing = 2;

bool blurFromQuarter(float sigmaPx) {
  return kQuarterSmoothing <= 0.7f * sigmaPx;
}

// How far from the centre the blur's 4 taps read, in pixels of the eye's picture: they spread
// what the picture's own smoothing leaves of the blur (their variance is o^2 on each axis).
float tapSpread(float sigma, bool fromQuarter) {
  const float own = fromQuarter ? kQuarterSmoothing : 0.0f;
  return std::sqrt(std::max(sigma * sigma - own * own, 0.0f));
}

bool needsMean(const EyeVision& v) {
  return v.contrast < 1 || v.haze > 0;
}

// Contrast loss and haze as a weighting of the blurred picture b and its local mean m: the
// contrast k gives c = k b + (1 - k) m, the haze h then (1 - h) c + h (0.4 m + 0.6). The parts
// of b and m, and the light the haze adds.
glm::vec3 contrastParts(const EyeVision& v) {
  const float k = v.contrast, h = v.haze;
  return {(1 - h) * k, (1 - h) * (1 - k) + 0.4f * h, 0.6f * h};
}

// Whether the eye's baked picture holds a displacement besides the light let through.
bool displaces(const EyeVision& v) {
  return v.distortion.radius > 0 && v.distortion.amplitude > 0;
}

// The local mean's texels a side for a picture of `size` pixels, and its blocks.
int meanTexels(int size) {
  return (size + 63) / 64;
}
int meanBlocks(int size) {
  return (meanTexels(size) + kMeanBlock - 1) / kMeanBlock;
}

}  // namespace

glm::vec2 VisionPass::setAngles(unsigned program, const EyeVision& v, int width, int height,
                                float fieldOfView) {
  const float tanY = tanHalfHeight(fieldOfView);
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  const glm::vec2 tanHalf(tanY * aspect, tanY);
  glUniform2fv(glGetUniformLocation(program, "uTanHalf"), 1, glm::value_ptr(tanHalf));
  // The displacement's largest reach in uv, with room for the tangent's growth off the centre.
  const Distortion& d = v.distortion;
  const float reach = d.radius > 0 ? glm::radians(std::max(d.amplitude, 0.0f)) * 1.5f : 0.0f;
  const glm::vec2 range = reach / (2.0f * tanHalf);
  glUniform2fv(glGetUniformLocation(program, "uOffsetRange"), 1, glm::value_ptr(range));
  return range;
}

void VisionPass::bake(EyeSide eye, const EyeVision& v, int width, int height, float fieldOfView) {
  const bool useField =
      std::any_of(v.field.begin(), v.field.end(), [](float db) { return db < kFullSensitivityDb; });
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, field_[static_cast<std::size_t>(eye)]);
  if (useField) {
    const std::vector<float> map = fieldMap(v, eye);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, kFieldMapSide, kFieldMapSide, 0, GL_RED, GL_FLOAT,
                 map.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, eyes_[static_cast<std::size_t>(eye)].baked.fbo);
  glViewport(0, 0, width, height);
  glUseProgram(bake_);
  auto at = [this](const char* name) { return glGetUniformLocation(bake_, name); };
  glUniform1i(at("uField"), 1);
  glUniform1i(at("uUseField"), useField ? 1 : 0);
  setAngles(bake_, v, width, height, fieldOfView);
  const Scotoma& s = v.scotoma;
  glUniform4f(at("uScotoma"), s.radius, s.edge, s.irregularity, s.radius > 0 ? 1.0f : 0.0f);
  glUniform3fv(at("uScotomaPhase"), 1, glm::value_ptr(v.scotomaPhases));
  const Distortion& d = v.distortion;
  glUniform3f(at("uDistortion"), d.radius > 0 ? d.amplitude : 0.0f, d.radius,
              std::max(d.wavelength, 0.5f));
  std::vector<glm::vec4> spots;
  for (const PatchSpot& p : v.patches)
    spots.emplace_back(p.centre, std::max(p.radius, 1e-3f), p.depth);
  glUniform1i(at("uPatchCount"), static_cast<int>(spots.size()));
  if (!spots.empty())
    glUniform4fv(at("uPatches"), static_cast<GLsizei>(spots.size()), glm::value_ptr(spots[0]));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glActiveTexture(GL_TEXTURE0);
  readBack(eyes_[static_cast<std::size_t>(eye)], displaces(v));
}

void VisionPass::readBack(EyeTargets& e, bool displacement) {
  // In bands, so that a large eye's picture never needs a copy of its own in memory.
  constexpr int kBand = 64;
  const int w = e.baked.width, h = e.baked.height;
  std::vector<std::uint8_t> band(static_cast<std::size_t>(w) * kBand * 4);
  e.cells.begin(w, h, displacement);
  for (int y = 0; y < h; y += kBand) {
    const int rows = std::min(kBand, h - y);
    glReadPixels(0, y, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    e.cells.addRows(y, rows, band.data());
  }
}

bool VisionPass::makeQuarter(unsigned source, int width, int height, Target& to) {
  if (!ensure(to, (width + 3) / 4, (height + 3) / 4)) return false;
  glUseProgram(quarter_);
  glUniform1i(glGetUniformLocation(quarter_, "uFrom"), 0);
  glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
  glViewport(0, 0, to.width, to.height);
  glBindTexture(GL_TEXTURE_2D, source);
  glUniform2f(glGetUniformLocation(quarter_, "uFromTexel"), 1.0f / static_cast<float>(width),
              1.0f / static_cast<float>(height));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return true;
}

bool VisionPass::makeMean(const Target* quarter, unsigned source, int width, int height,
                          Target& to) {
  const int across = meanBlocks(width), down = meanBlocks(height);
  // Only the first block of pixels of each block's tile is drawn: the last tiles need no more.
  if (!ensure(to, (across - 1) * kSpread + kMeanBlock, (down - 1) * kSpread + kMeanBlock))
    return false;
  const unsigned program = mean_[quarter ? 1 : 0];
  glUseProgram(program);
  auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  glBindTexture(GL_TEXTURE_2D, quarter ? quarter->texture : source);
  const int fromW = quarter ? quarter->width : width, fromH = quarter ? quarter->height : height;
  glUniform1i(at("uFrom"), 0);
  glUniform2f(at("uFromTexel"), 1.0f / static_cast<float>(fromW), 1.0f / static_cast<float>(fromH));
  glUniform2i(at("uTexels"), meanTexels(width), meanTexels(height));
  glUniform1i(at("uBlocksAcross"), across);
  glUniform2f(at("uTargetSize"), static_cast<float>(to.width), static_cast<float>(to.height));
  glBindFramebuffer(GL_FRAMEBUFFER, to.fbo);
  glViewport(0, 0, to.width, to.height);
  glDrawArrays(GL_TRIANGLES, 0, 6 * across * down);
  return true;
}

bool VisionPass::gather(const Target& spread, int across, int down, Target& to) {
  if (!ensure(to, across, down)) return false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, spread.fbo);
  glBindTexture(GL_TEXTURE_2D, to.texture);
  constexpr int b = kMeanBlock;
  for (int by = 0; by * b < down; ++by)
    for (int bx = 0; bx * b < across; ++bx)
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, b * bx, b * by, bx * kSpread, by * kSpread,
                          std::min(b, across - b * bx), std::min(b, down - b * by));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

bool VisionPass::prepare(EyeSide eye, const EyeVision& vision, unsigned source, int width,
                         int height, float fieldOfView, std::string& error) {
  EyeTargets& e = eyes_[static_cast<std::size_t>(eye)];
  if (!quarter_ || width <= 0 || height <= 0) return false;
  // The looks are linked as eyes first need them: software GL holds each linked program's
  // state, and most visits see one or two of them.
  const unsigned aspects = lookAspects(vision, height, fieldOfView);
  if (!look(aspects, error) || !look(aspects | kLookPlain, error)) return false;
  // Without a displacement only the light let through is kept: a quarter of the memory.
  const Target was = e.baked;
  if (!ensure(e.baked, width, height, !displaces(vision))) return false;
  if (e.baked.texture != was.texture || e.baked.width != was.width ||
      e.baked.height != was.height || e.baked.single != was.single)
    e.key.clear();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  std::vector<float> key = bakeKey(vision, width, height, fieldOfView);
  if (key != e.key) {
    bake(eye, vision, width, height, fieldOfView);
    e.key = std::move(key);
    e.fieldOfView = fieldOfView;
  }
  // The smaller pictures the blur and the local mean read, only as far as they are needed: 4
  // times smaller for a wide blur, and the local mean (a block about a tenth of the view high),
  // made from the smaller one when there is one. Each pass of its own costs a software GL far
  // more time than its pixels suggest: the severe grades' blur, drawn into the smaller picture
  // once, cost more than the look's 4 taps on it.
  const float sigma = blurPixels(vision, height, fieldOfView);
  const bool quarter = blurFromQuarter(sigma);
  glActiveTexture(GL_TEXTURE0);
  bool ok = !quarter || makeQuarter(source, width, height, quarterTarget_);
  if (ok && needsMean(vision))
    ok = readyMean(e, quarter ? &quarterTarget_ : nullptr, source, width, height);
  glBindVertexArray(0);
  return ok;
}

bool VisionPass::readyMean(EyeTargets& e, const Target* quarter, unsigned source, int width,
                           int height) {
  Mean& m = e.mean;
  const glm::ivec3 key(width, height, quarter ? 1 : 0);
  const bool recent = m.pending && m.key == key && frame_ - m.frame <= 2;
  if (!recent && !makeMean(quarter, source, width, height, m.spread)) return false;
  if (!gather(m.spread, meanTexels(width), meanTexels(height), m.picture)) return false;
  // This frame's, for the next.
  m.key = key;
  m.frame = frame_;
  m.pending = makeMean(quarter, source, width, height, m.spread);
  return m.pending;
}

unsigned VisionPass::lookAspects(const EyeVision& v, int height, float fieldOfView) {
  const float sigma = blurPixels(v, height, fieldOfView);
  return (sigma >= 0.5f ? kLookBlur : 0u) | (needsMean(v) ? kLookMean : 0u);
}

unsigned VisionPass::look(unsigned variant, std::string& error) {
  unsigned& program = look_[variant];
  if (program || lookFailed_) return program;
  const unsigned aspects = variant & ~kLookPlain;
  const std::string source = std::string("#define BLUR ") + (aspects & kLookBlur ? "1" : "0") +
                             "\n#define MEAN " + (aspects & kLookMean ? "1" : "0") +
                             "\n#define BAKED " + (variant & kLookPlain ? "0" : "1") + "\n" +
                             kAngles + kLookFragment;
  program = linkProgram(kLensVertex, source.c_str(), error);
  ++links_;
  lookFailed_ = program == 0;
  return program;
}

void VisionPass::drawThroughLenses(EyeSide eye, const EyeVision& v, unsigned source,
                                   glm::vec2 lensK) {
  EyeTargets& e = eyes_[static_cast<std::size_t>(eye)];
  const int w = e.baked.width, h = e.baked.height;
  const float sigma = blurPixels(v, h, e.fieldOfView);
  const unsigned aspects = lookAspects(v, h, e.fieldOfView);
  const bool quarter = blurFromQuarter(sigma), mean = (aspects & kLookMean) != 0;
  const unsigned units[] = {source, e.baked.texture, quarter ? quarterTarget_.texture : source,
                            mean ? e.mean.picture.texture : source};
  for (int u = 3; u >= 0; --u) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
    glBindTexture(GL_TEXTURE_2D, units[u]);
  }
  glBindVertexArray(e.vao);
  if (e.cells.update(lensK, {w, h})) {
    const std::vector<glm::vec2>&full = e.cells.full(), &plain = e.cells.plain();
    e.fullCount = static_cast<int>(full.size());
    e.plainCount = static_cast<int>(plain.size());
    const auto bytes = [](const std::vector<glm::vec2>& p) {
      return static_cast<GLsizeiptr>(p.size() * sizeof(glm::vec2));
    };
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, bytes(full) + bytes(plain), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes(full), full.data());
    glBufferSubData(GL_ARRAY_BUFFER, bytes(full), bytes(plain), plain.data());
  }
  if (e.fullCount > 0) {
    useLook(look_[aspects], v, e, lensK, sigma);
    glDrawArrays(GL_TRIANGLES, 0, e.fullCount);
  }
  if (e.plainCount > 0) {
    useLook(look_[aspects | kLookPlain], v, e, lensK, sigma);
    glDrawArrays(GL_TRIANGLES, e.fullCount, e.plainCount);
  }
  glBindVertexArray(0);
}

void VisionPass::useLook(unsigned look, const EyeVision& v, const EyeTargets& e, glm::vec2 lensK,
                         float sigma) {
  const int w = e.baked.width, h = e.baked.height;
  glUseProgram(look);
  auto at = [look](const char* name) { return glGetUniformLocation(look, name); };
  glUniform1i(at("uSource"), 0);
  glUniform1i(at("uStatic"), 1);
  glUniform1i(at("uBlurLevel"), 2);
  glUniform1i(at("uMeanLevel"), 3);
  glUniform3fv(at("uParts"), 1, glm::value_ptr(contrastParts(v)));
  // The baked displacement is 0..1 for -range..range (a one-channel picture reads 0: no range).
  const glm::vec2 range = setAngles(look, v, w, h, e.fieldOfView);
  glUniform4f(at("uShift"), 2 * range.x, 2 * range.y, -range.x, -range.y);
  glUniform2fv(at("uK"), 1, glm::value_ptr(lensK));
  glUniform1f(at("uAspect"), static_cast<float>(w) / static_cast<float>(h));
  const float spread = tapSpread(sigma, blurFromQuarter(sigma));
  glUniform2f(at("uBlurOffset"), spread / static_cast<float>(w), spread / static_cast<float>(h));
}

}  // namespace engine::gl
