/*
 * Expands a wildcard listening host into the addresses of this machine's network interfaces,
 * sorted and without repeats, and passes any other host through unchanged.
 */
#include "collector/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace collect {

std::vector<std::string> addressesOf(const std::string& host) {
  const bool anyV4 = host == "0.0.0.0" || host.empty();
  const bool anyV6 = host == "::";
  if (!anyV4 && !anyV6) return {host};
  std::vector<std::string> v4, v6;
  ifaddrs* list = nullptr;
  // An empty result means the interfaces could not be read or none qualified.
  if (getifaddrs(&list) != 0) return {};
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs may list an interface without an address, hence the null check before sa_family
    // is read.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (i->ifa_addr->sa_family == AF_INET) {
      const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
      if (inet_ntop(AF_INET, &a->sin_addr, text, sizeof text)) v4.emplace_back(text);
    } else if (anyV6 && i->ifa_addr->sa_family == AF_INET6) {
      const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) continue;  // needs a zone no phone types
      if (inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text)) v6.emplace_back(text);
    }
  }
  freeifaddrs(list);
  for (auto* v : {&v4, &v6}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

}  // namespace collect
