#pragma once
// The form identifier in the collector's address. It is the only thing that keeps strangers'
// posts out, so a generated one is long and drawn from the system's random source.

#include <optional>
#include <string>
#include <string_view>

namespace collect {

// 48 letters and digits from /dev/urandom; nullopt when it cannot be read.
std::optional<std::string> generateFormId();
// Letters, digits, "-" and "_", 1 to 128 of them: it goes into a URL path as it is.
bool isValidFormId(std::string_view id);
// Compares without stopping at the first difference, so timing tells nothing of the id.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace collect
