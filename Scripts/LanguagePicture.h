#pragma once
// A picture with words in it, shown in the participant's language: on activation it gives each
// of its materials the picture of that language (pictures in the record's order: English, Greek,
// Spanish, German, Portuguese). With no language chosen, or a picture missing, the first is shown.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace evacvr {

class LanguagePicture : public engine::Component {
 public:
  std::vector<engine::Material*> materials;
  std::vector<engine::Texture*> pictures;

  void onEnable() override;

  static void describe(engine::TypeBuilder<LanguagePicture>& b);
};

}  // namespace evacvr
