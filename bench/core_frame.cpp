// Cost of one frame of a scene with N nodes, each carrying a trivial per-frame component; and of
// the per-frame lookup of the head by its tag in such a scene.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {

struct Tick : engine::Component {
  int n = 0;
  void update() override { ++n; }
};

// Components without per-frame hooks, to show they cost nothing per frame.
struct Idle : engine::Component {};

void buildScene(engine::App& app, int count, bool withIdle) {
  app.scenes().setLoader(
      [count, withIdle](engine::App& a, int i, std::string&) {
        auto s = std::make_unique<engine::Scene>(a, i, "bench");
        for (int k = 0; k < count; ++k) {
          auto& n = s->createNode("N" + std::to_string(k));
          n.addComponent<Tick>();
          if (withIdle)
            for (int j = 0; j < 4; ++j)
              n.addComponent<Idle>();
        }
        return s;
      },
      1);
  app.scenes().loadNow(0);
}

void BM_FrameWithTickingNodes(benchmark::State& state) {
  engine::App app;
  const int count = static_cast<int>(state.range(0));
  buildScene(app, count, state.range(1) != 0);
  app.scenes().frame(1.0f / 60);
  for (auto _ : state)
    app.scenes().frame(1.0f / 60);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTickingNodes)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// The head tracker asks for the "MainCamera" node every frame; here it is the last of N nodes,
// and a node elsewhere turns every frame (which must not cost the lookup its answer).
void BM_FindTaggedEveryFrame(benchmark::State& state) {
  engine::App app;
  const int count = static_cast<int>(state.range(0));
  buildScene(app, count, false);
  engine::Scene& scene = *app.scenes().current();
  scene.nodes().back()->tag = "MainCamera";
  engine::Node& turning = *scene.nodes().front();
  float yaw = 0;
  for (auto _ : state) {
    yaw += 1;
    turning.setLocalRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    benchmark::DoNotOptimize(scene.findTagged("MainCamera"));
  }
}
BENCHMARK(BM_FindTaggedEveryFrame)->Arg(1000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
