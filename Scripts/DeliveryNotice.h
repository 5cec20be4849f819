#pragma once
// On the thank-you page: tells the participant, in their language, whether the responses of the
// visit just handed over were sent or are kept on this device to be sent later. Shows nothing
// when no visit went through the outbox in this run.

#include "Scripts/MultiLanguage.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace engine {
class Text;
}

namespace evacvr {

class DeliveryNotice : public engine::Component {
 public:
  Wording* sending = nullptr;
  Wording* sent = nullptr;
  Wording* kept = nullptr;
  Wording* refused = nullptr;

  void onEnable() override;
  void update() override;

  static void describe(engine::TypeBuilder<DeliveryNotice>& b);

 private:
  engine::Text* text_ = nullptr;
};

}  // namespace evacvr
