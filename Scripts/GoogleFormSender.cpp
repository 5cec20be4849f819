/*
 * Sends one visit as a form post: SendFormData turns the eighteen optional texts into plain
 * strings, and Post logs them, sends them and waits for the answer. Values are matched to form
 * keys purely by position.
 */
#include "Scripts/GoogleFormSender.h"

#include <memory>
#include <utility>

#include "engine/core/App.h"
#include "engine/net/FormBody.h"
#include "engine/net/HttpClient.h"

namespace evacvr {

void GoogleFormSender::onCreate() {
  readEndpoint();
}

void GoogleFormSender::readEndpoint() {
  // A value already in BASE_URL wins; an empty one is looked up again on every call.
  if (BASE_URL.empty()) BASE_URL = app().settings.get(std::string(kEndpointSetting));
}

void GoogleFormSender::SendFormData(Text id, Text country, Text language, Text visiondisorder,
                                    Text scenarioselected, Text totaltime, Text timeevac,
                                    Text completedexit, Text path, Text q1_1, Text q1_2, Text q1_3,
                                    Text q1_4, Text q1_5, Text q1_6, Text q2, Text q3, Text q4) {
  // Moves out of the by-value parameters, not out of the caller's record; a missing text becomes
  // an empty string.
  auto text = [](Text& t) { return t ? std::move(*t) : std::string(); };
  // Every item is a string, so the compiler would not notice two swapped ones; they would land
  // under each other's keys.
  startSequence(Post({text(id), text(country), text(language), text(visiondisorder),
                      text(scenarioselected), text(totaltime), text(timeevac), text(completedexit),
                      text(path), text(q1_1), text(q1_2), text(q1_3), text(q1_4), text(q1_5),
                      text(q1_6), text(q2), text(q3), text(q4)}));
}

engine::TimedSequence GoogleFormSender::Post(FormValues values) {
  engine::FormBody form;
  for (std::size_t i = 0; i < kFieldCount; ++i)
    form.add(std::string(kFields[i].key), values[i]);

  engine::Log& log = app().log;
  log.info(" --- DATA TO BE SENT ---");
  for (std::size_t i = 0; i < kFieldCount; ++i)
    log.info(std::string(kFields[i].label) + values[i]);
  log.info("--------------------------");

  readEndpoint();  // a sender whose node was never active has not read it yet
  auto* client = app().find<engine::HttpClient>();
  if (!client) {
    log.error("Error sending form: no HTTP client installed");
    co_return;
  }
  // The sequence and the wait condition share ownership, so the request stays valid across the
  // suspension.
  std::shared_ptr<engine::HttpRequest> r = client->post(BASE_URL, form);
  engine::HeldUntil finished{[r] { return r->done(); }};
  co_await finished;

  if (r->succeeded())
    app().log.info("Form submitted successfully!");
  else
    app().log.error("Error sending form: " + r->error());
}

void GoogleFormSender::describe(engine::TypeBuilder<GoogleFormSender>&) {}

}  // namespace evacvr
