#include "url/host.h"

#include <algorithm>

#include "url/code_points.h"
#include "url/idna.h"
#include "url/ip_address.h"
#include "url/percent_encoding.h"

namespace url {

namespace {

bool is_forbidden_host_code_point(char32_t c) {
    return c == 0 || c == U'\t' || c == U'\n' || c == U'\r' || c == U' ' || c == U'#' ||
           c == U'/' || c == U':' || c == U'<' || c == U'>' || c == U'?' || c == U'@' ||
           c == U'[' || c == U'\\' || c == U']' || c == U'^' || c == U'|';
}

// The opaque-host parser.
std::optional<Host> parse_opaque_host(std::u32string_view input) {
    // 1.
    if (std::any_of(input.begin(), input.end(), is_forbidden_host_code_point)) return std::nullopt;
    // 4.
    if (input.empty()) return EmptyHost{};
    return OpaqueHost{utf8_percent_encode(input, c0_control_encode_set)};
}

std::string utf8_encode(std::u32string_view input) {
    std::string output;
    output.reserve(input.size());
    for (char32_t c : input) append_utf8(output, c);
    return output;
}

}  // namespace

std::optional<Host> parse_host(std::u32string_view input, bool is_opaque) {
    // 1. An IPv6 address in brackets.
    if (!input.empty() && input.front() == U'[') {
        if (input.back() != U']') return std::nullopt;
        auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::nullopt;
        return *address;
    }
    // 2.
    if (is_opaque) return parse_opaque_host(input);
    // 5. The percent-decoded bytes; ill-formed UTF-8 among them fails in the domain parser.
    std::string domain = percent_decode(utf8_encode(input));
    // 6-7.
    auto ascii_domain = domain_to_ascii(domain);
    if (!ascii_domain) return std::nullopt;
    // 8. A domain that ends in a number is an IPv4 address or nothing.
    if (ends_in_a_number(*ascii_domain)) {
        auto address = parse_ipv4(*ascii_domain);
        if (!address) return std::nullopt;
        return *address;
    }
    // 9.
    return Domain{std::move(*ascii_domain)};
}

std::string serialize_host(const Host& host) {
    struct Serializer {
        std::string operator()(const Domain& domain) const { return domain.name; }
        std::string operator()(Ipv4Address address) const { return serialize_ipv4(address); }
        std::string operator()(const Ipv6Address& address) const {
            return "[" + serialize_ipv6(address) + "]";
        }
        std::string operator()(const OpaqueHost& opaque) const { return opaque.text; }
        std::string operator()(EmptyHost) const { return {}; }
    };
    return std::visit(Serializer{}, host);
}

}  // namespace url
