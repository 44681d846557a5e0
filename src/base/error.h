#pragma once

#include <string>
#include <utility>

namespace base {

// An error as a value: what went wrong, in words a person can read. Errors from the
// operating system, the URL parser, the JSON reader or the window shell keep their own
// text; callers pass them on without rewording them.
class Error {
public:
    explicit Error(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The error for an errno value, with the operating system's own text.
Error os_error(int error_number);

}  // namespace base
