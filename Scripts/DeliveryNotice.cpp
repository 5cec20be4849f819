/*
 * Polls the outbox each frame for the state of the last visit's "form" item and picks the matching
 * wording, so the text changes by itself as delivery proceeds.
 */
#include "Scripts/DeliveryNotice.h"

#include "Scripts/Outbox.h"
#include "Scripts/Record.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace evacvr {

void DeliveryNotice::describe(engine::TypeBuilder<DeliveryNotice>& b) {
  b.field("sending", &DeliveryNotice::sending, "Wording")
      .field("sent", &DeliveryNotice::sent, "Wording")
      .field("kept", &DeliveryNotice::kept, "Wording")
      .field("refused", &DeliveryNotice::refused, "Wording");
}

// Updating here fills the text as soon as the page is enabled, without waiting for the next frame.
void DeliveryNotice::onEnable() {
  text_ = node().getComponent<engine::Text>();
  update();
}

void DeliveryNotice::update() {
  if (!text_) return;
  const auto* outbox = app().find<Outbox>();
  const Wording* wording = nullptr;
  if (outbox && !outbox->lastVisit().empty()) {
    switch (outbox->delivery(outbox->lastVisit(), "form")) {
      case Outbox::Delivery::Sending:
        wording = sending;
        break;
      case Outbox::Delivery::Sent:
        wording = sent;
        break;
      case Outbox::Delivery::Kept:
        wording = kept;
        break;
      case Outbox::Delivery::Refused:
        wording = refused;
        break;
      // Leaves wording null, which clears the text, as does having no outbox or no visit.
      case Outbox::Delivery::Unknown:
        break;
    }
  }
  // A negative index means the language was not matched; the first text is used then.
  const int language = languageIndex(record(*this).Language);
  text_->text = wording ? wording->texts[language >= 0 ? language : 0] : std::string();
}

}  // namespace evacvr
