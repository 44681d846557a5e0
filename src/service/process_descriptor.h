#pragma once

#include <sys/types.h>

#include "base/result.h"
#include "base/unique_fd.h"

namespace service {

// A descriptor of a child process: readable once the process has ended, and the way to
// signal it without ever reaching another process that happens to get the same id.
// Failure: the operating system's error.
base::Result<base::UniqueFd> open_process_descriptor(pid_t pid);

// Returns 0, or the error number when the signal could not be sent (the process has been
// reaped, say).
int signal_process(const base::UniqueFd& process, int signal);

}  // namespace service
