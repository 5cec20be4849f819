/*
 * Steps through the text sequence by sequence; a length of 0 means invalid, and empty text passes.
 */
#include "collector/Utf8.h"

#include "engine/core/PrintableText.h"

namespace collect {

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = engine::utf8SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace collect
