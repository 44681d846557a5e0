#pragma once

#include <cstdint>
#include <optional>

namespace service {

// Reads the text that follows the announcement prefix, one code point at a time, keeping
// only its state and value, so a text of any length takes the same memory. The text names
// a port when it is: Unicode white space, at most one "+", one or more ASCII digits (any
// number of leading zeros) with a value from 1 to 65535, white space, and nothing else.
class PortText {
public:
    void feed(char32_t code_point);
    std::optional<std::uint16_t> port() const;

private:
    enum class Part { leading_space, after_sign, digits, trailing_space, no_port };

    Part part_ = Part::leading_space;
    std::uint32_t value_ = 0;  // stops growing above 65535, where it no longer matters
};

}  // namespace service
