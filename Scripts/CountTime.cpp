/*
 * Takes the gaze flag and materials from DwellTarget but not its dwell count; start() shows the
 * inactive material.
 */
#include "Scripts/CountTime.h"

#include <cmath>
#include <string>

#include "Scripts/Record.h"

namespace evacvr {

void CountTime::describe(engine::TypeBuilder<CountTime>& b) {
  describeMaterials(b);
  describeTeleportRandomly(b);
}

void CountTime::start() {
  findRenderer();
  SetMaterial(false);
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
