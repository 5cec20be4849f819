#pragma once
// A scene-bound action of a Button or Toggle, written in scene files as one text:
//   "call Node/Path ComponentType Operation [arg...]"  calls a registered operation
//   "activate Node/Path" / "deactivate Node/Path"  sets a node active / inactive
// Paths run from the scene root and may contain spaces: the type and operation are the last pair
// of words that the registry knows as a type and one of its operations, and the words after them
// are the arguments. An argument is a literal of its parameter's kind: a number (2.5, -1), a
// whole number (42), true or false, or a text in double quotes ("Two Words", with \" and \\).
// Targets are looked up each time an action runs, so a destroyed node is reported instead of
// being touched.

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;

struct SceneAction {
  enum class Kind { Call, Activate, Deactivate };
  // One word of a call, or one text in double quotes (its content, unescaped).
  struct Word {
    std::string text;
    bool quoted = false;
    std::size_t begin = 0, end = 0;  // where it stands in the entry
  };
  Kind kind = Kind::Call;
  std::string nodePath;     // Activate and Deactivate
  std::vector<Word> words;  // Call: path words, type, operation, arguments
  std::string entry;        // the text it was parsed from

  // The syntax only; nullopt and `error` for a malformed entry.
  static std::optional<SceneAction> parse(const std::string& entry, std::string& error);
  // Whether the entry parses and its node, type and operation exist in `scene`: an error message
  // for a bad entry, nullopt for a good one.
  static std::optional<std::string> validate(Scene& scene, const std::string& entry);

  // Runs the action; false and `error` when its target does not resolve (nothing is done then).
  bool run(Scene& scene, std::string& error) const;
};

// The parsed action list of a control; re-parsed whenever its entries change.
class ActionList {
 public:
  // Parses `entries` if they changed since the last call, logging each bad entry as an error that
  // names `owner` (its type and node path).
  void sync(const Component& owner, const std::vector<std::string>& entries);
  // Runs the good actions in order; targets that no longer resolve are logged and skipped.
  void run(const Component& owner, const std::vector<std::string>& entries);

 private:
  std::vector<std::string> parsedFrom_;
  std::vector<SceneAction> actions_;
  bool parsed_ = false;
};

}  // namespace engine
