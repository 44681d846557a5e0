#pragma once

#include <spawn.h>

namespace base {

// posix_spawn attributes for every child of the shell: an empty signal mask and SIGPIPE at
// its default action. The shell itself ignores SIGPIPE; its children must not inherit that,
// nor any signals blocked in the thread that starts them.
class ChildSignals {
public:
    ChildSignals();
    ~ChildSignals();
    ChildSignals(const ChildSignals&) = delete;
    ChildSignals& operator=(const ChildSignals&) = delete;

    // 0 once the attributes are set, else the error number of the call that failed; a
    // child must not be started with attributes that failed.
    int failure() const { return failure_; }
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    int set_up();

    posix_spawnattr_t attributes_;
    bool initialised_ = false;
    int failure_ = 0;
};

}  // namespace base
