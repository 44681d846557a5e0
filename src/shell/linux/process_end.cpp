#include "shell/linux/process_end.h"

#include <unistd.h>

#include <cstdio>

namespace shell::os {

// No exit handlers or static destructors run: GLib's and WebKit's threads are still alive
// and could meet destroyed objects, and WebKit needs nothing from us at the end. Its web
// and network processes notice the closed connection, save what pages stored and end on
// their own.
void end_process(int code) {
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace shell::os
