#pragma once
// Makes a control trail the participant's view: late in every frame the object eases towards a
// point ahead of the head camera and turns to face away from it, so it follows head movements
// softly instead of being pinned to the view.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class XButton : public engine::Component {
 public:
  engine::Node* playerCamera = nullptr;
  float distance = 2.0f;
  float heightOffset = 0.0f;  // along the world vertical, added to the line-of-sight point
  float followSpeed = 5.0f;   // fraction of the remaining way per second
  float rotateSpeed = 8.0f;

  void lateUpdate() override;

  // The point aimed at in the last frame.
  glm::vec3 target() const { return targetPos; }

  static void describe(engine::TypeBuilder<XButton>& b);

 private:
  glm::vec3 targetPos{0.0f};
};

}  // namespace evacvr
