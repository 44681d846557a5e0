#pragma once

#include <string>

namespace shell::glib {

// Starts xdg-open with the address as its one argument, no shell in between, and has the
// main loop reap it whenever it ends. A failure to start it is ignored.
void start_system_opener(const std::string& address);

}  // namespace shell::glib
