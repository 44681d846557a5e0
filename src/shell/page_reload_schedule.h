#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace shell {

// Why the engine's process behind a window's page ended.
enum class PageProcessEnd { crashed, out_of_memory, ended };

// The line the shell writes to standard error when it happens (without its newline):
// "Corvel preview: page process ended (crashed); reloading".
std::string page_process_end_line(PageProcessEnd reason);

// When to load a window's page again after its page process ended: at once, unless three
// ends fell within 30 s; from then on after a delay that doubles from 2 s up to 30 s, until
// the page has run for 30 s after being loaded again. A page that takes its process down on
// every load is thus reloaded a few times a minute at most, never in a tight loop.
class PageReloadSchedule {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds window{30};
    static constexpr int ends_before_delay = 3;
    static constexpr std::chrono::milliseconds first_delay{2000};
    static constexpr std::chrono::milliseconds longest_delay{30000};

    explicit PageReloadSchedule(Clock now);

    // Records that the page process ended now; returns how long to wait before loading the
    // page again.
    std::chrono::milliseconds delay_after_end();

private:
    Clock now_;
    std::deque<std::chrono::steady_clock::time_point> recent_ends_;
    int delayed_reloads_ = 0;  // since the page last ran for the whole window
    std::optional<std::chrono::steady_clock::time_point> last_reload_;
};

}  // namespace shell
