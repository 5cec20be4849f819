#pragma once
// A visit's research log as the app posts it: JSON lines in UTF-8, every line an object with a
// "type", the first one {"type": "visit", "visit": ID, ...} naming the visit its Idempotency-Key
// names. Anything else is refused with a one-line reason.

#include <optional>
#include <string>
#include <string_view>

#include "collector/FormCheck.h"

namespace collect {

inline constexpr std::size_t kMaxLogBytes = 16 * 1024 * 1024;

bool isLogContentType(std::string_view contentType);
// 1 to 128 letters, digits, '-' or '_'.
bool isVisitKey(std::string_view key);
std::optional<Refusal> checkResearchLog(std::string_view body, std::string_view visit);

}  // namespace collect
