#include "app/ScriptRunner.h"

#include <cstdio>

#include "app/HeadTracker.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputActions.h"
#include "engine/math/Rotation.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiPointer.h"
#include "engine/vr/GazeInput.h"
#include "engine/vr/HeadlessVrRuntime.h"

namespace evacvr {

namespace {
std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}
}  // namespace

RunResult ScriptRunner::run(const ParticipantScript& script) {
  if (!watch_) watch_ = static_cast<LogWatch*>(&app_.log.addSink(std::make_unique<LogWatch>()));
  try {
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
      stepName_ = describe(script.steps[i], i + 1);
      runStep(script.steps[i], i + 1);
    }
  } catch (const Stop& s) {
    return s.result;
  }
  return {};
}

// Frames run far faster than real time, so without this an answer that takes a few milliseconds
// would arrive seconds of game time late and a run's outcome would depend on the machine. A server
// that keeps the run waiting beyond the patience stops holding frames back.
void ScriptRunner::awaitNetwork() {
  constexpr double kPatienceSeconds = 5.0;
  auto* http = app_.find<engine::HttpClient>();
  if (!http || http->inFlight() == 0) {
    networkBusySince_.reset();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!networkBusySince_) networkBusySince_ = now;
  const double waited = std::chrono::duration<double>(now - *networkBusySince_).count();
  if (waited < kPatienceSeconds && http->waitAll(kPatienceSeconds - waited))
    networkBusySince_.reset();
}

void ScriptRunner::frame() {
  if (app_.time.time + 1e-9 >= maxSeconds_)
    throw Stop{{1, stepName_ + ": the run reached maxSeconds (" + seconds(maxSeconds_) + " s)"}};
  awaitNetwork();
  app_.scenes().frame(dt_);
  if (const auto& e = app_.scenes().lastLoadError()) throw Stop{{2, stepName_ + ": " + *e}};
  if (quitRequested_ && quitRequested_()) throw Stop{{0, "the application quit"}};
}

void ScriptRunner::advanceUntil(const std::function<bool()>& done, double timeout,
                                const std::string& what) {
  const double end = app_.time.time + timeout;
  while (!done()) {
    if (app_.time.time + 1e-9 >= end)
      throw Stop{
          {1, stepName_ + ": timed out after " + seconds(timeout) + " s waiting for " + what}};
    frame();
  }
}

namespace {
// Nodes a script path names: by full path first, else (for a bare name) by name anywhere.
std::vector<engine::Node*> matches(engine::Scene& s, const std::string& path) {
  std::vector<engine::Node*> byPath, byName;
  // A node's path ends in its name: only nodes named like the last part can match the whole.
  const std::string_view last = std::string_view(path).substr(path.rfind('/') + 1);
  for (engine::Node* n : s.findAllNamed(last)) {
    if (n->name() == path) byName.push_back(n);
    if (n->hasPath(path)) byPath.push_back(n);
  }
  if (!byPath.empty() || path.find('/') != std::string::npos) return byPath;
  return byName;
}
}  // namespace

engine::Node& ScriptRunner::resolve(const std::string& path, const std::string& what) {
  engine::Scene* s = app_.scenes().current();
  if (!s) throw Stop{{1, stepName_ + ": no scene is loaded"}};
  auto found = matches(*s, path);
  if (found.size() == 1) return *found[0];
  if (found.size() > 1)
    throw Stop{{1, stepName_ + ": " + what + " \"" + path + "\" is ambiguous (" +
                       std::to_string(found.size()) + " nodes have that name)"}};
  throw Stop{{1, stepName_ + ": " + what + " \"" + path + "\" is not in scene " +
                     std::to_string(s->index())}};
}

// A direct call for each kind of step rather than std::visit's table of function pointers: the
// page's stack unwinding, which lets a step wait for an answer, follows direct calls only.
template <std::size_t... Kind>
void ScriptRunner::performKind(const Step& step, std::index_sequence<Kind...>) {
  ((step.index() == Kind ? perform(*std::get_if<Kind>(&step)) : void()), ...);
}

void ScriptRunner::runStep(const Step& step, std::size_t) {
  performKind(step, std::make_index_sequence<std::variant_size_v<Step>>());
}

void ScriptRunner::perform(const WaitStep& s) {
  const double end = app_.time.time + s.seconds;
  while (app_.time.time + 1e-9 < end)
    frame();
}

void ScriptRunner::perform(const FramesStep& s) {
  for (int i = 0; i < s.count; ++i)
    frame();
}

void ScriptRunner::perform(const UntilStep& s) {
  switch (s.kind) {
    case UntilStep::Kind::Scene:
      return advanceUntil([&] { return app_.scenes().currentIndex() == s.scene; }, s.timeout,
                          "scene " + std::to_string(s.scene));
    case UntilStep::Kind::Log: {
      watch_->expect(s.text);
      advanceUntil([&] { return watch_->seen(); }, s.timeout, "the log message \"" + s.text + "\"");
      return watch_->stop();
    }
    case UntilStep::Kind::Active:
      return advanceUntil(
          [&] {
            engine::Scene* sc = app_.scenes().current();
            if (!sc) return false;
            auto found = matches(*sc, s.text);
            return found.size() == 1 && found[0]->activeInHierarchy();
          },
          s.timeout, s.text + " to be active");
  }
}

void ScriptRunner::perform(const LookStep& s) {
  engine::Node* head = mainCamera(*app_.scenes().current());
  glm::quat world{1, 0, 0, 0};
  switch (s.kind) {
    case LookStep::Kind::Angles:
      world = engine::math::fromYawPitch(s.yaw, s.pitch);
      break;
    case LookStep::Kind::Sky:
      world = engine::math::lookRotation({0, 1, 0}, {0, 0, -1});
      break;
    case LookStep::Kind::Node: {
      engine::Node& target = resolve(s.path, "look target");
      if (!head) throw Stop{{1, stepName_ + ": the scene has no active node tagged MainCamera"}};
      world = engine::math::lookRotation(target.position() - head->position());
      break;
    }
  }
  // The step's angles are the world's; the tracker holds them within the rig, which may turn on.
  const engine::Node* rig = head ? head->parent() : nullptr;
  app_.get<HeadTracker>().orientation = rig ? glm::inverse(rig->rotation()) * world : world;
  // Turn the head now as well, so a following step sees the new view without a frame between.
  if (head) head->setRotation(world);
}

void ScriptRunner::perform(const CallStep& s) {
  engine::Node& n = resolve(s.node, "call node");
  const engine::TypeInfo* type = app_.registry.find(s.component);
  if (!type) throw Stop{{1, stepName_ + ": no component type " + s.component}};
  const engine::OperationInfo* op = type->operation(s.operation);
  if (!op) throw Stop{{1, stepName_ + ": " + s.component + " has no operation " + s.operation}};
  if (!op->params.empty())
    throw Stop{{1, stepName_ + ": " + s.operation + " takes arguments; a script calls only " +
                       "operations without them"}};
  for (const auto& c : n.components()) {
    if (type->isInstance(*c)) {
      op->invoke(*c);
      return;
    }
  }
  throw Stop{{1, stepName_ + ": node " + n.path() + " has no " + s.component}};
}

void ScriptRunner::perform(const ActivateStep& s) {
  resolve(s.path, s.active ? "activate" : "deactivate").setActive(s.active);
}

void ScriptRunner::perform(const ClickStep&) {
  // Counted in the next frame, as a touch between frames would be.
  app_.get<engine::GazeInput>().reportTouch();
  frame();
}
void ScriptRunner::pointAt(engine::Node& target, bool touch) {
  auto& pointer = app_.get<engine::UiPointer>();
  if (auto p = engine::screenPointOf(target)) {
    pointer.present = true;
    pointer.moveTo(*p);
    if (touch) pointer.press();
  } else {
    // Not on a screen-space canvas: a collider or world-space control, reached by the gaze.
    perform(LookStep{LookStep::Kind::Node, target.path(), 0, 0});
    if (touch) app_.get<engine::GazeInput>().reportTouch();
  }
  frame();
}

void ScriptRunner::perform(const TapStep& s) {
  pointAt(resolve(s.path, "tap target"), true);
}

void ScriptRunner::perform(const HoverStep& s) {
  pointAt(resolve(s.path, "hover target"), false);
}

void ScriptRunner::perform(const TypeStep& s) {
  engine::Node& n = resolve(s.path, "input field");
  auto* field = n.getComponent<engine::InputField>();
  if (!field) throw Stop{{1, stepName_ + ": " + n.path() + " has no InputField"}};
  app_.get<engine::UiPointer>().focus(field);
  field->setText(engine::sanitizeTyped(s.text));
  frame();
}
void ScriptRunner::perform(const ViewerStep& s) {
  auto* vr = dynamic_cast<engine::HeadlessVrRuntime*>(engine::vrRuntime(app_));
  if (!vr) throw Stop{{1, stepName_ + ": the viewer steps need the headless VR runtime"}};
  switch (s.button) {
    case ViewerStep::Button::Gear:
      vr->pressGear();
      break;
    case ViewerStep::Button::Close:
      vr->pressClose();
      break;
    case ViewerStep::Button::NewParams:
      vr->provideNewParameters();
      break;
  }
  frame();
}

void ScriptRunner::perform(const PressStep& s) {
  // Only actions something has asked for exist; any other name is a typo that would do nothing.
  engine::InputAction* action = app_.get<engine::InputActions>().find(s.action);
  if (!action) throw Stop{{1, stepName_ + ": no input action \"" + s.action + "\" in this run"}};
  // As the controller reports it: a value above 0 moves the control, 0 lets it go.
  if (s.value > 0)
    action->perform(s.value);
  else
    action->cancel(0);
  frame();
}

}  // namespace evacvr
