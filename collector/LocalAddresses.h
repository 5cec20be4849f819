#pragma once
// The addresses a listening host stands for, as phones on the network would open them.

#include <string>
#include <vector>

namespace collect {

// For a wildcard host (0.0.0.0, ::, "") every non-loopback address of this machine's interfaces
// that is up, IPv4 first; otherwise the host itself.
std::vector<std::string> addressesOf(const std::string& host);

}  // namespace collect
