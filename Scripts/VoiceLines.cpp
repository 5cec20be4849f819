/*
 * Exposes the trigger number as a field that scenes can set.
 */
#include "Scripts/VoiceLines.h"

namespace evacvr {

void VoiceLines::describe(engine::TypeBuilder<VoiceLines>& b) {
  b.field("trigger_number", &VoiceLines::trigger_number);
}

}  // namespace evacvr
