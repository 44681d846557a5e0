#include "shell/page_reload_schedule.h"

#include <algorithm>
#include <utility>

namespace shell {

std::string page_process_end_line(std::string_view name, PageProcessEnd reason) {
    const char* text = "ended";
    switch (reason) {
        case PageProcessEnd::crashed: text = "crashed"; break;
        case PageProcessEnd::out_of_memory: text = "out of memory"; break;
        case PageProcessEnd::ended: text = "ended"; break;
    }
    return std::string(name) + ": page process ended (" + text + "); reloading";
}

PageReloadSchedule::PageReloadSchedule(Clock now) : now_(std::move(now)) {}

std::chrono::milliseconds PageReloadSchedule::delay_after_end() {
    const auto now = now_();
    last_end_ = now;
    auto delay = std::max(back_off_delay(now), shortest_delay);
    if (last_reload_) {
        const auto spaced =
            std::chrono::ceil<std::chrono::milliseconds>(*last_reload_ + reload_spacing - now);
        delay = std::max(delay, spaced);
    }
    return delay;
}

std::chrono::milliseconds PageReloadSchedule::back_off_delay(
    std::chrono::steady_clock::time_point now) {
    // A page that ran for the whole window after it was last loaded again has recovered.
    if (last_reload_ && now - *last_reload_ >= window) delayed_reloads_ = 0;
    while (!recent_ends_.empty() && now - recent_ends_.front() >= window) recent_ends_.pop_front();
    recent_ends_.push_back(now);
    if (delayed_reloads_ == 0 && std::ssize(recent_ends_) < ends_before_delay) {
        return std::chrono::milliseconds{0};
    }
    // 2 s doubled for each delayed reload before this one; the shift stays small, so it
    // cannot overflow however long the page keeps failing.
    const int doublings = std::min(delayed_reloads_, 5);
    ++delayed_reloads_;
    return std::min(first_delay * (1 << doublings), longest_delay);
}

bool PageReloadSchedule::may_reload(bool ended_process_gone) {
    const auto now = now_();
    const bool waited_enough = !last_end_ || now - *last_end_ >= longest_wait_for_end;
    if (!ended_process_gone && !waited_enough) return false;
    last_reload_ = now;
    return true;
}

}  // namespace shell
