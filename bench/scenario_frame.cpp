// Logic cost of one frame of the evacuation scene with every component live: the plan shown, the
// arrow, both fires and the glaucoma overlay switched on, the clocks running, and the participant
// gliding back and forth between two corridor spots (in and out of the plan's trigger volumes)
// while the head looks where it goes; and the cost of one gaze ray cast in that scene. No
// drawing: the render hook is not installed.
#include <benchmark/benchmark.h>

#include <climits>
#include <stdexcept>

#include "Scripts/GameManager.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/Record.h"
#include "app/AppSetup.h"
#include "app/EvacuationGlide.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Raycast.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

engine::Node& named(engine::Scene& scene, const char* name) {
  auto found = scene.findAllNamed(name);
  if (found.size() != 1) throw std::runtime_error(std::string("no single node ") + name);
  return *found.front();
}

// The evacuation scene, live after one frame; nullptr (and the benchmark skipped) if it failed.
engine::Scene* loadEvacuation(engine::App& app, benchmark::State& state) {
  std::string error;
  if (!evacvr::setUpApp(app, evacvr::defaultPaths(), error) || !app.scenes().loadNow(2, &error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  evacvr::record(app).Language = "English";
  evacvr::record(app).Scenario_Selected = "Diabetic Retinopathy";
  app.scenes().frame(kDt);
  return app.scenes().current();
}

void BM_EvacuationFrameGliding(benchmark::State& state) {
  engine::App app;
  std::string error;
  evacvr::EvacuationGlide glide;
  if (!evacvr::setUpApp(app, evacvr::defaultPaths(), error) || !glide.start(app, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state)
    glide.frame();
  state.counters["glides"] = static_cast<double>(state.iterations()) * kDt / 1.5;
}
BENCHMARK(BM_EvacuationFrameGliding)->Unit(benchmark::kMicrosecond);

// One gaze ray cast over the building's colliders from the head as it turns (the pointer and
// the teleport ray each cast one per frame); with range(0) set, the rig also steps forward
// before each cast, so the body's collider moves as it does while gliding.
void BM_EvacuationGazeCast(benchmark::State& state) {
  engine::App app;
  engine::Scene* loaded = loadEvacuation(app, state);
  if (!loaded) return;
  engine::Scene& scene = *loaded;
  engine::Node& head = named(scene, "Head");
  engine::Node& rig = named(scene, "Rig");
  const glm::vec3 start = rig.position();
  const bool moving = state.range(0) != 0;
  int hits = 0;
  float yaw = 0;
  for (auto _ : state) {
    yaw = yaw >= 360 ? 0 : yaw + 7;
    head.setRotation(engine::math::fromYawPitch(yaw, -10));
    if (moving) rig.setPosition(start + glm::vec3(0, 0, yaw / 360));
    hits += engine::raycast(scene, head.position(), head.forward(), 10).has_value();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_EvacuationGazeCast)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
