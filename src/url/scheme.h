#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace url {

// The special schemes of the WHATWG URL Standard and their default ports.
bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace url
