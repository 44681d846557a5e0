#include <string.h>

#include "base/signal_name.h"

namespace base {

std::string signal_name(int signal) {
    const char* name = ::sigabbrev_np(signal);
    return name ? std::string(name) : std::to_string(signal);
}

}  // namespace base
