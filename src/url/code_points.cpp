#include "url/code_points.h"

namespace url {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

}  // namespace

// The Encoding Standard's UTF-8 decoder, with its bounds on the second byte that reject
// overlong forms, surrogates and values above U+10FFFF.
std::u32string decode_utf8(std::string_view bytes) {
    std::u32string output;
    output.reserve(bytes.size());
    char32_t code_point = 0;
    int bytes_needed = 0;
    int bytes_seen = 0;
    unsigned char lower_boundary = 0x80;
    unsigned char upper_boundary = 0xBF;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (bytes_needed == 0) {
            if (byte <= 0x7F) {
                output.push_back(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                bytes_needed = 1;
                code_point = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                if (byte == 0xE0) lower_boundary = 0xA0;
                if (byte == 0xED) upper_boundary = 0x9F;
                bytes_needed = 2;
                code_point = byte & 0xF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0) lower_boundary = 0x90;
                if (byte == 0xF4) upper_boundary = 0x8F;
                bytes_needed = 3;
                code_point = byte & 0x7;
            } else {
                output.push_back(replacement_character);
            }
            continue;
        }
        if (byte < lower_boundary || byte > upper_boundary) {
            code_point = 0;
            bytes_needed = 0;
            bytes_seen = 0;
            lower_boundary = 0x80;
            upper_boundary = 0xBF;
            output.push_back(replacement_character);
            --i;  // the byte starts the next sequence
            continue;
        }
        lower_boundary = 0x80;
        upper_boundary = 0xBF;
        code_point = (code_point << 6) | (byte & 0x3F);
        if (++bytes_seen == bytes_needed) {
            output.push_back(code_point);
            code_point = 0;
            bytes_needed = 0;
            bytes_seen = 0;
        }
    }
    if (bytes_needed != 0) output.push_back(replacement_character);
    return output;
}

void append_utf8(std::string& output, char32_t code_point) {
    if (code_point < 0x80) {
        output.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        output.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        output.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        output.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        output.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        output.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        output.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        output.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        output.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        output.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

std::string to_ascii_string(std::u32string_view code_points) {
    return std::string(code_points.begin(), code_points.end());
}

}  // namespace url
