/*
 * Checks the content type, visit key and body of a posted research log, walking the body line by
 * line and stopping at the first fault with a Refusal; nullopt means it passed.
 */
#include "collector/ResearchLogCheck.h"

#include <nlohmann/json.hpp>

#include "collector/FormId.h"
#include "collector/Utf8.h"

namespace collect {

bool isLogContentType(std::string_view contentType) {
  // Parameters after a semicolon are ignored, so application/x-ndjson; charset=utf-8 passes.
  const std::string_view type = contentType.substr(0, contentType.find(';'));
  return type == "application/x-ndjson" || type == "application/jsonl";
}

bool isVisitKey(std::string_view key) {
  return isValidFormId(key);  // the same alphabet and length
}

std::optional<Refusal> checkResearchLog(std::string_view body, std::string_view visit) {
  if (body.size() > kMaxLogBytes)
    return Refusal{"log larger than " + std::to_string(kMaxLogBytes) + " bytes"};
  if (!isValidUtf8(body)) return Refusal{"log is not valid UTF-8"};
  std::size_t number = 0;
  for (std::size_t from = 0; from < body.size();) {
    const std::size_t end = std::min(body.find('\n', from), body.size());
    const std::string_view line = body.substr(from, end - from);
    from = end + 1;
    // Empty lines are skipped and not counted, so the number in a message counts filled lines
    // only.
    if (line.empty()) continue;
    ++number;
    const auto j = nlohmann::json::parse(line, nullptr, false);
    // With exceptions off, a parse error yields a discarded value, which is not an object and so
    // is refused here too.
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      return Refusal{"log line " + std::to_string(number) + " is not a JSON object with a type"};
    if (number == 1 &&
        (j["type"] != "visit" || !j.contains("visit") || j["visit"] != std::string(visit)))
      return Refusal{"the log's first line does not name the visit of its Idempotency-Key"};
  }
  if (number == 0) return Refusal{"empty log"};
  return std::nullopt;
}

}  // namespace collect
