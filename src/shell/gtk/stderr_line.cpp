#include "shell/gtk/stderr_line.h"

#include <unistd.h>

#include <string>

namespace shell::gtk {

void write_stderr_line(std::string_view line) {
    std::string text(line);
    text += '\n';
    // Standard error is the only place to tell of a failure to write to it.
    if (::write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

}  // namespace shell::gtk
