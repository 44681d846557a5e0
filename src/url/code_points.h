#pragma once

#include <string>
#include <string_view>

namespace url {

// Code point classes of the Infra Standard, as the URL parser uses them.
constexpr bool is_ascii_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
constexpr bool is_ascii_upper_alpha(char32_t c) {
    return c >= U'A' && c <= U'Z';
}
constexpr bool is_ascii_lower_alpha(char32_t c) {
    return c >= U'a' && c <= U'z';
}
constexpr bool is_ascii_alpha(char32_t c) {
    return is_ascii_upper_alpha(c) || is_ascii_lower_alpha(c);
}
constexpr bool is_ascii_alphanumeric(char32_t c) {
    return is_ascii_alpha(c) || is_ascii_digit(c);
}
constexpr bool is_ascii_hex_digit(char32_t c) {
    return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
constexpr bool is_c0_control_or_space(char32_t c) {
    return c <= U' ';
}
constexpr bool is_ascii_tab_or_newline(char32_t c) {
    return c == U'\t' || c == U'\n' || c == U'\r';
}
constexpr char32_t ascii_lowercase(char32_t c) {
    return is_ascii_upper_alpha(c) ? c + (U'a' - U'A') : c;
}

// The value of an ASCII hex digit.
constexpr unsigned hex_value(char32_t c) {
    if (is_ascii_digit(c)) return c - U'0';
    return ascii_lowercase(c) - U'a' + 10;
}

// The input as a scalar value string: ill-formed UTF-8 becomes U+FFFD, as the Encoding
// Standard's UTF-8 decoder does it.
std::u32string decode_utf8(std::string_view bytes);

void append_utf8(std::string& output, char32_t code_point);

// For strings already known to hold only ASCII (percent-encoded path segments, schemes).
std::string to_ascii_string(std::u32string_view code_points);

}  // namespace url
