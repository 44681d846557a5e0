#pragma once

#include <string_view>

namespace base {

// Writes the text and a line feed to standard error in one piece, so that lines of other
// writers (WebKit's processes, the service's children) never break into it. A failure to
// write is ignored: standard error is where it would be told.
void write_stderr_line(std::string_view text);

}  // namespace base
