#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace url {

// The kinds of host of the WHATWG URL Standard.
struct Domain {
    std::string name;  // ASCII, lower case, internationalised labels in their xn-- form
};
struct Ipv4Address {
    std::uint32_t value;
};
struct Ipv6Address {
    std::array<std::uint16_t, 8> pieces;
};
struct OpaqueHost {
    std::string text;  // percent-encoded; the host of a URL with a non-special scheme
};
struct EmptyHost {};

using Host = std::variant<Domain, Ipv4Address, Ipv6Address, OpaqueHost, EmptyHost>;

// The host parser: empty when the input is not a valid host. Opaque parsing is for URLs
// whose scheme is not special.
std::optional<Host> parse_host(std::u32string_view input, bool is_opaque);

// The host serializer.
std::string serialize_host(const Host& host);

}  // namespace url
