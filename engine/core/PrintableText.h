#pragma once
// Outside text (a server's status line, a request's method, a file's value) on its way to a
// console or a log line: control characters and bytes that are not UTF-8 would let it move the
// cursor, recolour the terminal or start a line of its own, so they are shown as escapes.

#include <string>
#include <string_view>

namespace engine {

// C0 controls, DEL and bytes of no valid UTF-8 sequence become "\xNN"; C1 controls "\u00NN".
std::string printableText(std::string_view text);

// Length of the valid UTF-8 sequence starting at text[at] (1 for ASCII), 0 when none starts there
// (a stray or overlong byte, a surrogate, a sequence cut short, anything above U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace engine
