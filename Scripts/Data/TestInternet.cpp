/*
 * start() launches one sequence that requests the configured address, waits over frames without
 * blocking the app, and logs success or failure. A missing HTTP client ends it before the request.
 * On success the body's length is logged in UTF-16 units, counted from its UTF-8 bytes.
 */
#include "Scripts/Data/TestInternet.h"

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/App.h"
#include "engine/net/HttpClient.h"

namespace evacvr {

namespace {
// Length of UTF-8 text in UTF-16 units. A malformed byte counts as one replacement character.
std::size_t utf16Length(const std::string& text) {
  std::size_t units = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // The bounds test makes a character cut off at the end of the text count as malformed.
  auto continuation = [&](std::size_t at) {
    return at < n && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    if (b >= 0xC2 && b <= 0xDF)
      len = 2;
    else if (b >= 0xE0 && b <= 0xEF)
      len = 3;
    else if (b >= 0xF0 && b <= 0xF4)
      len = 4;
    bool whole = true;
    for (std::size_t k = 1; k < len; ++k)
      whole = whole && continuation(i + k);
    // Stepping one byte past a broken lead byte counts the bytes after it separately: a text
    // ending in E2 82 gives 2 units.
    if (len > 1 && !whole) len = 1;
    // A four-byte character lies above U+FFFF and takes a surrogate pair.
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}
}  // namespace

void TestInternet::start() {
  startSequence(TestConnection());
}

engine::TimedSequence TestInternet::TestConnection() {
  app().log.info(" Sending test request to Google...");
  auto* client = app().find<engine::HttpClient>();
  if (!client) {
    app().log.error(" Internet not working: no HTTP client installed");
    co_return;
  }
  std::shared_ptr<engine::HttpRequest> r =
      client->get(app().settings.get(std::string(kTargetSetting)));
  // The condition holds its own shared pointer, which keeps the request alive while it is polled.
  engine::HeldUntil finished{[r] { return r->done(); }};
  co_await finished;

  if (r->succeeded())
    app().log.info(" Internet working! Response length: " + std::to_string(utf16Length(r->body())));
  else
    app().log.error(" Internet not working: " + r->error());
}

void TestInternet::describe(engine::TypeBuilder<TestInternet>&) {}

}  // namespace evacvr
