#pragma once
// The HTTP layer: installNet emplaces the HttpClient service and polls it once per frame in the
// platform step. Idempotent.

namespace engine {

class App;

void installNet(App& app);

}  // namespace engine
