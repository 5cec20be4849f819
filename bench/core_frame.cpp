// Cost of one frame of a scene with N nodes, each carrying a trivial per-frame component.
#include <benchmark/benchmark.h>

#include "engine/core/App.h"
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

}  // namespace

BENCHMARK_MAIN();
