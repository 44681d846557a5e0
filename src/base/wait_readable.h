#pragma once

#include <chrono>

namespace base {

// Blocks until the descriptor is readable (or hung up) or the deadline passes, whichever
// comes first. Interrupted waits go on.
void wait_readable(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace base
