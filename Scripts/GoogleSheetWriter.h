#pragma once
// Posts a name and a score as one JSON text, in the form field "payload", to a spreadsheet
// web-app endpoint. Nothing in the system calls SendData; a scene control may.
//
// Single instance per process: the first writer created while no live writer exists becomes
// Instance(app); a later one removes its own node at the end of the frame. The instance is held in
// the application context (not a global) and only counts while that writer exists, so once its
// scene is unloaded the next scene's writer takes over.
//
// `url` starts as the "webapp-url" setting (read when the component is created); the scene may
// set it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class App;
}

namespace evacvr {

class GoogleSheetWriter : public engine::Component {
 public:
  static constexpr std::string_view kEndpointSetting = "webapp-url";

  struct PlayerData {
    std::string name;
    std::int32_t score = 0;
    // {"name":…,"score":…}, no white space; invalid UTF-8 in the name is replaced, not thrown.
    std::string toJson() const;
  };

  std::string url;

  // The live writer of `app`, or nullptr.
  static GoogleSheetWriter* Instance(engine::App& app);

  ~GoogleSheetWriter() override;
  void onCreate() override;

  void SendData(std::string playerName, std::int32_t playerScore);
  engine::TimedSequence PostData(std::string name, std::int32_t score);

  static void describe(engine::TypeBuilder<GoogleSheetWriter>& b);

 private:
  // Set while this is the live writer; it stops being live however it goes (node destroyed or
  // scene unloaded).
  engine::App* registeredIn_ = nullptr;
};

}  // namespace evacvr
