#pragma once
// The network an address belongs to, for the bounds that hold per prefix: a /24 for
// IPv4, a /56 for IPv6 (what one customer or one small site is usually given). One
// operator holds many addresses of one prefix far more easily than many prefixes.
#include <string>
#include <string_view>

namespace net::server {

// "10.1.2.3" -> "10.1.2.0/24", "2001:db8:1:2::5" -> "2001:db8:1::/56" (the masked
// address in its canonical form; an IPv4-mapped IPv6 address counts as its IPv4 one);
// text that is neither stands for itself.
std::string PrefixOf(std::string_view host);

}  // namespace net::server
