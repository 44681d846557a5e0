/*
 * Reports a GPU when any entry in /dev/dri has a name starting with renderD; a missing or
 * unreadable folder, or an error while listing, means none.
 */
#include "shell/linux/gpu_rendering_linux.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace shell::os {

bool gpu_rendering_available() {
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().native().starts_with("renderD")) return true;
    }
    return false;
}

}  // namespace shell::os
