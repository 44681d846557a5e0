#pragma once

#include <chrono>
#include <functional>

namespace shell::glib {

// Runs the default main context, dispatching whatever it has to do, until the descriptor
// is readable (or hung up), the deadline passes, or something dispatched meanwhile makes
// `interrupted` true.
void iterate_until_readable(int fd, std::chrono::steady_clock::time_point deadline,
                            const std::function<bool()>& interrupted);

}  // namespace shell::glib
