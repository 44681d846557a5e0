#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace app {

// When to try again after a restart of the caption service failed: soon at first, then a
// little later, and not at all once restarts keep failing, so a broken service never has
// the shell restart it in a tight loop.
class RestartPolicy {
public:
    using Clock = std::chrono::steady_clock;

    // Counts a failed restart at `now`: the delay before the next try, or none when three
    // restarts have failed within a minute.
    std::optional<std::chrono::milliseconds> after_failure(Clock::time_point now);

private:
    std::deque<Clock::time_point> recent_failures_;
};

}  // namespace app
