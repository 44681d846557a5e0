#include "base/utf8_decoder.h"

#include <cstdint>
#include <cstring>

namespace base {

std::size_t ascii_run_length(std::string_view text) {
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    std::size_t length = 0;
    for (std::uint64_t word = 0; length + sizeof word <= text.size(); length += sizeof word) {
        std::memcpy(&word, text.data() + length, sizeof word);
        if ((word & high_bits) != 0) break;
    }
    while (length < text.size() && static_cast<unsigned char>(text[length]) < 0x80) ++length;
    return length;
}

bool Utf8Decoder::feed_text(std::string_view text) {
    while (!text.empty()) {
        if (pending_ == 0) {
            text.remove_prefix(ascii_run_length(text));
            if (text.empty()) break;
        }
        if (feed(static_cast<unsigned char>(text.front())) == Step::invalid) return false;
        text.remove_prefix(1);
    }
    return true;
}

Utf8Decoder::Step Utf8Decoder::start(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        code_point_ = byte & 0x1Fu;
        pending_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        code_point_ = byte & 0x0Fu;
        pending_ = 2;
        if (byte == 0xE0) lowest_ = 0xA0;
        if (byte == 0xED) highest_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        code_point_ = byte & 0x07u;
        pending_ = 3;
        if (byte == 0xF0) lowest_ = 0x90;
        if (byte == 0xF4) highest_ = 0x8F;
    } else {
        return Step::invalid;
    }
    return Step::incomplete;
}

Utf8Decoder::Step Utf8Decoder::continue_with(unsigned char byte) {
    const bool in_range = byte >= lowest_ && byte <= highest_;
    lowest_ = 0x80;
    highest_ = 0xBF;
    if (!in_range) {
        pending_ = 0;
        return Step::invalid;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    return --pending_ == 0 ? Step::code_point : Step::incomplete;
}

}  // namespace base
