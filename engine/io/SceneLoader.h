#pragma once
// Reads scene files (JSON) into a Scene that is not yet live. Strict: an unknown type, field,
// reference or asset, or a value of the wrong shape, fails the whole load with one message naming
// the file, node path, component and field; nothing of a failed load runs.
//
// Format (docs/scene-format.md has a full example):
//   {"nodes": [ NODE, ... ]}
//   NODE = {"name": "Rig", "tag": "MainCamera", "layer": 0, "active": true,
//           "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//           "components": [ {"type": "GazeTeleport", "enabled": true, "<field>": value, ...} ],
//           "children": [ NODE, ... ]}
//        | {"prefab": "prefabs/file.json", ...overrides of its single root node}
//   References: a node by path from the scene root ("Rig/Head"); a component by node path (the
//   field's type is looked up on that node) or {"node": path, "component": "Type"}; an asset by id.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/io/AssetCatalogue.h"

namespace engine {

struct SceneFileOptions {
  std::string baseDir;  // prefab paths are relative to it
  // Checks a scene-bound action entry (buttons, toggles) once every node exists; returns an
  // error text for a bad one. Installed by the UI layer; unset means entries are not checked.
  std::function<std::optional<std::string>(Scene&, const std::string&)> validateAction;
};

class SceneLoader {
 public:
  SceneLoader(App& app, const AssetCatalogue& assets) : app_(app), assets_(assets) {}

  // The scene of `path` (index and name set), or nullptr with `error` filled.
  std::unique_ptr<Scene> load(const std::string& path, int index, const SceneFileOptions& opt,
                              std::string& error) const;

 private:
  App& app_;
  const AssetCatalogue& assets_;
};

// The scene-index table: {"scenes": ["menu.json", "tutorial.json", ...]}, paths relative to the
// table's folder. Returns the full paths, or false with `error`.
bool readBuildTable(const std::string& path, std::vector<std::string>& scenes, std::string& error);

}  // namespace engine
