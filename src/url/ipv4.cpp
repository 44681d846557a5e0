#include <algorithm>
#include <cstdint>
#include <vector>

#include "url/code_points.h"
#include "url/ip_address.h"

namespace url {

namespace {

// Larger than any part can be; parsing stops growing a number there.
constexpr std::uint64_t number_ceiling = std::uint64_t{1} << 32;

std::vector<std::string_view> strictly_split_on_dots(std::string_view input) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto dot = input.find('.');
        parts.push_back(input.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        input.remove_prefix(dot + 1);
    }
}

unsigned digit_value(char c, unsigned radix) {
    if (!is_ascii_hex_digit(c)) return radix;
    return hex_value(c);
}

// The IPv4 number parser. Whether the number was written in hex or octal only matters
// for validation errors, which this parser does not report.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    // 1. The empty string is no number.
    if (input.empty()) return std::nullopt;
    // 3-5. A "0x" prefix means hexadecimal, a leading zero octal.
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    // 6. "0x" alone is zero.
    if (input.empty()) return 0;
    // 7-8.
    std::uint64_t output = 0;
    for (char c : input) {
        unsigned digit = digit_value(c, radix);
        if (digit >= radix) return std::nullopt;
        output = std::min(output * radix + digit, number_ceiling);
    }
    return output;
}

}  // namespace

bool ends_in_a_number(std::string_view domain) {
    // 2-3. Split on dots; one trailing dot is allowed.
    auto parts = strictly_split_on_dots(domain);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    // 4-5. The last part is all digits...
    std::string_view last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    // 6. ...or a number in another form ("0x" and hex digits).
    return parse_ipv4_number(last).has_value();
}

std::optional<Ipv4Address> parse_ipv4(std::string_view input) {
    // 1-2. Split on dots, dropping the empty part after a trailing dot.
    auto parts = strictly_split_on_dots(input);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    // 4. At most four parts.
    if (parts.size() > 4) return std::nullopt;
    // 5-6. Every part a number.
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        auto number = parse_ipv4_number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    // 8. Every part but the last is one byte.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    // 9. The last part fills the bytes that are left.
    if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
    // 10-14.
    std::uint64_t ipv4 = numbers.back();
    for (std::size_t counter = 0; counter + 1 < numbers.size(); ++counter) {
        ipv4 += numbers[counter] << (8 * (3 - counter));
    }
    return Ipv4Address{static_cast<std::uint32_t>(ipv4)};
}

std::string serialize_ipv4(Ipv4Address address) {
    std::string output;
    for (int shift = 24; shift >= 0; shift -= 8) {
        output += std::to_string((address.value >> shift) & 0xFF);
        if (shift != 0) output.push_back('.');
    }
    return output;
}

}  // namespace url
