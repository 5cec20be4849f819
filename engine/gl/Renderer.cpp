#include "engine/gl/Renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <future>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/gl/Font.h"
#include "engine/gl/GlHeaders.h"
#include "engine/gl/LensArea.h"
#include "engine/gl/LightPicker.h"
#include "engine/gl/MeshData.h"
#include "engine/gl/MipChain.h"
#include "engine/gl/PreferredSamples.h"
#include "engine/gl/ShaderProgram.h"
#include "engine/gl/Shaders.h"
#include "engine/gl/ViewerOverlay.h"
#include "engine/gl/VisionPass.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/VisionEffect.h"

namespace engine::gl {

namespace {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0, instances = 0;
  GLsizei indexCount = 0;
  std::int64_t triangles = 0;
  glm::vec3 lo{0}, hi{0};  // the box around the mesh's vertices
};

// Opaque instances batch per mesh, picture and whether lit within cells of this size (metres), so
// that each draw covers a small part of the building and picks only the lights near it.
constexpr float kBatchCell = 4;

// Mesh draws per part handed to software GL, and the parts that may wait to be shaded before
// the next is handed over (see Renderer::Impl::handOverPart).
constexpr int kPartDraws = 48;
constexpr std::size_t kPartsAhead = 2;

// Revision and size describe what was last uploaded; gpu() compares them with the texture to see
// whether it must upload again.
struct GpuTexture {
  GLuint texture = 0;
  std::uint64_t revision = 0;
  int width = 0, height = 0;
  GLuint fbo = 0, depth = 0;  // render textures only
};

// Linked when first drawn with: a scene that never draws with a program never waits for it.
struct Program {
  Program() = default;
  Program(const char* v, const char* f) : vertex(v), fragment(f) {}
  const char* vertex = nullptr;
  const char* fragment = nullptr;
  GLuint id = 0;
  bool failed = false;  // reported once, then its draws are left out
  std::unordered_map<std::string, GLint> locations;
  GLint at(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    return locations[name] = glGetUniformLocation(id, name);
  }
};

// Where a view is seen from.
struct Eye {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  // The field of view is vertical and in degrees; viewProjection() converts it.
  float fieldOfView = 60, nearClip = 0.05f, farClip = 1000;
  glm::vec4 clear{0, 0, 0, 1};
  bool head = false;  // the participant's eyes (they see what is attached to the head)
};

// What a draw's shading state depends on besides its lights: the rest of a material travels with
// each instance.
struct Look {
  bool lit = true;
  const Texture* picture = nullptr;  // none when the material has no picture with pixels
  bool operator<(const Look& o) const {
    return std::tie(lit, picture) < std::tie(o.lit, o.picture);
  }
};

struct Batch {
  MeshKind mesh;
  Look look;
  std::vector<Instance> instances;
  Bounds bounds;
  std::vector<int> lights;  // into FrameData::lights
};

struct TransparentItem {
  MeshKind mesh;
  const Material* material;
  glm::mat4 model;
  std::vector<int> lights;
};

// The scene reduced to what drawing needs, gathered once per frame and shared by every view.
struct FrameData {
  std::vector<Batch> opaque;
  std::vector<TransparentItem> transparent;
  // Under the head camera (overlays before the eyes): drawn over the scene, in scene order.
  std::vector<TransparentItem> attached;
  std::vector<LightRecord> lights;
};

using BatchKey = std::tuple<int, Look, glm::ivec3>;

struct BatchKeyLess {
  bool operator()(const BatchKey& a, const BatchKey& b) const {
    const auto& [ka, la, ca] = a;
    const auto& [kb, lb, cb] = b;
    return std::tie(ka, la, ca.x, ca.y, ca.z) < std::tie(kb, lb, cb.x, cb.y, cb.z);
  }
};

bool hasPicture(const Material& m) {
  return m.mainTexture && m.mainTexture->width > 0;
}

Look lookOf(const Material& m) {
  return {m.shading == Shading::Lit, hasPicture(m) ? m.mainTexture : nullptr};
}

Instance instanceOf(const Material& m, const glm::mat4& model) {
  return {model, m.color, m.emission, m.shading == Shading::Lit ? 1.0f : 0.0f};
}

// Boxes and flat meshes without a texture look the same cut into tiles (a texture would repeat).
bool tileable(MeshKind kind, const Material& m) {
  const bool boxLike = kind == MeshKind::Cube || kind == MeshKind::Plane || kind == MeshKind::Quad;
  return boxLike && !hasPicture(m);
}

// A missing material counts as opaque.
bool transparentMaterial(const Material* m) {
  return m && m->shading == Shading::Transparent;
}

bool link(Program& p, const char* vertex, const char* fragment, std::string& error) {
  p.id = linkProgram(vertex, fragment, error);
  p.failed = p.id == 0;
  return p.id != 0;
}

bool link(Program& p, std::string& error) {
  return link(p, p.vertex, p.fragment, error);
}

GpuMesh upload(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
               data.vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(6 * sizeof(float)));
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.instances);
  glBindBuffer(GL_ARRAY_BUFFER, m.instances);
  auto perInstance = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(location, 1);
  };
  for (GLuint i = 0; i < 4; ++i)
    perInstance(3 + i, 4, offsetof(Instance, model) + i * sizeof(glm::vec4));
  perInstance(7, 4, offsetof(Instance, color));
  perInstance(8, 2, offsetof(Instance, emission));
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  m.triangles = static_cast<std::int64_t>(data.triangleCount());
  for (std::size_t i = 0; i + 2 < data.vertices.size(); i += 8) {
    const glm::vec3 p(data.vertices[i], data.vertices[i + 1], data.vertices[i + 2]);
    m.lo = i ? glm::min(m.lo, p) : p;
    m.hi = i ? glm::max(m.hi, p) : p;
  }
  return m;
}

glm::mat4 viewProjection(const Eye& e, float aspect) {
  // Left-handed, looking along +z, with depth from -1 to 1. The near plane is kept above 0, where
  // the projection would break down.
  const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(e.fieldOfView), aspect,
                                               std::max(e.nearClip, 1e-4f), e.farClip);
  const glm::mat4 pose = glm::translate(glm::mat4(1), e.position) * glm::mat4_cast(e.rotation);
  // The view is the inverse of the camera's pose: with an unrotated camera at z = -10 the world's
  // origin lands at z = 10, in front of it.
  return proj * glm::inverse(pose);
}

// `head` stays false here; the callers that draw the participant's view set it.
Eye eyeOf(const Camera& c) {
  Eye e;
  e.position = c.node().position();
  e.rotation = c.node().rotation();
  e.fieldOfView = c.fieldOfView;
  e.nearClip = c.nearClip;
  e.farClip = c.farClip;
  e.clear = c.clearColor;
  return e;
}

}  // namespace

struct Renderer::Impl {
  explicit Impl(App& a) : app(a) {}

  App& app;
  bool ready = false;
  Program ui{shaders::kUiVertex, shaders::kUiFragment};
  Program distort{shaders::kUiVertex, shaders::kDistortFragment};
  bool visionFailed = false;
  bool visionLinked = false;
  // Software GL keeps its compiler's state in the process's heap: it is released after links.
  bool releasesCompiler = false;
  bool compilerUsed = false;  // a link since the compiler was last released
  bool linkedThisFrame = false;
  // The mesh program per number of light slots (see shaderLightSlots), with or without a picture
  // and spot lights, linked on first use; the view's uniforms are set on a variant first bound
  // for that view.
  struct MeshVariant {
    Program program;
    std::uint64_t view = 0;
  };
  std::array<MeshVariant, 4 * (shaders::kMaxLightsPerDraw + 1)> meshVariants{};
  Program* mesh = nullptr;  // the bound variant
  std::uint64_t meshView = 0;
  glm::mat4 viewProj{1};
  glm::vec3 viewPosition{0};
  std::array<GpuMesh, kMeshKindCount> meshes{};
  GLuint uiVao = 0, uiVbo = 0;
  std::unordered_map<const Texture*, GpuTexture> textures;
  Font font;
  GLuint fontAtlas = 0;
  std::future<bool> fontBaked;  // after `font`: it finishes before the font goes
  std::string fontError;
  Texture dot, ring, gear, close, white;
  Texture arc;  // the dwell fill, painted again only when its step changes
  int arcStep = -1;
  Material defaultMaterial;
  std::vector<UiSource> uiSources;
  OffscreenTarget eye;  // each eye in turn
  int eyeSamples = 4;
  // Software GL: mesh draws are handed to its threads in parts of kPartDraws (0: not at all), and
  // the draws of at most kPartsAhead parts wait to be shaded.
  int partDraws = 0;
  int sincePart = 0;
  std::deque<GLsync> partsAhead;
  LensAreaCache lensAreaCache;
  std::vector<float> lensAreaVertices;  // as UI vertices
  VisionPass vision;
  std::set<std::string> warned;
  RenderStats counts;
  // Lights the bound material is shaded with (0 when unlit), and their sum over lit draws.
  bool boundLit = false;
  int boundLights = 0, litDraws = 0;
  std::int64_t lightsShaded = 0;

  void warnOnce(const std::string& text) {
    // insert() reports true only for a new text, so a problem met in every frame is logged once.
    if (warned.insert(text).second) app.log.warning(text);
  }

  void linkingNow() { compilerUsed = linkedThisFrame = true; }

  // Links `p` unless it is linked or failed to (reported then); whether it is linked.
  bool linked(Program& p) {
    std::string error;
    if (p.id || p.failed) return p.id != 0;
    linkingNow();
    if (!link(p, error)) app.log.error(error);
    return p.id != 0;
  }

  // What the compiler keeps goes after the links that follow the window's first frame, and after
  // the first frame without a link that follows frames with links (turning the head can show
  // draws needing new variants for a few frames in a row: the library is built once for them).
  void releaseCompiler() {
    if (compilerUsed && releasesCompiler) releaseShaderCompiler();
    compilerUsed = false;
  }
  void releaseCompilerAfterLinks() {
    if (!std::exchange(linkedThisFrame, false)) releaseCompiler();
  }

  // Makes `p` current, linking it first if this is its first use; false when it cannot link.
  bool use(Program& p) {
    const bool ok = linked(p);
    glUseProgram(p.id);
    return ok;
  }

  // The vision look's programs, linked before its first stereo frame.
  bool visionReady() {
    if (visionFailed) return false;
    std::string error;
    if (!visionLinked) linkingNow();
    visionLinked = vision.init(error);
    if (visionLinked) return true;
    visionFailed = true;
    app.log.error("the vision look cannot be drawn: " + error);
    return false;
  }

  // Textures ----------------------------------------------------------------------------------
  GpuTexture& gpu(const Texture& t) {
    GpuTexture& g = textures[&t];
    if (g.texture && g.revision == t.revision && g.width == t.width && g.height == t.height)
      return g;
    // Pictures are owned, not const, by the catalogue; draw lists hand them on as const.
    Texture& picture = const_cast<Texture&>(t);
    std::string error;
    if (!picture.decodePending(error)) app.log.error(error);
    const bool target = dynamic_cast<const RenderTexture*>(&t) != nullptr;
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    const int w = std::max(t.width, 1), h = std::max(t.height, 1);
    const bool hasPixels = t.pixels.size() == static_cast<std::size_t>(w) * h * 4;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 hasPixels && !target ? t.pixels.data() : nullptr);
    // Mipmaps keep small text and distant pictures from shimmering.
    const bool mipmapped = hasPixels && !target;
    if (mipmapped) {
      const std::vector<MipLevel> levels = mipChain(t.pixels.data(), w, h);
      for (std::size_t i = 0; i < levels.size(); ++i)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, levels[i].width,
                     levels[i].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[i].texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target) {
      if (!g.fbo) glGenFramebuffers(1, &g.fbo);
      if (!g.depth) glGenRenderbuffers(1, &g.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    }
    g.revision = t.revision;
    g.width = t.width;
    g.height = t.height;
    // The driver holds its own copy; a picture read from a file decodes again for a new context.
    picture.releasePixels();
    return g;
  }

  // The font's coverage as one channel (a quarter of RGBA to widen and upload), uploaded when text
  // is first drawn; the driver then holds the only copy.
  void bindFontAtlas() {
    glActiveTexture(GL_TEXTURE0);
    if (fontAtlas) {
      glBindTexture(GL_TEXTURE_2D, fontAtlas);
      return;
    }
    glGenTextures(1, &fontAtlas);
    glBindTexture(GL_TEXTURE_2D, fontAtlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // the small levels' rows are 1 or 2 bytes
    const std::vector<MipLevel>& levels = font.atlasLevels();
    for (std::size_t i = 0; i < levels.size(); ++i)
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_R8, levels[i].width, levels[i].height,
                   0, GL_RED, GL_UNSIGNED_BYTE, levels[i].texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    levels.size() > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    font.releasePixels();
  }

  // Binds a texture to unit 0; whether its rows are stored bottom-up (drawn by the GPU).
  bool bind(const Texture& t) {
    // The samplers of all three programs are set to unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu(t).texture);
    return dynamic_cast<const RenderTexture*>(&t) != nullptr;
  }

  // Gathering ---------------------------------------------------------------------------------
  // Near boxes first, so the depth test rejects what they hide before it is shaded.
  static void sortNearFirst(FrameData& f, glm::vec3 from) {
    auto gap = [from](const Batch& b) {
      return glm::length(b.bounds.centre - from) - b.bounds.radius;
    };
    std::stable_sort(f.opaque.begin(), f.opaque.end(),
                     [&gap](const Batch& a, const Batch& c) { return gap(a) < gap(c); });
    for (Batch& b : f.opaque) {
      auto d = [from](const Instance& i) {
        const glm::vec3 p(i.model[3]);
        return glm::dot(p - from, p - from);
      };
      std::sort(b.instances.begin(), b.instances.end(),
                [&d](const Instance& a, const Instance& c) { return d(a) < d(c); });
    }
  }

  FrameData gather(Scene& scene, const Node* head) {
    FrameData f;
    std::map<BatchKey, std::size_t, BatchKeyLess> index;
    std::vector<glm::mat4> tiles;
    for (MeshRenderer* r : scene.findComponents<MeshRenderer>()) {
      if (!r->enabled()) continue;
      auto kind = meshKindNamed(r->mesh);
      if (!kind) {
        warnOnce("MeshRenderer on " + r->node().path() + ": unknown mesh \"" + r->mesh + "\"");
        continue;
      }
      const Material* m = r->material ? r->material : &defaultMaterial;
      const glm::mat4 model = r->node().localToWorld();
      if (head && r->node().isDescendantOf(*head)) {
        f.attached.push_back({*kind, m, model, {}});
        continue;
      }
      if (transparentMaterial(m)) {
        f.transparent.push_back({*kind, m, model, {}});
        continue;
      }
      tiles.clear();
      const Look look = lookOf(*m);
      const GpuMesh& g = meshes[static_cast<std::size_t>(*kind)];
      if (tileable(*kind, *m))
        splitIntoTiles(model, g.lo, g.hi, kBatchCell, tiles);
      else
        tiles.push_back(model);
      for (const glm::mat4& tile : tiles) {
        const glm::ivec3 cell(glm::floor(glm::vec3(tile[3]) / kBatchCell));
        const BatchKey key{static_cast<int>(*kind), look, cell};
        auto it = index.find(key);
        if (it == index.end()) {
          it = index.emplace(key, f.opaque.size()).first;
          f.opaque.push_back({*kind, look, {}, {}, {}});
        }
        Batch& b = f.opaque[it->second];
        const Bounds placed = boundsOf(&tile, 1, g.lo, g.hi);
        b.bounds = b.instances.empty() ? placed : enclosing(b.bounds, placed);
        b.instances.push_back(instanceOf(*m, tile));
      }
    }
    for (Light* l : scene.findComponents<Light>()) {
      if (!l->enabled()) continue;
      auto kind = l->kind();
      if (!kind) {
        warnOnce("Light on " + l->node().path() + ": unknown lightType \"" + l->lightType + "\"");
        continue;
      }
      const glm::vec3 colour = glm::vec3(l->color) * std::max(l->intensity, 0.0f);
      if (colour == glm::vec3(0)) continue;  // a light switched off adds nothing
      const float cone = std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f));
      f.lights.push_back({glm::vec4(l->node().position(), std::max(l->range, 1e-3f)),
                          glm::vec4(colour, static_cast<float>(*kind)),
                          glm::vec4(glm::normalize(l->node().forward()), cone)});
    }
    pickLightsFor(f);
    return f;
  }

  void pickLightsFor(FrameData& f) {
    constexpr int kLimit = shaders::kMaxLightsPerDraw;
    std::size_t most = 0;
    for (Batch& b : f.opaque)
      if (b.look.lit) most = std::max(most, pickLights(f.lights, b.bounds, kLimit, b.lights));
    // Blended materials are never lit.
    for (auto* items : {&f.transparent, &f.attached})
      for (TransparentItem& t : *items) {
        if (t.material->shading != Shading::Lit) continue;
        const GpuMesh& g = meshes[static_cast<std::size_t>(t.mesh)];
        most = std::max(most,
                        pickLights(f.lights, boundsOf(&t.model, 1, g.lo, g.hi), kLimit, t.lights));
      }
    if (most > static_cast<std::size_t>(kLimit))
      warnOnce("more than " + std::to_string(kLimit) +
               " lights reach one draw; the farthest are left out");
  }

  // Asks the renderer's own sources first and the context's shared ones after, so shared items lie
  // on top within the same space. The lists are made anew for each view because layout depends on
  // its size.
  std::vector<UiItem> uiItems(Scene* scene, glm::vec2 size) {
    UiDrawList list;
    if (!scene) return {};
    for (auto& source : uiSources)
      source(*scene, size, list);
    if (auto* shared = app.find<UiSourceList>())
      for (auto& source : shared->sources)
        source(*scene, size, list);
    return std::move(list.items);
  }

  // Drawing -----------------------------------------------------------------------------------
  void bindPicture(const Texture* picture) {
    if (picture) {
      glUniform1i(mesh->at("uFlipV"), bind(*picture) ? 0 : 1);
    } else {
      // A picture left bound may be the target being drawn: WebGL refuses that draw.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
  }

  void drawInstances(MeshKind kind, const Instance* instances, std::size_t count) {
    GpuMesh& g = meshes[static_cast<std::size_t>(kind)];
    // Closed meshes never show their inside; planes and quads stay two-sided.
    if (kind == MeshKind::Plane || kind == MeshKind::Quad)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), instances,
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    if (partDraws > 0 && ++sincePart == partDraws) handOverPart();
    counts.drawCalls += 1;
    counts.triangles += g.triangles * static_cast<std::int64_t>(count);
    if (boundLit) {
      litDraws += 1;
      lightsShaded += boundLights;
    }
  }

  // Software GL sorts each draw's triangles into tiles before its threads shade them, with a copy
  // of the draw's shading state (30-100 KB a draw in all), and frees that only when it next needs
  // the memory: drawn unpaced, it held about a frame's worth (over 20 MB at 2560x1440). Handed over
  // in parts, with the sorting held back while more than kPartsAhead parts wait, it holds a few
  // parts' worth, and its threads still have the next part to shade.
  void handOverPart() {
    sincePart = 0;
    partsAhead.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    if (partsAhead.size() <= kPartsAhead) return;
    constexpr GLuint64 kSecond = 1000000000;
    glClientWaitSync(partsAhead.front(), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
    glDeleteSync(partsAhead.front());
    partsAhead.pop_front();
  }

  void forgetParts() {
    for (GLsync s : partsAhead)
      glDeleteSync(s);
    partsAhead.clear();
    sincePart = 0;
  }

  // Overlays before the eyes never sink into walls the participant stands close to.
  void drawAttached(const FrameData& f, const Eye& eye, const glm::mat4& vp) {
    if (f.attached.empty()) return;
    useMeshProgram(eye, vp);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const TransparentItem& t : f.attached) {
      const bool blend = transparentMaterial(t.material);
      if (blend)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      glDepthMask(blend ? GL_FALSE : GL_TRUE);
      drawItem(f, t);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
  }

  void drawItem(const FrameData& f, const TransparentItem& t) {
    const Instance one = instanceOf(*t.material, t.model);
    if (prepareDraw(f, lookOf(*t.material), t.lights)) drawInstances(t.mesh, &one, 1);
  }

  // The view the mesh variants are bound for next; each takes its uniforms when first bound.
  void useMeshProgram(const Eye& eye, const glm::mat4& vp) {
    viewProj = vp;
    viewPosition = eye.position;
    ++meshView;
    mesh = nullptr;
    glEnable(GL_DEPTH_TEST);
  }

  struct VariantKey {
    int slots = 0;
    bool textured = false, spots = false;
  };

  MeshVariant& meshVariant(VariantKey k) {
    return meshVariants[static_cast<std::size_t>(k.slots * 4 + (k.textured ? 2 : 0) +
                                                 (k.spots ? 1 : 0))];
  }

  // Links the variant unless it is linked or failed to (reported then); whether it is linked.
  bool meshVariantLinked(VariantKey k) {
    Program& p = meshVariant(k).program;
    if (p.id || p.failed) return p.id != 0;
    const std::string fragment = "#define LIGHTS " + std::to_string(k.slots) +
                                 "\n#define TEXTURED " + (k.textured ? "1" : "0") +
                                 "\n#define SPOTS " + (k.spots ? "1" : "0") + "\n" +
                                 shaders::kMeshFragment;
    std::string error;
    linkingNow();
    if (!link(p, shaders::kMeshVertex, fragment.c_str(), error))
      warnOnce("mesh program for " + std::to_string(k.slots) + " lights: " + error);
    return p.id != 0;
  }

  // Binds the variant, with the view's uniforms; false when it cannot be linked.
  bool bindMeshVariant(VariantKey k) {
    if (!meshVariantLinked(k)) return false;
    MeshVariant& v = meshVariant(k);
    if (mesh == &v.program) return true;
    mesh = &v.program;
    glUseProgram(mesh->id);
    if (v.view != meshView) {
      v.view = meshView;
      glUniformMatrix4fv(mesh->at("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform3fv(mesh->at("uCamPos"), 1, glm::value_ptr(viewPosition));
      const glm::vec3 ambient = app.state<RenderSettings>().ambientColor;
      glUniform3fv(mesh->at("uAmbient"), 1, glm::value_ptr(ambient));
      glUniform1i(mesh->at("uTex"), 0);
    }
    return true;
  }

  // Binds the program for the draw's lights (none when unlit), then its picture and lights;
  // false when the draw cannot be shaded.
  bool prepareDraw(const FrameData& f, const Look& look, const std::vector<int>& picked) {
    const bool lit = look.lit;
    const LightUpload u = lit ? packLights(f.lights, picked) : LightUpload{};
    const int slots = shaderLightSlots(u.count);
    if (!bindMeshVariant({slots, look.picture != nullptr, u.spots})) return false;
    bindPicture(look.picture);
    boundLit = lit;
    if (slots > 0) {
      glUniform4fv(mesh->at("uLightPos"), slots, glm::value_ptr(u.pos[0]));
      glUniform4fv(mesh->at("uLightColor"), slots, glm::value_ptr(u.color[0]));
      glUniform4fv(mesh->at("uLightDir"), slots, glm::value_ptr(u.dir[0]));
    }
    boundLights = lit ? u.count : 0;
    return true;
  }

  void drawMeshes(const FrameData& f, const Eye& eye, const glm::mat4& vp) {
    if (f.opaque.empty() && f.transparent.empty()) return;
    useMeshProgram(eye, vp);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const Batch& b : f.opaque)
      if (prepareDraw(f, b.look, b.lights))
        drawInstances(b.mesh, b.instances.data(), b.instances.size());
    glDisable(GL_CULL_FACE);
    if (f.transparent.empty()) return;
    // Back to front, so that what is behind shows through.
    std::vector<std::pair<float, const TransparentItem*>> order;
    for (const auto& t : f.transparent) {
      const glm::vec3 p(t.model[3]);
      order.emplace_back(glm::dot(p - eye.position, p - eye.position), &t);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& [d, t] : order)
      drawItem(f, *t);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
  }

  // A textured or plain quad list in the UI program; `vertices` holds x, y, u, v per vertex.
  void drawUiTriangles(const std::vector<float>& vertices) {
    // Text of spaces alone gives no quads, and then no draw call is counted.
    if (vertices.empty()) return;
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
    counts.drawCalls += 1;
    // Three vertices of four floats make a triangle: one quad is 24 floats, six vertices, two
    // triangles.
    counts.triangles += static_cast<std::int64_t>(vertices.size() / 12);
  }

  // Appends two triangles. The rect grows upwards from its bottom-left corner, while uv counts
  // down from the top of the picture.
  static void pushQuad(std::vector<float>& v, glm::vec4 r, glm::vec4 uv, bool bottomUp) {
    float t0 = uv.y, t1 = uv.y + uv.w;  // t at the rect's top and bottom edges
    if (bottomUp) {
      // Bottom-up textures are mirrored: a full picture changes from t0 = 0, t1 = 1 to t0 = 1, t1
      // = 0.
      t0 = 1 - t0;
      t1 = 1 - t1;
    }
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.z, y1 = r.y + r.w;
    const float u0 = uv.x, u1 = uv.x + uv.z;
    v.insert(v.end(), {x0, y0, u0, t1, x1, y0, u1, t1, x1, y1, u1, t0,  //
                       x0, y0, u0, t1, x1, y1, u1, t0, x0, y1, u0, t0});
  }

  void drawUiItem(const UiItem& item, const glm::mat4& projection) {
    const glm::mat4 mvp = projection * item.model;
    glUniformMatrix4fv(ui.at("uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
    glUniform4fv(ui.at("uColor"), 1, glm::value_ptr(item.color));
    std::vector<float> v;
    if (!item.text.empty()) {
      glUniform1i(ui.at("uHasTex"), 2);
      bindFontAtlas();
      for (const GlyphQuad& q : font.layout(item.text, item.fontSize, item.rect, item.align))
        pushQuad(v, q.rect, q.uv, false);
      drawUiTriangles(v);
      return;
    }
    glm::vec4 r = item.rect;
    bool bottomUp = false;
    const bool tex = item.texture && item.texture->width > 0;
    if (tex) bottomUp = bind(*item.texture);
    glUniform1i(ui.at("uHasTex"), tex ? 1 : 0);
    if (item.preserveAspect && tex && item.uv.w > 0 && r.w > 0) {
      const float aspect = (item.texture->width * item.uv.z) / (item.texture->height * item.uv.w);
      if (r.z / r.w > aspect) {
        const float w = r.w * aspect;
        r = {r.x + (r.z - w) * 0.5f, r.y, w, r.w};
      } else {
        const float h = r.z / aspect;
        r = {r.x, r.y + (r.w - h) * 0.5f, r.z, h};
      }
    }
    pushQuad(v, r, item.uv, bottomUp);
    drawUiTriangles(v);
  }

  void beginUi(bool depthTested) {
    use(ui);
    glUniform1i(ui.at("uTex"), 0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (depthTested)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
  }

  void drawUi(const std::vector<UiItem>& items, UiSpace space, const glm::mat4& projection) {
    beginUi(space == UiSpace::World);
    // Keeps the list order, so later items cover earlier ones.
    for (const UiItem& item : items)
      if (item.space == space) drawUiItem(item, projection);
    // With writes still off, the next clear would leave the old depth in place.
    glDepthMask(GL_TRUE);
  }

  // One view of the scene into the bound framebuffer: meshes, world-space UI, then screen UI.
  void drawView(Scene* scene, const FrameData& f, const Eye* eye, int w, int h, bool screenUi) {
    drawView(uiItems(scene, {w, h}), f, eye, w, h, screenUi);
  }

  void drawView(const std::vector<UiItem>& items, const FrameData& f, const Eye* eye, int w, int h,
                bool screenUi) {
    glViewport(0, 0, w, h);
    const glm::vec4 clear = eye ? eye->clear : glm::vec4(0, 0, 0, 1);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (eye) {
      const glm::mat4 vp = viewProjection(*eye, static_cast<float>(w) / std::max(h, 1));
      drawMeshes(f, *eye, vp);
      drawUi(items, UiSpace::World, vp);
      if (eye->head) drawAttached(f, *eye, vp);
    }
    if (screenUi) drawUi(items, UiSpace::Screen, glm::ortho(0.0f, float(w), 0.0f, float(h)));
  }

  void renderTargets(Scene& scene, const FrameData& f) {
    for (Camera* c : scene.findComponents<Camera>()) {
      // The request is taken only from cameras that have a target, and a camera is drawn again
      // only when another request is made.
      if (!c->targetTexture || !c->consumeRenderRequest()) continue;
      RenderTexture& rt = *c->targetTexture;
      if (rt.width <= 0 || rt.height <= 0) {
        warnOnce("Camera on " + c->node().path() + ": target texture has no size");
        continue;
      }
      // gpu() creates or resizes the framebuffer if needed before it is bound.
      glBindFramebuffer(GL_FRAMEBUFFER, gpu(rt).fbo);
      const Eye eye = eyeOf(*c);
      drawView(&scene, f, &eye, rt.width, rt.height, false);
    }
  }

  // What the participant's eyes see through the scene's active vision effects; none without.
  std::optional<VisionFrame> visionOf(const Scene& scene) {
    std::vector<std::string> problems;
    auto frame = visionFrame(scene, app.find<VisionProfiles>(), problems);
    for (const std::string& p : problems)
      warnOnce(p);
    return frame;
  }

  // One eye's picture into the eye target; false when the target cannot be made.
  // The eye target at w x h, bound; false when it cannot be made.
  bool bindEyeTarget(int w, int h) {
    if (eye.width() != w || eye.height() != h) {
      std::string error;
      eye.release();
      if (!eye.create(w, h, error, eyeSamples)) {
        warnOnce(error);
        return false;
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, eye.framebuffer());
    return true;
  }

  // Whether a view of these tests depth: meshes and world-space UI do, screen-space UI does not.
  static bool depthTested(const std::vector<UiItem>& items, const FrameData& f, const Eye* e) {
    if (!e) return false;
    if (!f.opaque.empty() || !f.transparent.empty() || (e->head && !f.attached.empty()))
      return true;
    return std::any_of(items.begin(), items.end(),
                       [](const UiItem& i) { return i.space == UiSpace::World; });
  }

  // A flat view into `target`. A target without depth (a window made without: stereo views
  // never test depth there, and at 2560x1440 it is 15 MB) gets a view that tests depth drawn in
  // the eye target and copied in; menus of screen-space UI alone are drawn straight in.
  void drawFlat(Scene* scene, const FrameData& f, const Eye* e, int w, int h, GLuint target) {
    const std::vector<UiItem> items = uiItems(scene, {w, h});
    if (!depthTested(items, f, e) || framebufferHasDepth(target)) {
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      drawView(items, f, e, w, h, true);
      return;
    }
    if (!bindEyeTarget(w, h)) return;
    drawView(items, f, e, w, h, true);
    eye.resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, eye.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples == 0) {
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      return;
    }
    // A multisampled window takes no blit: the picture goes over it as a quad.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    beginUi(false);
    glDisable(GL_BLEND);
    const glm::mat4 proj = glm::ortho(0.0f, float(w), 0.0f, float(h));
    glUniformMatrix4fv(ui.at("uMvp"), 1, GL_FALSE, glm::value_ptr(proj));
    glUniform4f(ui.at("uColor"), 1, 1, 1, 1);
    glUniform1i(ui.at("uHasTex"), 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, eye.texture());
    std::vector<float> v;
    pushQuad(v, {0, 0, float(w), float(h)}, {0, 0, 1, 1}, true);
    drawUiTriangles(v);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
  }

  bool drawEye(int i, Scene* scene, const FrameData& f, const Camera* head, int eyeW, int h,
               const StereoView& sv) {
    if (!bindEyeTarget(eyeW, h)) return false;
    if (head) {
      Eye e = eyeOf(*head);
      e.head = true;
      e.fieldOfView = sv.fieldOfView;
      e.position += head->node().right() * (sv.ipd * 0.5f * (i == 0 ? -1.0f : 1.0f));
      drawView(scene, f, &e, eyeW, h, true);
    } else {
      drawView(scene, f, nullptr, eyeW, h, true);
    }
    eye.resolve();
    return true;
  }

  bool prepareVision(EyeSide side, const EyeVision& v, int eyeW, int h, const StereoView& sv) {
    std::string error;
    const int links = vision.links();
    const bool ok = vision.prepare(side, v, eye.texture(), eyeW, h, sv.fieldOfView, error);
    if (vision.links() != links) linkingNow();
    if (!error.empty()) warnOnce("the vision look cannot be drawn: " + error);
    return ok;
  }

  // Barrel distortion of the eye's picture into the bound viewport, over the part of it that
  // shows the picture (the rest stays as cleared, black).
  void drawLens(int eyeW, int h, const StereoView& sv) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    if (!use(distort)) return;
    glUniform1i(distort.at("uTex"), 0);
    glUniform2f(distort.at("uK"), sv.k1, sv.k2);
    glUniform1f(distort.at("uAspect"), static_cast<float>(eyeW) / std::max(h, 1));
    // Single-sampled eyes have hard edges: the lens pass softens them by a fraction of a texel.
    const float smooth = eyeSamples > 1 ? 0.0f : 0.35f;
    glUniform2f(distort.at("uSmooth"), smooth / static_cast<float>(eyeW),
                smooth / static_cast<float>(std::max(h, 1)));
    const glm::mat4 mvp = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f);
    glUniformMatrix4fv(distort.at("uMvp"), 1, GL_FALSE, glm::value_ptr(mvp));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, eye.texture());
    drawUiTriangles(lensAreaFor(sv, static_cast<float>(eyeW) / std::max(h, 1)));
  }

  const std::vector<float>& lensAreaFor(const StereoView& sv, float aspect) {
    if (lensAreaCache.update({sv.k1, sv.k2}, aspect)) {
      lensAreaVertices.clear();
      for (glm::vec2 p : lensAreaCache.triangles())
        lensAreaVertices.insert(lensAreaVertices.end(), {p.x, p.y, p.x, p.y});
    }
    return lensAreaVertices;
  }

  // Each eye is drawn and at once bent into its half of the target, so that one eye target
  // serves both (at 2560x1440 that is 15 MB less).
  void drawStereo(Scene* scene, const FrameData& f, const Camera* head, int w, int h, GLuint target,
                  const StereoView& sv) {
    const int eyeW = std::max(w / 2, 1);
    const std::optional<VisionFrame> seen = scene && head ? visionOf(*scene) : std::nullopt;
    vision.nextFrame();
    for (int i = 0; i < 2; ++i) {
      if (!drawEye(i, scene, f, head, eyeW, h, sv)) return;
      const auto side = static_cast<EyeSide>(i);
      const EyeVision* v = seen ? &seen->eyes[static_cast<std::size_t>(i)] : nullptr;
      // The eye's picture is finished: the disorder is seen as the lenses take it.
      const bool throughVision = v && visionReady() && prepareVision(side, *v, eyeW, h, sv);
      glBindFramebuffer(GL_FRAMEBUFFER, target);
      if (i == 0) {
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      glViewport(i * eyeW, 0, eyeW, h);
      if (throughVision)
        vision.drawThroughLenses(side, *v, eye.texture(), {sv.k1, sv.k2});
      else
        drawLens(eyeW, h, sv);
      // The next eye draws into the same target: leaving its picture bound would read what is
      // being drawn (WebGL refuses such draws as a feedback loop).
      for (int u = 3; u >= 0; --u) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        glBindTexture(GL_TEXTURE_2D, 0);
      }
    }
    glViewport(0, 0, w, h);
    drawViewerOverlay(w, h, eyeW, sv);
  }

  void overlayImage(const Texture& t, glm::vec4 rect, glm::vec4 color, const glm::mat4& proj) {
    UiItem item;
    item.texture = &t;
    item.rect = rect;
    item.color = color;
    drawUiItem(item, proj);
  }

  void drawViewerOverlay(int w, int h, int eyeW, const StereoView& sv) {
    // Painted on first use: flat scenes, where the window starts, never show them.
    if (dot.width == 0) {
      dot = makeRingTexture(64, 0);
      ring = makeRingTexture(64, kRingInner);
      gear = makeGearTexture(96);
      close = makeCloseTexture(96);
    }
    const glm::mat4 proj = glm::ortho(0.0f, float(w), 0.0f, float(h));
    beginUi(false);
    if (sv.reticle) {
      const float s = reticleSize(h, sv.reticleGrow);
      const bool open = sv.reticleGrow > 0;
      const int step = static_cast<int>(std::clamp(sv.reticleFill, 0.0f, 1.0f) * kArcSteps);
      if (open && step > 0 && step != arcStep) {
        arc = makeArcTexture(64, kRingInner, static_cast<float>(step) / kArcSteps);
        arcStep = step;
      }
      for (int i = 0; i < 2; ++i) {
        const float cx = eyeW * (i + 0.5f), cy = h * 0.5f;
        const glm::vec4 at{cx - s / 2, cy - s / 2, s, s};
        if (!open) {
          overlayImage(dot, at, {1, 1, 1, 0.95f}, proj);
          continue;
        }
        // A dark ring shows the dwell still to come on bright walls; white fills it.
        overlayImage(ring, at, {0, 0, 0, 0.55f}, proj);
        overlayImage(ring, at, {1, 1, 1, 0.35f}, proj);
        if (step > 0) overlayImage(arc, at, {1, 1, 1, 1}, proj);
      }
    }
    if (sv.viewerButtons) {
      const ViewerLayout l = viewerLayout(w, h);
      overlayImage(white, l.divider, {1, 1, 1, 0.6f}, proj);
      overlayImage(close, l.close, {1, 1, 1, 0.9f}, proj);
      overlayImage(gear, l.gear, {1, 1, 1, 0.9f}, proj);
    }
    glDepthMask(GL_TRUE);
  }

  void drawStats(int w, int h) {
    const RenderStats& last = app.state<RenderStats>();
    char text[200];
    std::snprintf(text, sizeof text, "%.1f ms   %d draw calls   %lld triangles   %.1f lights/draw",
                  last.frameMs, counts.drawCalls, static_cast<long long>(counts.triangles),
                  litDraws ? static_cast<double>(lightsShaded) / litDraws : 0.0);
    const float size = std::max(12.0f, h / 40.0f);
    const float width = font.lineWidth(text, size) + size;
    const glm::mat4 proj = glm::ortho(0.0f, float(w), 0.0f, float(h));
    glViewport(0, 0, w, h);
    beginUi(false);
    overlayImage(white, {0, h - size * 1.6f, width, size * 1.6f}, {0, 0, 0, 0.6f}, proj);
    UiItem label;
    label.text = text;
    label.fontSize = size;
    label.rect = {size * 0.5f, h - size * 1.6f, width, size * 1.6f};
    label.align = {0, 0.5f};
    label.color = {1, 1, 0.6f, 1};
    drawUiItem(label, proj);
    glDepthMask(GL_TRUE);
  }
};

Renderer::Renderer(App& app) : impl_(std::make_unique<Impl>(app)) {}

Renderer::~Renderer() = default;

const Font& Renderer::font() const {
  return impl_->font;
}

void Renderer::addUiSource(UiSource source) {
  impl_->uiSources.push_back(std::move(source));
}

void Renderer::prepareFont() {
  Impl& m = *impl_;
  if (m.ready || m.fontBaked.valid()) return;
    // Baked on another core while the context is made or the programs link; the page has no
    // worker threads and bakes it in place.
#ifdef __EMSCRIPTEN__
  constexpr std::launch kAside = std::launch::deferred;
#else
  constexpr std::launch kAside = std::launch::async;
#endif
  m.fontBaked = std::async(kAside, [&m] { return m.font.load(kDefaultFontPath, m.fontError); });
}

void Renderer::linkRemaining() {
  Impl& m = *impl_;
  if (!m.ready) return;
  m.meshVariantLinked({});
  m.linked(m.distort);
  m.visionReady();
  m.releaseCompiler();
  m.linkedThisFrame = false;
}

bool Renderer::init(std::string& error) {
  Impl& m = *impl_;
  if (m.ready) return true;
  const int version = contextGlVersion();
  if (version < (contextIsDesktopGl() ? 33 : 30)) {
    error = "OpenGL 3.3 or OpenGL ES 3.0 is needed; the context offers " +
            std::to_string(version / 10) + "." + std::to_string(version % 10);
    return false;
  }
  prepareFont();
  // Every view draws with the UI program; the others link on first use (the menu needs none of
  // them, and the mesh program alone took longer to link than the rest of the set-up).
  if (!link(m.ui, error)) return false;
  for (int k = 0; k < kMeshKindCount; ++k)
    m.meshes[static_cast<std::size_t>(k)] = upload(makeMesh(static_cast<MeshKind>(k)));
  glGenVertexArrays(1, &m.uiVao);
  glBindVertexArray(m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                        reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  if (!m.fontBaked.get()) {
    error = m.fontError;
    return false;
  }
  m.eyeSamples = preferredSamples();
  m.partDraws = softwareGl() ? kPartDraws : 0;
  m.releasesCompiler = softwareGl();
  m.white.resize(1, 1);
  std::fill(m.white.pixels.begin(), m.white.pixels.end(), 255);
  m.ready = true;
  return true;
}

void Renderer::release() {
  Impl& m = *impl_;
  if (!m.ready) return;
  for (GpuMesh& g : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    GLuint buffers[] = {g.vbo, g.ebo, g.instances};
    glDeleteBuffers(3, buffers);
  }
  for (auto& [t, g] : m.textures) {
    glDeleteTextures(1, &g.texture);
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
  }
  m.textures.clear();
  glDeleteTextures(1, &m.fontAtlas);
  m.fontAtlas = 0;
  glDeleteVertexArrays(1, &m.uiVao);
  glDeleteBuffers(1, &m.uiVbo);
  for (Program* p : {&m.ui, &m.distort}) {
    glDeleteProgram(p->id);
    p->id = 0;
    p->failed = false;
    p->locations.clear();
  }
  for (auto& v : m.meshVariants)
    if (v.program.id) glDeleteProgram(v.program.id);
  m.meshVariants = {};
  m.mesh = nullptr;
  m.forgetParts();
  m.visionFailed = false;
  m.visionLinked = false;
  m.eye.release();
  m.vision.release();
  m.ready = false;
}

void Renderer::render(Scene* scene, int width, int height, unsigned framebuffer,
                      const ViewOptions& view) {
  Impl& m = *impl_;
  if (!m.ready || width <= 0 || height <= 0) return;
  m.counts = {};
  m.litDraws = 0;
  m.lightsShaded = 0;
  FrameData f;
  const Camera* cam = scene ? Camera::main(*scene) : nullptr;
  if (scene) {
    f = m.gather(*scene, cam ? &cam->node() : nullptr);
    m.renderTargets(*scene, f);
  }
  if (cam) m.sortNearFirst(f, cam->node().position());
  if (view.stereo) {
    m.drawStereo(scene, f, cam, width, height, framebuffer, *view.stereo);
  } else {
    Eye eye;
    if (cam) eye = eyeOf(*cam);
    eye.head = true;
    m.drawFlat(scene, f, cam ? &eye : nullptr, width, height, framebuffer);
  }
  if (!view.overlay.empty()) {
    glViewport(0, 0, width, height);
    m.drawUi(view.overlay, UiSpace::Screen, glm::ortho(0.0f, float(width), 0.0f, float(height)));
  }
  if (view.stats) m.drawStats(width, height);
  m.forgetParts();
  RenderStats& stats = m.app.state<RenderStats>();
  stats.drawCalls = m.counts.drawCalls;
  stats.triangles = m.counts.triangles;
  stats.lightsPerDraw =
      m.litDraws ? static_cast<float>(m.lightsShaded) / static_cast<float>(m.litDraws) : 0.0f;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  m.releaseCompilerAfterLinks();
}

// Offscreen target -------------------------------------------------------------------------------

OffscreenTarget::~OffscreenTarget() {
  // GL objects die with their context; release() frees them earlier when the context is current.
}

bool OffscreenTarget::create(int width, int height, std::string& error, int samples, bool depth) {
  release();
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  }
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (depth)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples = std::min(samples, static_cast<int>(maxSamples));
  if (ok && samples > 1) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    if (depth) {
      glGenRenderbuffers(1, &msDepth_);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                       height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // Smooth edges are a nicety: draw single-sampled instead.
      glDeleteFramebuffers(1, &msFbo_);
      GLuint buffers[] = {msColor_, msDepth_};
      glDeleteRenderbuffers(2, buffers);
      msFbo_ = msColor_ = msDepth_ = 0;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    error = "offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
            " is not usable";
    release();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

// Needs the context current. All names are set to 0 afterwards, so a second call does nothing.
void OffscreenTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (color_) glDeleteTextures(1, &color_);
  for (unsigned* rb : {&depth_, &msColor_, &msDepth_})
    if (*rb) glDeleteRenderbuffers(1, rb);
  fbo_ = color_ = depth_ = msFbo_ = msColor_ = msDepth_ = 0;
  width_ = height_ = 0;
}

// Averages the samples into the plain texture. It does nothing for a single-sampled target, and
// otherwise leaves framebuffer 0 bound, so callers must bind again before drawing.
void OffscreenTarget::resolve() const {
  if (!msFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // Resolving needs equal source and target sizes. Only colour is copied, not depth.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> OffscreenTarget::read() const {
  // Must come first, since the pixels are read from the single-sampled framebuffer.
  resolve();
  return readFramebuffer(fbo_, width_, height_);
}

bool framebufferHasDepth(unsigned framebuffer) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER,
                                        framebuffer ? GL_DEPTH_ATTACHMENT : GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  return type != GL_NONE;
}

// Returns tightly packed RGBA, top row first, and leaves `framebuffer` bound for reading.
std::vector<std::uint8_t> readFramebuffer(unsigned framebuffer, int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom to top; images run top to bottom.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // Swaps rows from both ends: with height 5, rows 0 and 4 and rows 1 and 3 change places, and row
  // 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  return pixels;
}

}  // namespace engine::gl
