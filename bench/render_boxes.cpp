// One stereo frame of 2,000 boxes under 31 point lights, drawn offscreen: milliseconds per frame
// (glFinish included) and the draw calls the frame took. Boxes share one material, so the
// batching should keep the calls to a handful.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <chrono>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/gl/GlContext.h"
#include "engine/gl/Renderer.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace {

// Installs a one-scene loader and loads it at once. The loader captures the material by reference
// and each box keeps its address, so the material must stay alive while the scene is drawn.
void buildBoxes(engine::App& app, engine::Material& material) {
  app.scenes().setLoader(
      [&material](engine::App& a, int i, std::string&) {
        auto s = std::make_unique<engine::Scene>(a, i, "boxes");
        auto& head = s->createNode("Head");
        head.tag = "MainCamera";
        head.setPosition({0, 1.6f, -12});
        head.setRotation(engine::math::fromEuler({10, 0, 0}));
        head.addComponent<engine::Camera>();
        for (int k = 0; k < 2000; ++k) {
          auto& box = s->createNode("Box");
          // Fifty boxes along x, four tiers in y and ten rows in z make 2000. Box 1234 gets column
          // 34, tier 0 and row 6, so it sits at (7.2, 0, 12).
          box.setPosition({(k % 50) * 0.8f - 20, (k / 50 % 4) * 0.8f, (k / 200) * 2.0f});
          box.setLocalScale(glm::vec3(0.5f));
          box.addComponent<engine::MeshRenderer>().material = &material;
        }
        for (int k = 0; k < 31; ++k) {
          auto& lamp = s->createNode("Lamp");
          // Eight lamps to a row; the fourth row has seven. Lamp 30 is at (12, 3, 15).
          lamp.setPosition({(k % 8) * 5.0f - 18, 3, (k / 8) * 5.0f});
          auto& l = lamp.addComponent<engine::Light>();
          l.color = {1, 0.9f, 0.7f, 1};
          l.range = 8;
        }
        return s;
      },
      1);
  app.scenes().loadNow(0);
}

void BM_StereoFrame2000Boxes31Lights(benchmark::State& state) {
  // Declared first and so destroyed last: the GL objects made below need this context until they
  // are released.
  engine::gl::GlContext context;
  std::string error;
  if (!context.create(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::App app;
  engine::installRender(app);
  engine::Material material;
  buildBoxes(app, material);
  engine::gl::Renderer renderer(app);
  engine::gl::OffscreenTarget target;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (!renderer.init(error) || !target.create(w, h, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::gl::ViewOptions view;
  view.stereo = engine::gl::StereoView{};
  // The first frames compile the driver's shader variants; they are not what a frame costs.
  for (int i = 0; i < 3; ++i)
    renderer.render(app.scenes().current(), w, h, target.framebuffer(), view);
  // Waits out the warm-up drawing so that it does not run into the first timed frame.
  glFinish();
  for (auto _ : state) {
    renderer.render(app.scenes().current(), w, h, target.framebuffer(), view);
    // Without the wait an iteration could time little more than handing commands to the driver.
    glFinish();
  }
  const auto& stats = app.state<engine::RenderStats>();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  target.release();
  renderer.release();
}
// The arguments are width and height in pixels. Real time is measured because waiting for the GPU
// may use little CPU time.
BENCHMARK(BM_StereoFrame2000Boxes31Lights)
    ->Args({1280, 720})
    ->Args({640, 360})
    ->Args({320, 180})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
