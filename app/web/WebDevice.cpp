/*
 * Carries out device requests by calling functions the page may define on Module; where one is not
 * defined, the request has no effect on the page.
 */
#include "app/web/WebDevice.h"

#include <emscripten.h>

#include "Scripts/ParticipantRecord.h"

// clang-format off
EM_JS(void, evacvr_page_quit, (const char* language), {
  if (Module.evacvrQuit) Module.evacvrQuit(UTF8ToString(language));
});
EM_JS(void, evacvr_page_keep_awake, (int on), {
  if (Module.evacvrKeepAwake) Module.evacvrKeepAwake(!!on);
});
EM_JS(int, evacvr_page_open, (const char* url), {
  const tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return 0;  // a pop-up blocker said no
  tab.opener = null;
  return 1;
});
// clang-format on

namespace evacvr {

// Only sets a flag and tells the page; the frame loop in WebFace reads the flag and stops itself.
// Without a recorded language the page gets "".
void WebDevice::quit() {
  quit_ = true;
  const ParticipantRecord* record = app_.find<ParticipantRecord>();
  const std::string language = record && record->Language ? *record->Language : "";
  evacvr_page_quit(language.c_str());
}

void WebDevice::applySleepTimeout(int seconds) {
  evacvr_page_keep_awake(seconds == engine::SleepTimeout::NeverSleep ? 1 : 0);
}

bool WebDevice::openCheckedUrl(const std::string& url) {
  return evacvr_page_open(url.c_str()) != 0;
}

}  // namespace evacvr
