#pragma once

#include <string>

namespace shell::gtk {

// Shows a modal error message with one "OK" button and no parent, and returns once it is
// dismissed in any way. GTK must be initialised.
void run_error_dialog(const std::string& title, const std::string& text);

}  // namespace shell::gtk
