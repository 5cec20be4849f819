#pragma once
// Turns the body of one post into the eighteen values of a response, or a one-line reason why
// it is refused. Every key must come exactly once: a missing key is refused rather than stored
// as an empty text, since the app always sends all eighteen.

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "collector/FormFields.h"

namespace collect {

inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;

using ResponseValues = std::array<std::string, kFormFields.size()>;

struct Refusal {
  std::string reason;
};

// True for application/x-www-form-urlencoded, with no charset parameter or a UTF-8 one.
bool isFormContentType(std::string_view contentType);

std::variant<ResponseValues, Refusal> checkFormBody(std::string_view body);

}  // namespace collect
