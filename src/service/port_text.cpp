#include "service/port_text.h"

#include <algorithm>

namespace service {
namespace {

constexpr std::uint32_t largest_port = 65535;

// The characters with the Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

PortText::State PortText::step(State state, char32_t c) {
    const bool space = is_white_space(c);
    const bool digit = is_digit(c);
    switch (state.part) {
        case Part::leading_space:
            state.part = space       ? Part::leading_space
                         : c == U'+' ? Part::after_sign
                         : digit     ? Part::digits
                                     : Part::no_port;
            break;
        case Part::after_sign: state.part = digit ? Part::digits : Part::no_port; break;
        case Part::digits:
            state.part = digit ? Part::digits : space ? Part::trailing_space : Part::no_port;
            break;
        case Part::trailing_space: state.part = space ? Part::trailing_space : Part::no_port; break;
        case Part::no_port: return state;
    }
    if (digit && state.part == Part::digits) {
        state.value = std::min(state.value * 10 + (c - U'0'), largest_port + 1);
    }
    return state;
}

void PortText::feed(char32_t code_point) {
    state_ = step(state_, code_point);
}

void PortText::feed_ascii(std::string_view run) {
    // A local state stays in registers across the run.
    State state = state_;
    for (char c : run) state = step(state, static_cast<char32_t>(c));
    state_ = state;
}

std::optional<std::uint16_t> PortText::port() const {
    const bool whole_number = state_.part == Part::digits || state_.part == Part::trailing_space;
    if (!whole_number || state_.value == 0 || state_.value > largest_port) return std::nullopt;
    return static_cast<std::uint16_t>(state_.value);
}

}  // namespace service
