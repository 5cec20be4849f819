/*
 * Builds an engine app with a capturing log and an empty scene, then drives it frame by frame with
 * the fixed step dt. Game time moves only through these frame calls, so the waits depend on game
 * time and not on the wall clock.
 */
#include "tests/support/World.h"

#include <algorithm>

#include "engine/Engine.h"

namespace evacvr::test {

World::World(float frameTime) : dt(frameTime) {
  capture_ =
      static_cast<engine::CaptureSink*>(&app.log.addSink(std::make_unique<engine::CaptureSink>()));
  // A fixed seed makes random draws repeat from run to run.
  app.random.seed(1);
  engine::installEngine(app);
  engine::registerEngineTypes(app.registry);
  useSceneBuilders({[](engine::Scene&) {}});
}

World::~World() = default;

void World::useSceneBuilders(std::vector<std::function<void(engine::Scene&)>> builders, int first) {
  // Counted first, because the lambda below moves the vector away.
  const int count = static_cast<int>(builders.size());
  app.scenes().setLoader(
      [builders = std::move(builders)](engine::App& a, int index, std::string&) {
        auto s = std::make_unique<engine::Scene>(a, index, "scene" + std::to_string(index));
        builders[static_cast<std::size_t>(index)](*s);
        return s;
      },
      count);
  app.scenes().loadNow(first);
}

void World::frames(int n) {
  for (int i = 0; i < n; ++i)
    app.scenes().frame(dt);
}

void World::runFor(double seconds) {
  const double end = app.time.time + seconds;
  // The small slack keeps rounding in the summed time from adding an extra frame. Whole frames are
  // run: with dt 0.25, 0.9 seconds takes 4.
  while (app.time.time + 1e-9 < end)
    app.scenes().frame(dt);
}

bool World::runUntil(const std::function<bool()>& pred, double timeout) {
  const double end = app.time.time + timeout;
  // pred is tested before the first frame and again before the timeout check, so success on the
  // last frame still counts.
  while (!pred()) {
    if (app.time.time >= end) return false;
    app.scenes().frame(dt);
  }
  return true;
}

const std::vector<engine::LogEntry>& World::logEntries() const {
  return capture_->entries();
}

std::vector<std::string> World::logTexts() const {
  return capture_->texts();
}

void World::clearLog() {
  capture_->clear();
}

bool World::logged(const std::string& text) const {
  const auto& e = capture_->entries();
  return std::any_of(e.begin(), e.end(), [&](const engine::LogEntry& x) { return x.text == text; });
}

}  // namespace evacvr::test
