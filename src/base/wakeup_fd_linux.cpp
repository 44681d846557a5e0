#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "base/wakeup_fd.h"

namespace base {

Result<UniqueFd> make_wakeup_fd() {
    UniqueFd wakeup(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wakeup.valid()) return os_error(errno);
    return wakeup;
}

// The counter only grows, and nobody reads it, so the descriptor stays readable.
void wake(const UniqueFd& wakeup) {
    const std::uint64_t one = 1;
    while (::write(wakeup.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace base
