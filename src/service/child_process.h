#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

#include "base/unique_fd.h"

namespace service {

// The shell's ends of a child's standard output and standard error.
struct OutputPipes {
    base::UniqueFd output;
    base::UniqueFd error;
};

// A started child process and the shell's ends of its standard streams. Dropping a child
// that has not been waited for kills it and waits for it, so no process is left behind
// unsupervised and none stays defunct.
class ChildProcess {
public:
    // `process` is the child's process descriptor (see process_descriptor.h).
    ChildProcess(pid_t pid, base::UniqueFd process, base::UniqueFd input, base::UniqueFd output,
                 base::UniqueFd error);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // The wait status once the process has been waited for; none when something else took
    // it first.
    std::optional<int> exit_status() const { return exit_status_; }
    // Readable once the process has ended, for an event loop to wait on.
    int end_fd() const { return process_.get(); }

    // Whether the process has ended, asked without blocking; an ended process is reaped. A
    // process that can no longer be waited for (something else reaped it) has ended too.
    bool try_wait();
    // Waits until the process has ended and reaps it.
    void wait();
    // SIGKILL to this process alone, through its descriptor, not to any process it started.
    void kill() const;
    // Returns when the process may have ended, or after the limit at the latest.
    void await_end(std::chrono::nanoseconds limit) const;

    // The shell's ends of the child's standard streams; empty once taken.
    base::UniqueFd input;
    base::UniqueFd output;
    base::UniqueFd error;

private:
    void reaped(std::optional<int> status);

    pid_t pid_;
    bool reaped_ = false;
    std::optional<int> exit_status_;
    base::UniqueFd process_;
};

}  // namespace service
