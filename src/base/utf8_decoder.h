#pragma once

#include <cstddef>
#include <string_view>

namespace base {

// Decodes UTF-8 one byte at a time, so text can be checked as it streams past. Every
// ill-formed sequence is refused: stray continuation bytes, overlong forms, surrogates and
// values above U+10FFFF. What follows a refusal is the caller's choice: the service's readers
// reject the whole text, the URL parser puts U+FFFD in its place.
class Utf8Decoder {
public:
    enum class Step { incomplete, code_point, invalid };

    // After `invalid` the decoder starts afresh with the next byte. ASCII, by far the most
    // common, takes the short way.
    Step feed(unsigned char byte) {
        if (pending_ == 0 && byte < 0x80) {
            code_point_ = byte;
            return Step::code_point;
        }
        return pending_ == 0 ? start(byte) : continue_with(byte);
    }
    // Feeds all the bytes, skipping runs of ASCII a word at a time; false as soon as one
    // is refused.
    bool feed_text(std::string_view text);
    // The code point that the last `code_point` step completed.
    char32_t code_point() const { return code_point_; }
    // False in the middle of a sequence: text that ends here is cut short.
    bool between_code_points() const { return pending_ == 0; }

private:
    Step start(unsigned char byte);
    Step continue_with(unsigned char byte);

    char32_t code_point_ = 0;
    int pending_ = 0;  // continuation bytes still to come
    // The range the next continuation byte must lie in; narrower than 0x80..0xBF after
    // the lead bytes that would otherwise allow overlong forms, surrogates or values
    // beyond U+10FFFF.
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
};

// How many bytes at the start of the text are ASCII, looked at eight at a time.
std::size_t ascii_run_length(std::string_view text);

}  // namespace base
