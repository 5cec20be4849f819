/*
 * Translates the light's type text into the enum on every call, so a changed lightType takes
 * effect at once, and binds the fields by name.
 */
#include "engine/render/Light.h"

#include <map>

namespace engine {

std::optional<LightType> Light::kind() const {
  // Built on the first call and shared by all lights. Matching is exact, so "point" yields
  // nullopt.
  static const std::map<std::string, LightType> kNames = {{"Directional", LightType::Directional},
                                                          {"Point", LightType::Point},
                                                          {"Spot", LightType::Spot}};
  auto it = kNames.find(lightType);
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

void Light::describe(TypeBuilder<Light>& b) {
  b.field("lightType", &Light::lightType)
      .color("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
}

}  // namespace engine
