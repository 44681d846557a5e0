#include "service/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <ctime>
#include <thread>
#include <utility>

namespace service {
namespace {

// Through the system call: this C library declares its wrapper without C linkage.
int open_process_descriptor(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

ChildProcess::ChildProcess(pid_t pid, base::UniqueFd input_end, base::UniqueFd output_end,
                           base::UniqueFd error_end)
    : input(std::move(input_end)),
      output(std::move(output_end)),
      error(std::move(error_end)),
      pid_(pid),
      end_signal_(open_process_descriptor(pid)) {}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : input(std::move(other.input)),
      output(std::move(other.output)),
      error(std::move(other.error)),
      pid_(std::exchange(other.pid_, -1)),
      reaped_(other.reaped_),
      exit_status_(other.exit_status_),
      end_signal_(std::move(other.end_signal_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        ChildProcess dropped(std::move(*this));
        input = std::move(other.input);
        output = std::move(other.output);
        error = std::move(other.error);
        pid_ = std::exchange(other.pid_, -1);
        reaped_ = other.reaped_;
        exit_status_ = other.exit_status_;
        end_signal_ = std::move(other.end_signal_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0 || reaped_) return;
    kill();
    wait();
}

bool ChildProcess::try_wait() {
    if (reaped_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    reaped(status);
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
    ::kill(pid_, SIGKILL);
}

void ChildProcess::await_end(std::chrono::nanoseconds limit) const {
    if (!end_signal_.valid()) {
        std::this_thread::sleep_for(limit);
        return;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    const timespec timeout{.tv_sec = seconds.count(), .tv_nsec = (limit - seconds).count()};
    pollfd end{.fd = end_signal_.get(), .events = POLLIN, .revents = 0};
    ::ppoll(&end, 1, &timeout, nullptr);
}

void ChildProcess::reaped(std::optional<int> status) {
    reaped_ = true;
    exit_status_ = status;
}

}  // namespace service
