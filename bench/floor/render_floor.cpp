// The least a stereo frame can cost on this machine's GL: T triangles per eye in one draw call
// per eye, each eye's half covered exactly once, no lighting, no multisampling, into an offscreen
// target of the given size. Prints median_ms=… over N frames (glFinish included).
//   render_floor --size WxH --triangles T [--frames N]
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"

namespace {

// Positions are already in clip space and no uniform is read, so both eyes draw the same vertices
// and only the viewport tells them apart.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
out vec3 vColor;
void main() {
  vColor = vec3(aPos * 0.5 + 0.5, 0.5);
  gl_Position = vec4(aPos, 0.5, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

struct Args {
  int width = 1280, height = 720;
  long triangles = 20000;
  int frames = 60;
};

// Reads flag and value pairs. A flag left without its value makes argc even, which the last line
// rejects; a malformed size falls through to the final else, and a count that is not a number
// becomes 0 and fails the range test.
bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--size" && std::sscanf(v.c_str(), "%dx%d", &a.width, &a.height) == 2) continue;
    if (k == "--triangles")
      a.triangles = std::atol(v.c_str());
    else if (k == "--frames")
      a.frames = std::atoi(v.c_str());
    else
      return false;
  }
  return argc % 2 == 1 && a.width >= 16 && a.height >= 16 && a.triangles >= 2 && a.frames >= 1;
}

// Compile errors are not reported here: a shader that failed to compile makes the link fail, which
// main checks.
GLuint shader(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  return s;
}

// A grid of cells x rows quads, two triangles each, over clip space [-1, 1]^2.
std::vector<float> grid(long triangles) {
  // An odd triangle count rounds down to whole quads.
  const long quads = std::max(1L, triangles / 2);
  const long cols = std::max(1L, static_cast<long>(std::sqrt(static_cast<double>(quads))));
  // Rounds up so that a last, partly filled row still counts: 5 quads in 2 columns take 3 rows,
  // while the default 20000 triangles give 100 by 100.
  const long rows = (quads + cols - 1) / cols;
  std::vector<float> v;
  v.reserve(static_cast<std::size_t>(quads) * 12);
  for (long q = 0; q < quads; ++q) {
    const long c = q % cols, r = q / cols;
    // Neighbours get their shared edge from the same formula, c + 1 here being c in the next cell,
    // so they meet without gap or overlap.
    const float x0 = -1 + 2.0f * c / cols, x1 = -1 + 2.0f * (c + 1) / cols;
    const float y0 = -1 + 2.0f * r / rows, y1 = -1 + 2.0f * (r + 1) / rows;
    v.insert(v.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!parse(argc, argv, a)) {
    std::fprintf(stderr, "usage: render_floor --size WxH --triangles T [--frames N]\n");
    return 2;
  }
  engine::gl::GlContext context;
  std::string error;
  engine::gl::OffscreenTarget target;
  // The context comes first, since the target's GL objects need a current one.
  if (!context.create(error) || !target.create(a.width, a.height, error, 1)) {
    std::fprintf(stderr, "render_floor: %s\n", error.c_str());
    return 2;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, shader(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, shader(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "render_floor: shaders did not link\n");
    return 2;
  }
  const std::vector<float> vertices = grid(a.triangles);
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Records the buffer bound just above as the source; stride 0 means tightly packed x, y pairs.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glUseProgram(program);
  glEnable(GL_DEPTH_TEST);
  const int eyeW = a.width / 2;
  std::vector<double> times;
  for (int f = 0; f < a.frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glViewport(0, 0, a.width, a.height);
    // Clearing ignores the viewport, so once serves both eyes. Depth must be cleared every frame:
    // all triangles lie at one depth, and the default less-than test would reject them against the
    // previous frame's values.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int eye = 0; eye < 2; ++eye) {
      glViewport(eye * eyeW, 0, eyeW, a.height);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 2));
    }
    // Waits for the GPU; without it the clock would time little more than handing over the
    // commands.
    glFinish();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  // With 60 frames this is the 31st smallest time, so a few slow frames, such as the first, hardly
  // move it.
  std::printf("median_ms=%.2f\n", times[times.size() / 2]);
  target.release();
  return 0;
}
