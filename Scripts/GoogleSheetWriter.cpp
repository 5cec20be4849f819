#include "Scripts/GoogleSheetWriter.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/App.h"
#include "engine/core/Node.h"
#include "engine/net/FormBody.h"
#include "engine/net/HttpClient.h"

namespace evacvr {

namespace {
// The context's slot for the live writer; the writer clears it when it goes.
struct SheetWriterInstance {
  GoogleSheetWriter* writer = nullptr;
};
}  // namespace

// The ordered type keeps insertion order: name "Ann" with score 7 gives {"name":"Ann","score":7}.
std::string GoogleSheetWriter::PlayerData::toJson() const {
  nlohmann::ordered_json j;
  j["name"] = name;
  j["score"] = score;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

GoogleSheetWriter* GoogleSheetWriter::Instance(engine::App& app) {
  auto* slot = app.find<SheetWriterInstance>();
  return slot ? slot->writer : nullptr;
}

GoogleSheetWriter::~GoogleSheetWriter() {
  if (!registeredIn_) return;
  if (auto* slot = registeredIn_->find<SheetWriterInstance>(); slot && slot->writer == this)
    slot->writer = nullptr;
}

void GoogleSheetWriter::onCreate() {
  if (Instance(app())) {
    node().destroy();
    return;
  }
  app().state<SheetWriterInstance>().writer = this;
  registeredIn_ = &app();
  if (url.empty()) url = app().settings.get(std::string(kEndpointSetting));
}

void GoogleSheetWriter::SendData(std::string playerName, std::int32_t playerScore) {
  startSequence(PostData(std::move(playerName), playerScore));
}

engine::TimedSequence GoogleSheetWriter::PostData(std::string name, std::int32_t score) {
  engine::FormBody form;
  form.add("payload", PlayerData{std::move(name), score}.toJson());

  auto* client = app().find<engine::HttpClient>();
  if (!client) {
    app().log.error("Error: no HTTP client installed");
    co_return;
  }
  std::shared_ptr<engine::HttpRequest> r = client->post(url, form);
  engine::HeldUntil finished{[r] { return r->done(); }};
  co_await finished;

  if (r->succeeded())
    app().log.info("Success: " + r->body());
  else
    app().log.error("Error: " + r->error());
}

void GoogleSheetWriter::describe(engine::TypeBuilder<GoogleSheetWriter>& b) {
  b.field("url", &GoogleSheetWriter::url);
}

}  // namespace evacvr
