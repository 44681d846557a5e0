#include "shell/linux/own_executable_linux.h"

namespace shell::os {

std::filesystem::path own_executable() {
    // The kernel's link to the file the process was started from, whatever name it was run by.
    return "/proc/self/exe";
}

}  // namespace shell::os
