/*
 * Ties the log to game time and tears the context down, scenes before services.
 */
#include "engine/core/App.h"

#include "engine/core/SceneManager.h"

namespace engine {

App::App() : scenes_(std::make_unique<SceneManager>(*this)) {
  log.setClock({[this] { return time.time; }, [this] { return time.frame; },
                [this] { return scenes_ ? scenes_->currentIndex() : -1; }});
}

App::~App() {
  scenes_->unload();
  scenes_.reset();
  while (!services_.empty())
    services_.pop_back();  // newest first
}

}  // namespace engine
