#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

// Reads the text that follows the announcement prefix as it streams past, keeping only its
// state and value, so a text of any length takes the same memory. The text names a port
// when it is: Unicode white space, at most one "+", one or more ASCII digits (any number of
// leading zeros) with a value from 1 to 65535, white space, and nothing else.
class PortText {
public:
    void feed(char32_t code_point);
    // The same as feeding each character, for a run of ASCII.
    void feed_ascii(std::string_view run);
    // False once the text can no longer name a port, whatever follows.
    bool may_name_port() const { return state_.part != Part::no_port; }
    std::optional<std::uint16_t> port() const;

private:
    enum class Part { leading_space, after_sign, digits, trailing_space, no_port };
    struct State {
        Part part = Part::leading_space;
        std::uint32_t value = 0;  // stops growing above 65535, where it no longer matters
    };

    static State step(State state, char32_t c);

    State state_;
};

}  // namespace service
