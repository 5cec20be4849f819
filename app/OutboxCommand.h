#pragma once
// `evacvr --outbox list | send | export DIR`: what the outbox keeps, sent or copied out.

#include "app/Options.h"

namespace evacvr {

// The exit code: 0 done (send: nothing left to send); 1 something failed or still waits.
int runOutboxCommand(const Options& o);

}  // namespace evacvr
