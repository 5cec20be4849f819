#pragma once
// Test fixture: a fresh application context with the headless faces, a fixed frame time, a
// capturing log, and a live scene to build nodes in (or a fixture scene file to load).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"

namespace evacvr::test {

class World {
 public:
  explicit World(float dt = 1.0f / 60.0f);
  ~World();

  engine::App app;
  float dt;

  // The live scene built in code (index 0 of a one-scene table) unless a fixture was loaded.
  engine::Scene& scene() { return *app.scenes().current(); }
  engine::Node& node(const std::string& name, engine::Node* parent = nullptr) {
    return scene().createNode(name, parent);
  }

  // Installs a table of scenes built by functions (index = position); loads index `first`.
  void useSceneBuilders(std::vector<std::function<void(engine::Scene&)>> builders, int first = 0);

  void frames(int n);
  void runFor(double seconds);
  // Frames until pred() holds; false if `timeout` game seconds pass first.
  bool runUntil(const std::function<bool()>& pred, double timeout = 60);

  const std::vector<engine::LogEntry>& logEntries() const;
  std::vector<std::string> logTexts() const;
  void clearLog();
  // Whether `text` was logged (exactly).
  bool logged(const std::string& text) const;

 private:
  engine::CaptureSink* capture_ = nullptr;
};

}  // namespace evacvr::test
