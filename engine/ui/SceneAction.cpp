/*
 * Turns the text entries of a control into actions and runs them against a scene. An entry is
 * first parsed for syntax alone; a second step then resolves its node, and for a call also its
 * type, operation, arguments and component, into a short-lived Target. Validation, the early check
 * in sync and the real run all share that resolve step, so they report the same errors. ActionList
 * caches the parsed form but not the resolved pointers, because nodes can come and go between
 * runs. Failures travel as optional strings, where nullopt means success.
 */
#include "engine/ui/SceneAction.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// The cast matters: std::isspace is undefined for negative values, which the bytes of non-ASCII
// text become where char is signed.
bool isSpace(char c) {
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

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

const char* const kCallNeeds = "\"call\" needs a node path, a component type and an operation";

// Reads the text in double quotes that starts at entry[i]; i ends past the closing quote.
std::optional<std::string> readQuoted(const std::string& entry, std::size_t& i, std::string& out) {
  // The first increment steps over the opening quote, so the loop sees only content.
  for (++i; i < entry.size(); ++i) {
    const char c = entry[i];
    if (c == '"') {
      ++i;
      // Rejects text glued to a closing quote, such as "a"b, which would otherwise split into two
      // words.
      if (i < entry.size() && !isSpace(entry[i])) return "a space must follow a text argument";
      return std::nullopt;
    }
    if (c == '\\') {
      // The length test comes first, so a backslash at the very end is an error and never reads
      // past the entry.
      if (i + 1 == entry.size() || (entry[i + 1] != '"' && entry[i + 1] != '\\'))
        return "a text argument may escape only \\\" and \\\\";
      // Skips the backslash so that the escaped character is appended below; an escaped quote
      // therefore never reaches the closing test above.
      ++i;
    }
    out += entry[i];
  }
  return "a text argument has no closing quote";
}

// The words of `entry` from `from` on.
std::optional<std::string> splitWords(const std::string& entry, std::size_t from,
                                      std::vector<SceneAction::Word>& out) {
  std::size_t i = from;
  while (true) {
    while (i < entry.size() && isSpace(entry[i]))
      ++i;
    if (i == entry.size()) return std::nullopt;
    SceneAction::Word w;
    // begin and end index the original entry, quotes included, while text holds the unescaped
    // content. resolveCall needs these offsets to cut the path out unchanged.
    w.begin = i;
    if (entry[i] == '"') {
      w.quoted = true;
      if (auto e = readQuoted(entry, i, w.text)) return e;
    } else {
      while (i < entry.size() && !isSpace(entry[i]))
        ++i;
      w.text = entry.substr(w.begin, i - w.begin);
    }
    w.end = i;
    out.push_back(std::move(w));
  }
}

// Gives words.size() when no word is quoted, so callers can treat the result as the end of the
// plain words.
std::size_t firstQuoted(const std::vector<SceneAction::Word>& words) {
  std::size_t i = 0;
  while (i < words.size() && !words[i].quoted)
    ++i;
  return i;
}

// Where the type word of a call stands: the last word the registry knows as a type with the next
// word as one of its operations; else the last known type (its operation is then reported); else
// the word two before the first text argument or the end, as in a call without arguments.
std::size_t typeWord(const std::vector<SceneAction::Word>& words, const Registry& registry) {
  const std::size_t last = firstQuoted(words) - 2;  // parse made sure this is at least 1
  // Walks backwards so that a path word that is also a type name does not win. For the words UI,
  // Text, Button, Click, 3, last is 3: Click is tried first, then Button at 2, which is returned
  // if it is a type with the operation Click. Since i is at most last, words[i + 1] is always a
  // plain word.
  for (std::size_t i = last; i >= 1; --i) {
    const TypeInfo* type = registry.find(words[i].text);
    if (type && type->operation(words[i + 1].text)) return i;
  }
  for (std::size_t i = last; i >= 1; --i)
    if (registry.find(words[i].text)) return i;
  return last;
}

std::string paramList(const std::vector<FieldKind>& params) {
  std::string out;
  for (FieldKind k : params)
    out += (out.empty() ? "" : ", ") + std::string(toString(k));
  return out;
}

// Converts one word to the parameter's kind, or gives nullopt on a mismatch. Quoting decides
// between text and the rest: "5" in quotes is no number, and a bare word is no string.
std::optional<OperationArg> literal(FieldKind kind, const SceneAction::Word& w) {
  if (kind == FieldKind::String) {
    if (w.quoted) return w.text;
    return std::nullopt;
  }
  if (w.quoted) return std::nullopt;
  const char* b = w.text.data();
  const char* e = b + w.text.size();
  if (kind == FieldKind::Bool) {
    if (w.text == "true" || w.text == "false") return w.text == "true";
    return std::nullopt;
  }
  if (kind == FieldKind::Int) {
    int v = 0;
    auto [end, ec] = std::from_chars(b, e, v);
    // Requiring the whole word to be consumed refuses 42x and 2.5; a value too large for int fails
    // through ec.
    if (ec == std::errc{} && end == e) return v;
    return std::nullopt;
  }
  // strtod, not from_chars: the browser build's standard library has no floating from_chars.
  const std::string text(w.text);
  char* end = nullptr;
  // strtod sets errno only on failure, so an older value has to be cleared first.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // Each test closes a gap left by strtod: range errors, trailing characters, empty text and
  // skipped leading space. The finite check is made on the float, so inf, nan and 1e39, which fits
  // a double only, are refused.
  if (errno == 0 && end == text.c_str() + text.size() && !text.empty() &&
      std::isfinite(static_cast<float>(v)) &&
      std::isspace(static_cast<unsigned char>(text[0])) == 0)
    return static_cast<float>(v);
  return std::nullopt;
}

// The arguments of `op` from `words`, checked against its parameters.
std::optional<std::string> readArgs(const OperationInfo& op,
                                    std::span<const SceneAction::Word> words,
                                    std::vector<OperationArg>& out) {
  const std::size_t n = op.params.size();
  // Comparing the counts first keeps words[i] within bounds in the loop below.
  if (words.size() != n) {
    const std::string takes = n == 0 ? "no arguments"
                                     : std::to_string(n) + " argument" + (n == 1 ? "" : "s") +
                                           " (" + paramList(op.params) + ")";
    return quoted(op.name) + " takes " + takes + ", not " + std::to_string(words.size());
  }
  for (std::size_t i = 0; i < n; ++i) {
    auto value = literal(op.params[i], words[i]);
    if (!value) {
      const FieldKind k = op.params[i];
      return "argument " + std::to_string(i + 1) + " of " + quoted(op.name) + ": expected " +
             toString(k) + (k == FieldKind::String ? " in double quotes" : "") + ", not " +
             (words[i].quoted ? std::string("a text in quotes") : words[i].text);
    }
    out.push_back(std::move(*value));
  }
  return std::nullopt;
}

// What an action acts on, borrowed from the scene and registry for immediate use only. Component
// and operation stay null for activate and deactivate.
struct Target {
  Node* node = nullptr;
  Component* component = nullptr;
  const OperationInfo* operation = nullptr;
  std::vector<OperationArg> args;
};

// Checks in a fixed order and returns the first failure: node, type, operation, arguments, then
// component. On success all pointers in the Target are set.
std::optional<std::string> resolveCall(const SceneAction& a, Scene& scene, Target& out) {
  const auto& words = a.words;
  const std::size_t at = typeWord(words, scene.app().registry);
  // Cut from the entry instead of joining words, so repeated spaces inside a node name survive.
  // With at equal to 2, the path runs from the start of word 0 to the end of word 1.
  const std::string path = a.entry.substr(words[0].begin, words[at - 1].end - words[0].begin);
  out.node = scene.find(path);
  // A node already waiting for destruction counts as missing.
  if (!out.node || out.node->destroyPending()) return "no node " + quoted(path);
  const std::string& typeName = words[at].text;
  const TypeInfo* type = scene.app().registry.find(typeName);
  if (!type) return "unknown component type " + quoted(typeName);
  out.operation = type->operation(words[at + 1].text);
  if (!out.operation) return quoted(typeName) + " has no operation " + quoted(words[at + 1].text);
  if (auto e = readArgs(*out.operation, std::span(words).subspan(at + 2), out.args)) return e;
  // The first component in the node's list that is an instance of the type takes the call; later
  // ones are ignored.
  for (const auto& c : out.node->components()) {
    if (type->isInstance(*c)) {
      out.component = c.get();
      return std::nullopt;
    }
  }
  return "node " + quoted(path) + " has no " + quoted(typeName);
}

std::optional<std::string> resolve(const SceneAction& a, Scene& scene, Target& out) {
  if (a.kind == SceneAction::Kind::Call) return resolveCall(a, scene, out);
  out.node = scene.find(a.nodePath);
  if (!out.node || out.node->destroyPending()) return "no node " + quoted(a.nodePath);
  return std::nullopt;
}

std::string ownerName(const Component& owner) {
  std::string type = owner.typeName();
  if (type.empty()) type = "Control";
  return type + " " + quoted(owner.node().path());
}

}  // namespace

std::optional<SceneAction> SceneAction::parse(const std::string& entry, std::string& error) {
  std::size_t b = 0;
  while (b < entry.size() && isSpace(entry[b]))
    ++b;
  std::size_t sp = b;
  while (sp < entry.size() && !isSpace(entry[sp]))
    ++sp;
  const std::string verb = entry.substr(b, sp - b);

  SceneAction a;
  a.entry = entry;
  if (verb == "activate" || verb == "deactivate") {
    a.kind = verb == "activate" ? Kind::Activate : Kind::Deactivate;
    // Everything after the verb is the path, so inner spaces are kept and quotes have no special
    // meaning here.
    a.nodePath = trim(entry.substr(sp));
    if (a.nodePath.empty()) {
      error = quoted(verb) + " needs a node path";
      return std::nullopt;
    }
    return a;
  }
  if (verb == "call") {
    a.kind = Kind::Call;
    if (auto e = splitWords(entry, sp, a.words)) {
      error = *e;
      return std::nullopt;
    }
    // A path word, a type and an operation before any text argument.
    if (firstQuoted(a.words) < 3) {
      error = kCallNeeds;
      return std::nullopt;
    }
    return a;
  }
  // The verb is empty only when the entry is empty or all whitespace.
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

// Resolves everything before touching the scene, so a failed action has no partial effect.
bool SceneAction::run(Scene& scene, std::string& error) const {
  Target t;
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
      // The component is not null here, since resolveCall succeeds only after finding one.
      t.operation->call(*t.component, t.args);
      break;
  }
  return true;
}

void ActionList::sync(const Component& owner, const std::vector<std::string>& entries) {
  // The flag forces the first call through; after that, unchanged entries cost one comparison and
  // their errors are not logged again.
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
      // Kept even when resolving failed; only entries with bad syntax are dropped.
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
  // Each action resolves just before it runs, so it sees the effects of earlier ones, and a
  // failure does not stop those that follow.
  for (const SceneAction& a : actions) {
    std::string error;
    if (!a.run(owner.scene(), error))
      owner.app().log.error(ownerName(owner) + ": action " + quoted(a.entry) +
                            " not run: " + error);
  }
}

}  // namespace engine
