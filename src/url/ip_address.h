#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "url/host.h"

namespace url {

// The ends-in-a-number checker: whether a domain must be read as an IPv4 address.
bool ends_in_a_number(std::string_view domain);

std::optional<Ipv4Address> parse_ipv4(std::string_view input);
std::string serialize_ipv4(Ipv4Address address);

// The text between the brackets of an IPv6 host.
std::optional<Ipv6Address> parse_ipv6(std::u32string_view input);
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace url
