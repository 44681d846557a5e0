#include "shell/page_reload_schedule.h"

#include <algorithm>
#include <utility>

namespace shell {

std::string page_process_end_line(PageProcessEnd reason) {
    const char* text = "ended";
    switch (reason) {
        case PageProcessEnd::crashed: text = "crashed"; break;
        case PageProcessEnd::out_of_memory: text = "out of memory"; break;
        case PageProcessEnd::ended: text = "ended"; break;
    }
    return std::string("Corvel preview: page process ended (") + text + "); reloading";
}

PageReloadSchedule::PageReloadSchedule(Clock now) : now_(std::move(now)) {}

std::chrono::milliseconds PageReloadSchedule::delay_after_end() {
    const auto now = now_();
    // A page that ran for the whole window after it was last loaded again has recovered.
    if (last_reload_ && now - *last_reload_ >= window) delayed_reloads_ = 0;
    while (!recent_ends_.empty() && now - recent_ends_.front() >= window) recent_ends_.pop_front();
    recent_ends_.push_back(now);

    std::chrono::milliseconds delay{0};
    if (delayed_reloads_ > 0 || std::ssize(recent_ends_) >= ends_before_delay) {
        // 2 s doubled for each delayed reload before this one; the shift stays small, so it
        // cannot overflow however long the page keeps failing.
        const int doublings = std::min(delayed_reloads_, 5);
        delay = std::min(first_delay * (1 << doublings), longest_delay);
        ++delayed_reloads_;
    }
    last_reload_ = now + delay;
    return delay;
}

}  // namespace shell
