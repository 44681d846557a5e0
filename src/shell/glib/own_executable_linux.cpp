#include "shell/glib/own_executable_linux.h"

namespace shell::glib {

std::filesystem::path own_executable() {
    // The kernel's link to the file the process was started from, whatever name it was run by.
    return "/proc/self/exe";
}

}  // namespace shell::glib
