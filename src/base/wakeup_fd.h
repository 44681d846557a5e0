#pragma once

#include "base/result.h"
#include "base/unique_fd.h"

namespace base {

// A descriptor that one thread makes readable for good, so that another can wait for the
// moment in poll() or an event loop among its other work.
Result<UniqueFd> make_wakeup_fd();

// Makes the descriptor readable; safe from any thread, any number of times.
void wake(const UniqueFd& wakeup);

}  // namespace base
