#include "engine/net/Net.h"

#include "engine/core/App.h"
#include "engine/net/HttpClient.h"

namespace engine {

void installNet(App& app) {
  if (app.find<HttpClient>()) return;
  app.emplace<HttpClient>();
  // Looked up each frame rather than captured, so a replaced service is never polled stale.
  app.hooks.install(FrameSlot::Http, [&app](Scene&) {
    if (auto* client = app.find<HttpClient>()) client->poll();
  });
}

}  // namespace engine
