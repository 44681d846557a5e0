#pragma once

#include <array>
#include <string>
#include <string_view>

namespace url {

// A percent-encode set of the WHATWG URL Standard. Every set holds the C0 controls and
// every code point above U+007E; the sets differ in the printable ASCII they add.
class EncodeSet {
public:
    constexpr bool contains(char32_t c) const { return c >= 0x7F || ascii_[c]; }

    // This set together with the given printable characters.
    constexpr EncodeSet with(std::string_view characters) const {
        EncodeSet result = *this;
        for (char c : characters) result.ascii_[static_cast<unsigned char>(c)] = true;
        return result;
    }

    static constexpr EncodeSet c0_control() {
        EncodeSet set;
        for (unsigned c = 0; c < 0x20; ++c) set.ascii_[c] = true;
        return set;
    }

private:
    std::array<bool, 0x7F> ascii_{};
};

inline constexpr EncodeSet c0_control_encode_set = EncodeSet::c0_control();
inline constexpr EncodeSet fragment_encode_set = c0_control_encode_set.with(" \"<>`");
inline constexpr EncodeSet query_encode_set = c0_control_encode_set.with(" \"#<>");
inline constexpr EncodeSet special_query_encode_set = query_encode_set.with("'");
inline constexpr EncodeSet path_encode_set = query_encode_set.with("?^`{}");
inline constexpr EncodeSet userinfo_encode_set = path_encode_set.with("/:;=@[\\]|");

// "%" and two upper-case hex digits.
void append_percent_encoded_byte(std::string& output, unsigned char byte);

// UTF-8 percent-encode one code point: its UTF-8 bytes, each written as it is when it is
// ASCII outside the set, and percent-encoded otherwise.
void append_utf8_percent_encoded(std::string& output, char32_t code_point, const EncodeSet& set);

std::string utf8_percent_encode(std::u32string_view input, const EncodeSet& set);

// Percent-decode a byte sequence: "%" and two hex digits become that byte.
std::string percent_decode(std::string_view input);

}  // namespace url
