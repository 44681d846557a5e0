#include "shell/glib/file_move_linux.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace shell::glib {

base::Status move_into_place(const std::filesystem::path& from, const std::filesystem::path& to,
                             bool may_replace) {
    if (may_replace) {
        if (::rename(from.c_str(), to.c_str()) != 0) return base::os_error(errno);
        return base::Ok{};
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return base::Ok{};
    }
    if (errno != EINVAL && errno != ENOSYS) return base::os_error(errno);
    // A file system that cannot rename without replacing: a hard link is never made over an
    // existing name either.
    if (::link(from.c_str(), to.c_str()) != 0) return base::os_error(errno);
    ::unlink(from.c_str());
    return base::Ok{};
}

}  // namespace shell::glib
