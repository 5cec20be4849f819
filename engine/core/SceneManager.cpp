#include "engine/core/SceneManager.h"

#include "engine/core/App.h"

namespace engine {

SceneManager::~SceneManager() {
  unload();
}

void SceneManager::setLoader(Loader loader, int sceneCount) {
  loader_ = std::move(loader);
  sceneCount_ = sceneCount;
}

void SceneManager::unload() {
  if (!current_) return;
  current_->unload();
  current_.reset();
}

bool SceneManager::loadNow(int index, std::string* error) {
  std::string message;
  std::unique_ptr<Scene> next;
  if (!loader_) {
    message = "no scene loader installed";
  } else if (index < 0 || index >= sceneCount_) {
    message = "scene index " + std::to_string(index) + " is not in the scene table";
  } else {
    next = loader_(app_, index, message);
  }
  if (!next) {
    if (message.empty()) message = "scene " + std::to_string(index) + " did not load";
    lastError_ = message;
    app_.log.error("Scene " + std::to_string(index) + " not loaded: " + message);
    if (error) *error = message;
    return false;
  }
  unload();
  current_ = std::move(next);
  lastError_.reset();
  current_->goLive();
  loaded.emit(*current_);
  return true;
}

void SceneManager::requestLoad(int index) {
  requested_ = index;
}

// The frame, in this order:
//  1. time: deltaTime = dt, time += dt (game time; scene loads never reset it);
//  2. pending start() calls;
//  3. physics steps at the fixed step, as many as game time allows: fixedUpdate(), then
//     FrameSlot::Contacts;
//  4. platform input: FrameSlot::HeadPose, Http, UiPointer, VrInput, Drivers;
//  5. FrameSlot::AudioClocks;
//  6. update(), in scene order;
//  7. timed sequences whose wait is over resume, in start order;
//  8. lateUpdate();
//  9. FrameSlot::Output;
// 10. deferred destroys, then a requested load replaces the scene.
void SceneManager::frame(float dt) {
  Time& t = app_.time;
  t.deltaTime = dt;
  t.time += dt;
  t.frame += 1;
  Scene* s = current_.get();
  if (s) {
    s->runStarts();
    while (t.fixedTime + Time::kFixedStep <= t.time + 1e-9) {
      t.fixedTime += Time::kFixedStep;
      s->runFixedUpdate();
      app_.hooks.run(FrameSlot::Contacts, *s);
    }
    for (FrameSlot slot : {FrameSlot::HeadPose, FrameSlot::Http, FrameSlot::UiPointer,
                           FrameSlot::VrInput, FrameSlot::Drivers})
      app_.hooks.run(slot, *s);
    app_.hooks.run(FrameSlot::AudioClocks, *s);
    s->runUpdate();
    s->sequences().resumeReady();
    s->runLateUpdate();
    app_.hooks.run(FrameSlot::Output, *s);
    s->flushDestroys();
  } else {
    while (t.fixedTime + Time::kFixedStep <= t.time + 1e-9)
      t.fixedTime += Time::kFixedStep;
  }
  if (requested_) {
    int index = *requested_;
    requested_.reset();
    loadNow(index);
  }
}

}  // namespace engine
