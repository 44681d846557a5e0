#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url {

// The domain parser of the WHATWG URL Standard (its "domain to ASCII", not strict): the
// domain's UTF-8 bytes, after percent-decoding, become the ASCII form of the domain, or
// nothing when the domain is not valid.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace url
