// Loading scenes from their files. The evacuation scene (scene 2, with the building prefab) warm,
// as on a second visit (files parsed, clips and pictures already read), and cold, in a fresh
// context that parses its files and reads every clip and picture the scene names. The start of a
// visit cold: set-up (which parses the scene files ahead) and the menu, scene 0. And the parse of
// the menu's file alone, the largest of them.
#include <benchmark/benchmark.h>

#include "app/AppSetup.h"
#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/io/JsonDocuments.h"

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

// Fresh contexts, as separate runs of the program would have; the context's end, which frees the
// parsed files, is part of each. Wall time: the files parse on other threads.
bool setUpAndLoad(int scene, std::string& error) {
  engine::App app;
  return evacvr::setUpApp(app, evacvr::defaultPaths(), error) &&
         app.scenes().loadNow(scene, &error);
}

void BM_LoadEvacuationSceneCold(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    if (!setUpAndLoad(2, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_LoadEvacuationSceneCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetUpAndLoadMenuCold(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    if (!setUpAndLoad(0, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
BENCHMARK(BM_SetUpAndLoadMenuCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseMenuFile(benchmark::State& state) {
  const std::string path = evacvr::defaultPaths().scenesDir + "/menu.json";
  for (auto _ : state) {
    std::string error;
    auto doc = engine::JsonDocuments::parseFile(path, error);
    if (!doc) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_ParseMenuFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
