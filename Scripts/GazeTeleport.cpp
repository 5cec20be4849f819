#include "Scripts/GazeTeleport.h"

#include "Scripts/GameManager.h"
#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace evacvr {

void GazeTeleport::describe(engine::TypeBuilder<GazeTeleport>& b) {
  describeDwell(b);
  b.field("moveDuration", &GazeTeleport::moveDuration)
      .field("arrow_number", &GazeTeleport::arrow_number)
      .field("parent_tr", &GazeTeleport::parent_tr);
  describeMaterials(b);
  describeTeleportRandomly(b);
}

void GazeTeleport::start() {
  findRenderer();
  SetMaterial(false);
  // Takes the first enabled controller in search order; with none, manager stays null and entries
  // go unrecorded.
  for (GameManager* gm : scene().findComponents<GameManager>()) {
    if (gm->enabled()) {
      manager = gm;
      break;
    }
  }
  // Reported once here, at load, rather than on every gaze: the scene set-up is at fault.
  if (!manager)
    app().log.error(describeSelf("GazeTeleport") +
                    ": no active GameManager in the scene; its gaze entries are not recorded");
  if (!parent_tr)
    app().log.error(describeSelf("GazeTeleport") +
                    ": parent_tr is not set; it cannot move the participant");
}

void GazeTeleport::update() {
  if (dwellTick()) startSequence(SmoothTeleport());
}

void GazeTeleport::OnGazeEnter() {
  // The gaze pointer and the gaze ray both report the same look: one entry, recorded once.
  if (gazing) return;
  if (manager) manager->AddArrow(arrow_number);
  enterGaze();
}

void GazeTeleport::OnGazeExit() {
  exitGaze();
}

void GazeTeleport::OnGazeClick() {
  startSequence(SmoothTeleport());
}

engine::TimedSequence GazeTeleport::SmoothTeleport() {
  if (!parent_tr) return {};
  return glide(parent_tr, moveDuration, Height::Target);
}

}  // namespace evacvr
