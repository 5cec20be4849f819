#include "Scripts/GoogleFormSender.h"

#include <memory>
#include <utility>

#include "Scripts/Outbox.h"
#include "Scripts/VisitId.h"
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
  auto text = [](Text& t) { return t ? std::move(*t) : std::string(); };
  if (app().find<Outbox>()) {
    startSequence(PostKept(
        {text(id), text(country), text(language), text(visiondisorder), text(scenarioselected),
         text(totaltime), text(timeevac), text(completedexit), text(path), text(q1_1), text(q1_2),
         text(q1_3), text(q1_4), text(q1_5), text(q1_6), text(q2), text(q3), text(q4)},
        currentVisitId(app())));
    return;
  }
  startSequence(Post({text(id), text(country), text(language), text(visiondisorder),
                      text(scenarioselected), text(totaltime), text(timeevac), text(completedexit),
                      text(path), text(q1_1), text(q1_2), text(q1_3), text(q1_4), text(q1_5),
                      text(q1_6), text(q2), text(q3), text(q4)}));
}

namespace {

engine::FormBody formOf(const GoogleFormSender::FormValues& values) {
  engine::FormBody form;
  for (std::size_t i = 0; i < GoogleFormSender::kFieldCount; ++i)
    form.add(std::string(GoogleFormSender::kFields[i].key), values[i]);
  return form;
}

void logValues(engine::Log& log, const GoogleFormSender::FormValues& values) {
  log.info(" --- DATA TO BE SENT ---");
  for (std::size_t i = 0; i < GoogleFormSender::kFieldCount; ++i)
    log.info(std::string(GoogleFormSender::kFields[i].label) + values[i]);
  log.info("--------------------------");
}

}  // namespace

engine::TimedSequence GoogleFormSender::PostKept(FormValues values, std::string visit) {
  logValues(app().log, values);
  Outbox& outbox = app().get<Outbox>();
  outbox.send(visit, "form", std::string(engine::HttpClient::kFormContentType),
              formOf(values).encode());
  co_await engine::While{
      [&outbox, &visit] { return outbox.delivery(visit, "form") == Outbox::Delivery::Sending; }};
  if (outbox.delivery(visit, "form") == Outbox::Delivery::Sent)
    app().log.info("Form submitted successfully!");
  else
    app().log.error("Error sending form: " + outbox.lastError(visit, "form") +
                    "; the responses are kept in " + outbox.where() + " to be sent later");
}

engine::TimedSequence GoogleFormSender::Post(FormValues values) {
  const engine::FormBody form = formOf(values);
  engine::Log& log = app().log;
  logValues(log, values);

  readEndpoint();  // a sender whose node was never active has not read it yet
  auto* client = app().find<engine::HttpClient>();
  if (!client) {
    log.error("Error sending form: no HTTP client installed");
    co_return;
  }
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
