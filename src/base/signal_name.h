#pragma once

#include <string>

namespace base {

// The signal's name as `kill -l` prints it ("KILL", "SEGV"), or its number when it has none.
std::string signal_name(int signal);

}  // namespace base
