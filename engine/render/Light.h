#pragma once
// A light source. Directional lights shine along the node's forward; point and spot lights sit at
// the node and reach `range` metres; a spot's cone is `spotAngle` degrees wide around forward.
// Intensity scales the colour (0 is dark, 1 is the colour as given, more is brighter).

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  // "Directional", "Point" or "Spot"; named so that it cannot be mistaken for a scene file's
  // component "type".
  std::string lightType = "Point";
  glm::vec4 color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;

  // The parsed type; none for a text outside the three names.
  std::optional<LightType> kind() const;

  static void describe(TypeBuilder<Light>& b);
};

}  // namespace engine
