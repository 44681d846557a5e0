/*
 * Wraps a child's pid and process descriptor: reaping goes through `waitpid` on the pid, while
 * signals and end waits go through the descriptor. `reaped_` records that `waitpid` has either
 * taken the child or can never take it. The destructor therefore kills and waits only for a child
 * not yet reaped. Moves hand the pid over and leave -1 behind, so a moved-from object's destructor
 * does nothing.
 */
#include "service/child_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <utility>

#include "base/wait_readable.h"
#include "service/process_descriptor.h"

namespace service {

ChildProcess::ChildProcess(pid_t pid, base::UniqueFd process, base::UniqueFd input_end,
                           base::UniqueFd output_end, base::UniqueFd error_end)
    : input(std::move(input_end)),
      output(std::move(output_end)),
      error(std::move(error_end)),
      pid_(pid),
      process_(std::move(process)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : input(std::move(other.input)),
      output(std::move(other.output)),
      error(std::move(other.error)),
      pid_(std::exchange(other.pid_, -1)),
      reaped_(other.reaped_),
      exit_status_(other.exit_status_),
      process_(std::move(other.process_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The old child moves into a local and is killed and reaped when that local is destroyed
        // at the end of the block, after the new state is in place.
        ChildProcess dropped(std::move(*this));
        input = std::move(other.input);
        output = std::move(other.output);
        error = std::move(other.error);
        pid_ = std::exchange(other.pid_, -1);
        reaped_ = other.reaped_;
        exit_status_ = other.exit_status_;
        process_ = std::move(other.process_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    // A pid of -1 marks a moved-from object.
    if (pid_ <= 0 || reaped_) return;
    kill();
    wait();
}

bool ChildProcess::try_wait() {
    if (reaped_) return true;
    int status = 0;
    pid_t result;
    do {
        // Retried when a signal interrupts it. With `WNOHANG`, a result of 0 means the child is
        // still running.
        result = ::waitpid(pid_, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return false;
    // A negative result, such as when another waiter took the child, counts as ended but records
    // no status.
    reaped(result == pid_ ? std::optional(status) : std::nullopt);
    return true;
}

void ChildProcess::wait() {
    if (reaped_) return;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, 0);
    } while (result < 0 && errno == EINTR);
    // A wait that fails for another reason means the process is not ours to wait for (or
    // signal) any more.
    reaped(result == pid_ ? std::optional(status) : std::nullopt);
}

void ChildProcess::kill() const {
    signal_process(process_, SIGKILL);
}

void ChildProcess::await_end(std::chrono::nanoseconds limit) const {
    // Whether the descriptor became readable is ignored; the caller checks again with `try_wait`.
    base::wait_readable(process_.get(), std::chrono::steady_clock::now() + limit);
}

void ChildProcess::reaped(std::optional<int> status) {
    reaped_ = true;
    exit_status_ = status;
}

}  // namespace service
