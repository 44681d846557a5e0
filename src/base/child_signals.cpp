#include "base/child_signals.h"

#include <signal.h>

namespace base {

ChildSignals::ChildSignals() : failure_(set_up()) {}

int ChildSignals::set_up() {
    if (const int failure = ::posix_spawnattr_init(&attributes_)) return failure;
    initialised_ = true;
    sigset_t none;
    sigemptyset(&none);
    sigset_t to_default;
    sigemptyset(&to_default);
    sigaddset(&to_default, SIGPIPE);
    if (const int failure = ::posix_spawnattr_setsigmask(&attributes_, &none)) return failure;
    if (const int failure = ::posix_spawnattr_setsigdefault(&attributes_, &to_default)) {
        return failure;
    }
    return ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

ChildSignals::~ChildSignals() {
    if (initialised_) ::posix_spawnattr_destroy(&attributes_);
}

}  // namespace base
