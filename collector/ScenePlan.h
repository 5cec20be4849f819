#pragma once
// What a floor plan needs of a scene file: every box (MeshRenderer "Cube" and BoxCollider) as
// its outline on the floor (x, z) in world coordinates, and the gaze-teleport spots with their
// arrow numbers. Reads the scene format the app loads, prefab includes and all, but only the
// geometry: component types it does not draw are passed over.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace collect {

struct PlanBox {
  std::string name;  // node name
  std::string tag;
  std::vector<glm::vec2> outline;  // convex, counter-clockwise in (x, z)
  float bottom = 0, top = 0;       // world y extent
  bool trigger = false;            // a BoxCollider with isTrigger
  bool active = true;              // active in the file (with all its parents)
  glm::vec2 centre() const;
};

struct PlanSpot {
  std::string name;
  int arrowNumber = 0;
  glm::vec2 at{0};
};

struct ScenePlan {
  std::vector<PlanBox> boxes;
  std::vector<PlanSpot> spots;
};

// False and `error` (naming the file and the node) for a file that is not a readable scene.
bool loadScenePlan(const std::string& sceneFile, ScenePlan& plan, std::string& error);

}  // namespace collect
