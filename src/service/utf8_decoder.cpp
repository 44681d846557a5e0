#include "service/utf8_decoder.h"

namespace service {

Utf8Decoder::Step Utf8Decoder::feed(unsigned char byte) {
    if (pending_ == 0) return start(byte);
    if (byte < lowest_ || byte > highest_) {
        pending_ = 0;
        return Step::invalid;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    lowest_ = 0x80;
    highest_ = 0xBF;
    return --pending_ == 0 ? Step::code_point : Step::incomplete;
}

Utf8Decoder::Step Utf8Decoder::start(unsigned char byte) {
    if (byte < 0x80) {
        code_point_ = byte;
        return Step::code_point;
    }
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

}  // namespace service
