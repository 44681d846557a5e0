#pragma once

#include <chrono>

namespace shell::gtk {

// Runs the default main context, dispatching whatever it has to do, until the descriptor
// is readable (or hung up) or the deadline passes.
void iterate_until_readable(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace shell::gtk
