#pragma once
// Loads scenes by index and runs the frame. A load requested during a frame takes effect at the end
// of that frame: the steps after the request still run, then the old scene is unloaded (onDisable,
// its sequences destroyed) and the new one goes live.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Signal.h"

namespace engine {

class App;

class SceneManager {
 public:
  // Builds the scene at an index, or returns nullptr and fills `error` (one message).
  using Loader = std::function<std::unique_ptr<Scene>(App&, int index, std::string& error)>;

  explicit SceneManager(App& app) : app_(app) {}
  ~SceneManager();

  void setLoader(Loader loader, int sceneCount);
  int sceneCount() const { return sceneCount_; }

  // Replaces the current scene now (start-up, tests). False and an error message on failure; the
  // current scene then stays.
  bool loadNow(int index, std::string* error = nullptr);
  // "Load scene index N": takes effect at the end of the current frame.
  void requestLoad(int index);
  std::optional<int> requestedLoad() const { return requested_; }

  Scene* current() const { return current_.get(); }
  int currentIndex() const { return current_ ? current_->index() : -1; }
  // The message of the last load that failed (cleared by a successful load).
  const std::optional<std::string>& lastLoadError() const { return lastError_; }

  // One frame of dt seconds, in the fixed frame order (written on its definition).
  void frame(float dt);
  void unload();

  // After a load replaced the scene (the old scene's nodes are gone).
  Signal<Scene&> loaded;

 private:
  App& app_;
  Loader loader_;
  int sceneCount_ = 0;
  std::unique_ptr<Scene> current_;
  std::optional<int> requested_;
  std::optional<std::string> lastError_;
};

}  // namespace engine
