#pragma once

#include <string_view>

namespace shell::gtk {

// Writes the line and a newline to standard error in one write, so that it is never
// interleaved with another process's output.
void write_stderr_line(std::string_view line);

}  // namespace shell::gtk
