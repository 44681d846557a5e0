#include "url/percent_encoding.h"

#include "url/code_points.h"

namespace url {

void append_percent_encoded_byte(std::string& output, unsigned char byte) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    output.push_back('%');
    output.push_back(hex_digits[byte >> 4]);
    output.push_back(hex_digits[byte & 0xF]);
}

void append_utf8_percent_encoded(std::string& output, char32_t code_point, const EncodeSet& set) {
    if (!set.contains(code_point)) {
        output.push_back(static_cast<char>(code_point));
        return;
    }
    std::string bytes;
    append_utf8(bytes, code_point);
    for (char byte : bytes) append_percent_encoded_byte(output, static_cast<unsigned char>(byte));
}

std::string utf8_percent_encode(std::u32string_view input, const EncodeSet& set) {
    std::string output;
    output.reserve(input.size());
    for (char32_t c : input) append_utf8_percent_encoded(output, c, set);
    return output;
}

std::string percent_decode(std::string_view input) {
    std::string output;
    output.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
            is_ascii_hex_digit(input[i + 2])) {
            output.push_back(
                static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2])));
            i += 2;
        } else {
            output.push_back(input[i]);
        }
    }
    return output;
}

}  // namespace url
