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

// Angles are degrees from the eye's optical centre along the picture's axes, so what is fixed
// to the eye stays at the same place in the view and never differs between the eyes.
constexpr const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uField;
uniform vec4 uSourceRect;
uniform vec2 uTanHalf;
uniform vec2 uTexel;        // one picture pixel in uv
uniform float uBlurPx;      // Gaussian sigma, pixels
uniform float uMeanLod;
uniform float uContrast;
uniform float uHaze;
uniform int uUseField;
uniform vec4 uScotoma;      // radius, edge, irregularity, 1 when present
uniform vec3 uScotomaPhase;
uniform vec3 uDistortion;   // amplitude, radius, wavelength (degrees)
uniform int uPatchCount;
uniform vec4 uPatches[24];  // centre xy, radius (degrees), depth
out vec4 fragColor;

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

vec3 sampleAt(vec2 uv, float lod) {
  return textureLod(uSource, uSourceRect.xy + clamp(uv, 0.0, 1.0) * uSourceRect.zw, lod).rgb;
}

vec3 blurred(vec2 uv) {
  if (uBlurPx < 0.5) return sampleAt(uv, 0.0);
  // A mip level close to the blur plus four taps around it: smooth at any width, five reads.
  float lod = max(log2(uBlurPx * 0.8), 0.0);
  vec2 o = uTexel * uBlurPx * 0.7;
  vec3 c = sampleAt(uv, lod) * 0.2;
  c += sampleAt(uv + vec2(o.x, o.y), lod) * 0.2;
  c += sampleAt(uv + vec2(-o.x, o.y), lod) * 0.2;
  c += sampleAt(uv + vec2(o.x, -o.y), lod) * 0.2;
  c += sampleAt(uv + vec2(-o.x, -o.y), lod) * 0.2;
  return c;
}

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
  vec2 uv = vUv;
  if (uDistortion.x > 0.0 && e < uDistortion.y) {
    float w = 1.0 - smoothstep(0.0, uDistortion.y, e);
    vec2 k = deg * (6.2831853 / uDistortion.z);
    uv = uvAt(deg + uDistortion.x * w * vec2(sin(k.y + 1.3), sin(k.x + 0.4)));
  }
  vec3 c = blurred(uv);
  if (uContrast < 1.0 || uHaze > 0.0) {
    vec3 mean = sampleAt(uv, uMeanLod);
    c = mean + (c - mean) * uContrast;
    c = mix(c, mix(mean, vec3(1.0), 0.6), uHaze);
  }
  float v = scotoma(deg, e) * patches(deg);
  if (uUseField == 1) {
    // Eased between the grid's points, so single points show as round spots, not crosses.
    // Past the points the field holds its value on the 25-degree circle, so a loss at the edge
    // reaches outwards as a wedge.
    vec2 held = deg * min(1.0, 25.0 / max(e, 1e-3));
    v *= clamp(texture(uField, (held + 27.5) / 55.0).r / 30.0, 0.0, 1.0);
  }
  fragColor = vec4(c * v, 1.0);
}
)";

bool fieldMatters(const EyeVision& v) {
  return std::any_of(v.field.begin(), v.field.end(),
                     [](float db) { return db < kFullSensitivityDb; });
}

}  // namespace

bool VisionPass::init(std::string& error) {
  if (program_) return true;
  program_ = linkProgram(kVertex, kFragment, error);
  if (!program_) return false;
  glGenVertexArrays(1, &vao_);
  // Blur and the local mean read the source's mip levels through a sampler of their own, so the
  // texture's own filtering (which the lens pass uses) stays as it is.
  glGenSamplers(1, &mipSampler_);
  glSamplerParameteri(mipSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(mipSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(mipSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(mipSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenTextures(2, field_.data());
  for (unsigned t : field_) {
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return true;
}

void VisionPass::release() {
  if (!program_) return;
  glDeleteProgram(program_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteSamplers(1, &mipSampler_);
  glDeleteTextures(2, field_.data());
  for (Target& t : targets_) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.texture) glDeleteTextures(1, &t.texture);
    t = {};
  }
  program_ = vao_ = mipSampler_ = 0;
  field_ = {};
  lastField_ = {};
}

int VisionPass::at(const char* name) const {
  return glGetUniformLocation(program_, name);
}

bool VisionPass::ensure(Target& t, int width, int height) {
  if (t.fbo && t.width == width && t.height == height) return true;
  if (!t.texture) glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!t.fbo) glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  t.width = width;
  t.height = height;
  return true;
}

void VisionPass::uploadField(const EyeVision& vision, EyeSide eye) {
  auto& last = lastField_[static_cast<std::size_t>(eye)];
  if (last && *last == vision.field) return;  // the map costs a little: only when it changed
  last = vision.field;
  const std::vector<float> map = fieldMap(vision, eye);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, field_[static_cast<std::size_t>(eye)]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, kFieldMapSide, kFieldMapSide, 0, GL_RED, GL_FLOAT,
               map.data());
  glActiveTexture(GL_TEXTURE0);
}

void VisionPass::setUniforms(const EyeVision& v, glm::vec4 sourceRect, int width, int height,
                             float fieldOfView) {
  const float tanY = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 170.0f)) * 0.5f);
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  // Pixels per degree at the centre, where the blur is judged.
  const float pxPerDegree = static_cast<float>(height) * 0.5f / (glm::degrees(tanY));
  glUniform4fv(at("uSourceRect"), 1, glm::value_ptr(sourceRect));
  glUniform2f(at("uTanHalf"), tanY * aspect, tanY);
  glUniform2f(at("uTexel"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glUniform1f(at("uBlurPx"), v.blurSigma * pxPerDegree);
  glUniform1f(at("uMeanLod"), std::log2(static_cast<float>(std::max(height, 8)) / 8.0f));
  glUniform1f(at("uContrast"), v.contrast);
  glUniform1f(at("uHaze"), v.haze);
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
}

unsigned VisionPass::apply(EyeSide eye, const EyeVision& vision, unsigned source,
                           glm::vec4 sourceRect, int width, int height, float fieldOfView) {
  Target& t = targets_[static_cast<std::size_t>(eye)];
  if (!program_ || width <= 0 || height <= 0 || !ensure(t, width, height)) return source;
  const bool needsMips = vision.blurSigma > 0 || vision.contrast < 1 || vision.haze > 0;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  if (needsMips) glGenerateMipmap(GL_TEXTURE_2D);
  glBindSampler(0, needsMips ? mipSampler_ : 0);
  const bool useField = fieldMatters(vision);
  if (useField) uploadField(vision, eye);

  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glUniform1i(at("uSource"), 0);
  glUniform1i(at("uField"), 1);
  glUniform1i(at("uUseField"), useField ? 1 : 0);
  setUniforms(vision, sourceRect, width, height, fieldOfView);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, field_[static_cast<std::size_t>(eye)]);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindSampler(0, 0);
  return t.texture;
}

}  // namespace engine::gl
