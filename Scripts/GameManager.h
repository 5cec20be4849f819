#pragma once
// The scenario controller of the evacuation scene. This part records the participant's path: the
// numbers of the route points met or looked at, as a list for this scene and as the record's path
// text, which outlives the scene.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace evacvr {

class GameManager : public engine::Component {
 public:
  std::vector<int> arrow_order;

  void AddArrow(int arrowNumber);
  void PrintAll();

  static void describe(engine::TypeBuilder<GameManager>& b);
};

}  // namespace evacvr
