#pragma once
// The id of the visit under way: it links the form post (as its Idempotency-Key) with the
// research log, and never goes into the form's fields. Made on first use, dropped once the visit
// was handed over, so the next visit in the same process gets its own.

#include <string>

namespace engine {
class App;
}

namespace evacvr {

// 32 hex digits from the system's random source: seeded runs repeat the game's random numbers,
// and visits played from the same script must still get different ids.
std::string newVisitId();

const std::string& currentVisitId(engine::App& app);
void endVisit(engine::App& app);

}  // namespace evacvr
