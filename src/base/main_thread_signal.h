#pragma once

namespace base {

// Sends the signal to the process's main thread alone, where it stays pending while that
// thread blocks it. Safe in a signal handler.
void signal_main_thread(int signal);

}  // namespace base
