#include "Scripts/CountTime.h"

#include <cmath>
#include <string>

#include "Scripts/Record.h"
#include "Scripts/ResearchLog.h"

namespace evacvr {

void CountTime::describe(engine::TypeBuilder<CountTime>& b) {
  describeMaterials(b);
  describeTeleportRandomly(b);
}

void CountTime::start() {
  findRenderer();
  SetMaterial(false);
}

// The gaze pointer and the gaze ray both report a look: only a change is an event.
void CountTime::OnGazeEnter() {
  if (!gazing) logEvent(app(), "plan_gaze", "start");
  gazing = true;
}

void CountTime::OnGazeExit() {
  if (gazing) logEvent(app(), "plan_gaze", "end");
  gazing = false;
}

void CountTime::update() {
  if (!gazing) return;
  // A reference, so the sum lands in the record itself. A total of 12.75 plus 0.5 logs 13.
  float& total = record(*this).lookat_plan;
  total += app().time.deltaTime;
  const auto whole = static_cast<long long>(std::floor(total));
  app().log.info("Time gazing the Evacuation plan: " + std::to_string(whole));
}

}  // namespace evacvr
