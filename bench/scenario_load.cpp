// Loading scenes from their files. The evacuation scene (scene 2, with the building prefab) warm,
// as on a second visit (files parsed, clips and pictures already read), and cold, in a fresh
// context that parses its files and reads every clip and picture the scene names. Every scene in a
// fresh process. And the parse of the menu's file alone, the largest of them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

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

// Wall time: the other scene files parse on other threads meanwhile, and the context's end waits
// for those under way.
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
BENCHMARK(BM_LoadEvacuationSceneCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every scene of the table loaded by a fresh process (`evacvr --check-scenes`, the program built
// beside this one): the scene files parse on other threads while the first scenes load, and a
// fresh process pays for every page its parses touch, which repeated set-ups in one process do not.
void BM_CheckScenesFreshProcess(benchmark::State& state) {
  const std::string program =
      (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "evacvr")
          .string();
  for (auto _ : state) {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--check-scenes"),
                    nullptr};
    pid_t pid = 0;
    int status = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError((program + " --check-scenes failed").c_str());
      return;
    }
  }
}
BENCHMARK(BM_CheckScenesFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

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
