#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Why the engine's process behind a window's page ended.
enum class PageProcessEnd { crashed, out_of_memory, ended };

// The line the shell writes to standard error when it happens (without its newline):
// "Corvel preview: page process ended (crashed); reloading", the program named `name`.
std::string page_process_end_line(std::string_view name, PageProcessEnd reason);

// When to load a window's page again after its page process ended.
//
// WebKitGTK aborts the whole program when a page process it is starting ends before it has
// told WebKit its process id (readPIDFromPeer in WebKit's IPC/unix/ConnectionUnix.cpp); a
// process gets there in a few tens of milliseconds on a quiet machine and in several hundred
// on a busy one. Nothing outside WebKit can catch that abort, so the
// reloads keep their own rhythm out of its way: never before the ended process and its
// sandbox are gone (or a while has passed, should something keep them), never sooner than
// shortly after the end, and never two reloads closer than a page process takes to start.
//
// On top of that the schedule backs off: after three ends within 30 s the delay doubles from
// 2 s up to 30 s, until the page has run for 30 s after being loaded again. A page that takes
// its process down on every load is thus reloaded a few times a minute at most.
class PageReloadSchedule {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds window{30};
    static constexpr int ends_before_delay = 3;
    static constexpr std::chrono::milliseconds first_delay{2000};
    static constexpr std::chrono::milliseconds longest_delay{30000};
    // Measured: the ended process and its sandbox are gone within about 40 ms of WebKit
    // telling of the end on a busy two-core machine, usually before.
    static constexpr std::chrono::milliseconds shortest_delay{50};
    // Above the time a page process takes to start on a busy two-core machine (measured:
    // up to about 450 ms from the reload to the process telling WebKit its id, 700 ms to the
    // page shown).
    static constexpr std::chrono::milliseconds reload_spacing{1000};
    // How often to look again whether the ended process is gone, and how long at most.
    static constexpr std::chrono::milliseconds end_check_interval{10};
    static constexpr std::chrono::milliseconds longest_wait_for_end{2000};

    explicit PageReloadSchedule(Clock now);

    // Records that the page process ended now; returns how long to wait before asking
    // may_reload.
    std::chrono::milliseconds delay_after_end();

    // Once the delay has passed: whether to load the page now, told whether the ended
    // process has gone for good. Records the reload when the answer is yes; on no, ask
    // again after end_check_interval.
    bool may_reload(bool ended_process_gone);

private:
    std::chrono::milliseconds back_off_delay(std::chrono::steady_clock::time_point now);

    Clock now_;
    std::deque<std::chrono::steady_clock::time_point> recent_ends_;
    int delayed_reloads_ = 0;  // since the page last ran for the whole window
    std::optional<std::chrono::steady_clock::time_point> last_end_;
    std::optional<std::chrono::steady_clock::time_point> last_reload_;
};

}  // namespace shell
