#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <string_view>

namespace collect {

bool isValidUtf8(std::string_view text);

}  // namespace collect
