#pragma once
// A QR code drawn in the terminal with half-block characters (two modules a character cell), dark
// on light with its quiet zone, so a phone's camera reads it off the screen.

#include <optional>
#include <string>

namespace collect {

// The lines of the code for `text`, or none when it cannot be encoded.
std::optional<std::string> terminalQr(const std::string& text);

}  // namespace collect
