#include "base/standard_streams.h"

#include <fcntl.h>

#include <cerrno>

namespace base {

bool ensure_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: the ones below are open by now. Kept open for the whole
        // run, as a standard stream is, and inherited as one.
        if (::open("/dev/null", O_RDWR) != fd) return false;
    }
    return true;
}

}  // namespace base
