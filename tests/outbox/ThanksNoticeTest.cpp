// The thank-you page says, in the participant's language, where the responses are.
#include <gtest/gtest.h>

#include "Scripts/DeliveryNotice.h"
#include "Scripts/Outbox.h"
#include "Scripts/Wordings.h"
#include "engine/ui/Text.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/Process.h"
#include "tests/support/SceneWorld.h"

namespace {

const std::string kVisit = "fedcba9876543210fedcba9876543210";

// Takes the expected text from the app's own wordings, so a reworded page does not break the test.
// The id must exist, since the result is dereferenced unchecked.
std::string wording(engine::App& app, const std::string& id, int language) {
  return app.state<evacvr::Wordings>().find(id)->texts[language];
}

TEST(ThanksNotice, SaysSentOrKeptInTheParticipantsLanguage) {
  evacvr::test::LoopbackServer server;
  server.post("/form", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  server.start();
  struct Case {
    std::string url, language, expected;
    // Must be the position of `language` in a wording's texts: Greek is 1 and German is 3.
    int languageIndex;
  };
  // The second address has no listener, so its post fails to connect and ends as kept.
  const Case cases[] = {{server.url("/form"), "Greek", "after.sent", 1},
                        {"http://127.0.0.1:9/form", "German", "after.kept", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    evacvr::test::SceneWorld w(4, "Normal Vision", c.language);
    evacvr::test::TempDir dir;
    w.app.settings.set("form-url", c.url);
    auto& outbox =
        evacvr::installOutbox(w.app, std::make_unique<evacvr::FolderOutboxStorage>(dir.path()));
    auto& shown = *w.named("Delivery").getComponent<engine::Text>();
    // The text follows the outbox when a frame runs, so a frame comes before each check.
    w.frames(1);
    EXPECT_EQ(shown.text, "") << "no visit handed over yet";
    outbox.send(kVisit, "form", "application/x-www-form-urlencoded", "a=1");
    w.frames(1);
    EXPECT_EQ(shown.text, wording(w.app, "after.sending", c.languageIndex));
    // Waits for any outcome, not the expected one, so a wrong outcome shows up in the text
    // comparison below.
    ASSERT_TRUE(w.runUntil(
        [&] { return outbox.delivery(kVisit, "form") != evacvr::Outbox::Delivery::Sending; }, 30));
    w.frames(1);
    EXPECT_EQ(shown.text, wording(w.app, c.expected, c.languageIndex));
  }
}

}  // namespace
