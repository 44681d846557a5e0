#include "app/restart_policy.h"

namespace app {
namespace {

using namespace std::chrono_literals;

constexpr auto failure_window = 60s;
constexpr std::size_t failures_to_give_up = 3;

}  // namespace

std::optional<std::chrono::milliseconds> RestartPolicy::after_failure(Clock::time_point now) {
    while (!recent_failures_.empty() && now - recent_failures_.front() >= failure_window) {
        recent_failures_.pop_front();
    }
    recent_failures_.push_back(now);
    if (recent_failures_.size() >= failures_to_give_up) return std::nullopt;
    return recent_failures_.size() == 1 ? 500ms : 1000ms;
}

}  // namespace app
