// Loading the evacuation scene (scene 2, with the building prefab) from its file: warm, as on a
// second visit (clips and pictures already read), and cold, in a fresh context that reads every
// clip and picture the scene names.
#include <benchmark/benchmark.h>

#include "app/AppSetup.h"
#include "engine/core/App.h"
#include "engine/core/SceneManager.h"

namespace {

void BM_LoadEvacuationScene(benchmark::State& state) {
  engine::App app;
  std::string error;
  if (!evacvr::setUpApp(app, evacvr::defaultPaths(), error) || !app.scenes().loadNow(2, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!app.scenes().loadNow(2, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadEvacuationScene)->Unit(benchmark::kMillisecond);

void BM_LoadEvacuationSceneCold(benchmark::State& state) {
  for (auto _ : state) {
    engine::App app;
    std::string error;
    if (!evacvr::setUpApp(app, evacvr::defaultPaths(), error) || !app.scenes().loadNow(2, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadEvacuationSceneCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
