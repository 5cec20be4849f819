/*
 * Turns action texts into parsed entries and runs them against a scene. Parsing looks only at the
 * words; resolve then finds the node and, for a call, the operation and component. Both validate
 * and run go through resolve, so they report a bad target in the same words. ActionList caches the
 * parsed entries of a control and compares the texts before each run, so callers pass their
 * current list every time.
 */
#include "engine/ui/SceneAction.h"

#include <cctype>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

bool isSpace(char c) {
  // std::isspace is undefined for negative values other than EOF, and a plain char can be negative
  // for bytes of non-ASCII text, hence the cast.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b]))
    ++b;
  while (e > b && isSpace(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// Splits the last word off `s` (already trimmed); false when there is only one word.
bool splitLastWord(std::string& s, std::string& word) {
  std::size_t i = s.size();
  while (i > 0 && !isSpace(s[i - 1]))
    --i;
  // A single word stops here with both strings unchanged.
  if (i == 0) return false;
  word = s.substr(i);
  s = trim(s.substr(0, i));
  return !s.empty();
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// What an action acts on, filled in by resolve. The pointers are borrowed from the scene and
// registry and live only for one validation or run.
struct Target {
  Node* node = nullptr;
  Component* component = nullptr;
  const OperationInfo* operation = nullptr;
};

std::optional<std::string> resolve(const SceneAction& a, Scene& scene, Target& out) {
  out.node = scene.find(a.nodePath);
  if (!out.node || out.node->destroyPending()) return "no node " + quoted(a.nodePath);
  // Activate and Deactivate need only the node, so component and operation stay null for them and
  // must not be used.
  if (a.kind != SceneAction::Kind::Call) return std::nullopt;
  const TypeInfo* type = scene.app().registry.find(a.componentType);
  if (!type) return "unknown component type " + quoted(a.componentType);
  out.operation = type->operation(a.operation);
  if (!out.operation) return quoted(a.componentType) + " has no operation " + quoted(a.operation);
  // The first component that isInstance accepts is taken; others of that type on the same node are
  // not called.
  for (const auto& c : out.node->components()) {
    if (type->isInstance(*c)) {
      out.component = c.get();
      return std::nullopt;
    }
  }
  return "node " + quoted(a.nodePath) + " has no " + quoted(a.componentType);
}

std::string ownerName(const Component& owner) {
  std::string type = owner.typeName();
  if (type.empty()) type = "Control";
  return type + " " + quoted(owner.node().path());
}

}  // namespace

std::optional<SceneAction> SceneAction::parse(const std::string& entry, std::string& error) {
  std::string rest = trim(entry);
  std::size_t sp = 0;
  while (sp < rest.size() && !isSpace(rest[sp]))
    ++sp;
  const std::string verb = rest.substr(0, sp);
  rest = trim(rest.substr(sp));

  SceneAction a;
  a.entry = entry;
  if (verb == "activate" || verb == "deactivate") {
    a.kind = verb == "activate" ? Kind::Activate : Kind::Deactivate;
    if (rest.empty()) {
      error = quoted(verb) + " needs a node path";
      return std::nullopt;
    }
    a.nodePath = rest;
    return a;
  }
  if (verb == "call") {
    a.kind = Kind::Call;
    // Words come off from the end, operation first: "Big Room Door Open" yields Open, then Door,
    // and leaves "Big Room" as the path.
    if (!splitLastWord(rest, a.operation) || !splitLastWord(rest, a.componentType)) {
      error = "\"call\" needs a node path, a component type and an operation";
      return std::nullopt;
    }
    a.nodePath = rest;
    return a;
  }
  error = verb.empty()
              ? std::string("empty action")
              : "unknown action " + quoted(verb) + " (expected call, activate or deactivate)";
  return std::nullopt;
}

std::optional<std::string> SceneAction::validate(Scene& scene, const std::string& entry) {
  std::string error;
  auto a = parse(entry, error);
  if (!a) return error;
  Target t;
  return resolve(*a, scene, t);
}

bool SceneAction::run(Scene& scene, std::string& error) const {
  Target t;
  // Everything is resolved before the switch, so a failure changes nothing and the Call case can
  // use its pointers unchecked.
  if (auto e = resolve(*this, scene, t)) {
    error = *e;
    return false;
  }
  switch (kind) {
    case Kind::Activate:
      t.node->setActive(true);
      break;
    case Kind::Deactivate:
      t.node->setActive(false);
      break;
    case Kind::Call:
      t.operation->invoke(*t.component);
      break;
  }
  return true;
}

void ActionList::sync(const Component& owner, const std::vector<std::string>& entries) {
  // Unchanged texts return here, so a bad entry is logged once per change of the list and not on
  // each run.
  if (parsed_ && entries == parsedFrom_) return;
  parsed_ = true;
  parsedFrom_ = entries;
  actions_.clear();
  Log& log = owner.app().log;
  for (const std::string& entry : entries) {
    std::string error;
    auto a = SceneAction::parse(entry, error);
    if (a) {
      // A target missing now may still appear; it is checked again when the action runs.
      Target t;
      if (auto e = resolve(*a, owner.scene(), t)) error = *e;
      // An action whose target did not resolve is still kept; only a text that fails to parse is
      // dropped.
      actions_.push_back(std::move(*a));
    }
    if (!error.empty())
      log.error(ownerName(owner) + ": bad action " + quoted(entry) + ": " + error);
  }
}

void ActionList::run(const Component& owner, const std::vector<std::string>& entries) {
  sync(owner, entries);
  // A copy: an action may change the list it came from.
  const std::vector<SceneAction> actions = actions_;
  for (const SceneAction& a : actions) {
    std::string error;
    // A failed action is logged and the loop goes on to the next one.
    if (!a.run(owner.scene(), error))
      owner.app().log.error(ownerName(owner) + ": action " + quoted(a.entry) +
                            " not run: " + error);
  }
}

}  // namespace engine
