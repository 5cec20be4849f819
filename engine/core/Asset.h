#pragma once
#include <string>

namespace engine {

// Base of everything a scene refers to by catalogue id (clips, materials, textures, sprites).
// Assets are owned by the catalogue and outlive the scenes that use them.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string id;
};

}  // namespace engine
