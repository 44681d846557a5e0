#include <signal.h>
#include <unistd.h>

#include "base/main_thread_signal.h"

namespace base {

// On Linux the main thread's id is the process id.
void signal_main_thread(int signal) {
    ::tgkill(::getpid(), ::getpid(), signal);
}

}  // namespace base
