#include "url/code_points.h"

#include "base/utf8_decoder.h"

namespace url {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

}  // namespace

// The Encoding Standard's UTF-8 decoder: each ill-formed sequence becomes one U+FFFD, and a
// byte that breaks off a sequence is read again as the start of the next one.
std::u32string decode_utf8(std::string_view bytes) {
    using Step = base::Utf8Decoder::Step;
    std::u32string output;
    output.reserve(bytes.size());
    base::Utf8Decoder decoder;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool within_sequence = !decoder.between_code_points();
        const Step step = decoder.feed(static_cast<unsigned char>(bytes[i]));
        if (step == Step::code_point) output.push_back(decoder.code_point());
        if (step != Step::invalid) continue;
        output.push_back(replacement_character);
        if (within_sequence) --i;
    }
    if (!decoder.between_code_points()) output.push_back(replacement_character);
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
