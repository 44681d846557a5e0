#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "service/process_descriptor.h"

namespace service {

// Through the system calls: this C library declares its wrappers without C linkage.

base::Result<base::UniqueFd> open_process_descriptor(pid_t pid) {
    base::UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!process.valid()) return base::os_error(errno);
    return process;
}

int signal_process(const base::UniqueFd& process, int signal) {
    if (::syscall(SYS_pidfd_send_signal, process.get(), signal, nullptr, 0) == 0) return 0;
    return errno;
}

}  // namespace service
