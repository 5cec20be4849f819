// Logic cost of one frame of the evacuation scene with every component live: the plan shown, the
// arrow, both fires and the glaucoma overlay switched on, the clocks running, and the participant
// gliding back and forth between two corridor spots (in and out of the plan's trigger volumes)
// while the head looks where it goes. No drawing: the render hook is not installed.
#include <benchmark/benchmark.h>

#include <climits>
#include <stdexcept>

#include "Scripts/GameManager.h"
#include "Scripts/GazeTeleport.h"
#include "Scripts/Record.h"
#include "app/AppSetup.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Rotation.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

engine::Node& named(engine::Scene& scene, const char* name) {
  auto found = scene.findAllNamed(name);
  if (found.size() != 1) throw std::runtime_error(std::string("no single node ") + name);
  return *found.front();
}

void BM_EvacuationFrameGliding(benchmark::State& state) {
  engine::App app;
  std::string error;
  if (!evacvr::setUpApp(app, evacvr::defaultPaths(), error) || !app.scenes().loadNow(2, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  evacvr::record(app).Language = "English";
  evacvr::record(app).Scenario_Selected = "Diabetic Retinopathy";
  app.scenes().frame(kDt);
  engine::Scene& scene = *app.scenes().current();
  auto& gm = *named(scene, "GameManager").getComponent<evacvr::GameManager>();
  // Everything on, and no time-out to end the scene under the benchmark.
  gm.teleport_time = INT_MAX;
  for (const char* n : {"trigger111_room", "trigger112_room", "evac_plan_1", "arrow4", "fire2",
                        "fire3", "Glaucoma"})
    named(scene, n).setActive(true);

  engine::Node& head = named(scene, "Head");
  engine::Node& rig = named(scene, "Rig");
  evacvr::GazeTeleport* spots[] = {named(scene, "Arrow45").getComponent<evacvr::GazeTeleport>(),
                                   named(scene, "Arrow46").getComponent<evacvr::GazeTeleport>()};
  int target = 0;
  rig.setPosition(spots[1]->node().position());
  for (auto _ : state) {
    evacvr::GazeTeleport& spot = *spots[target];
    if (!spot.isMoving) {
      if (glm::distance(rig.position(), spot.node().position()) < 1e-3f) {
        target = 1 - target;
      } else {
        head.setRotation(engine::math::lookRotation(spot.node().position() - head.position()));
        spot.OnGazeClick();
      }
    }
    app.scenes().frame(kDt);
  }
  state.counters["glides"] = static_cast<double>(state.iterations()) * kDt / 1.5;
}
BENCHMARK(BM_EvacuationFrameGliding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
