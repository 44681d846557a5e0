#include "shell/file_move_linux.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace shell {

base::Status move_into_place(int from_folder, const char* from, int to_folder, const char* to,
                             bool may_replace) {
    if (may_replace) {
        if (::renameat(from_folder, from, to_folder, to) != 0) return base::os_error(errno);
        return base::Ok{};
    }
    if (::renameat2(from_folder, from, to_folder, to, RENAME_NOREPLACE) == 0) return base::Ok{};
    if (errno != EINVAL && errno != ENOSYS) return base::os_error(errno);
    // A file system that cannot rename without replacing: a hard link is never made over an
    // existing name either.
    if (::linkat(from_folder, from, to_folder, to, 0) != 0) return base::os_error(errno);
    ::unlinkat(from_folder, from, 0);
    return base::Ok{};
}

}  // namespace shell
