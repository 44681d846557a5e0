/*
 * Runs the program against a script, with no display. run_loop feeds the scripted events to the
 * run-event queue, platform queries are answered from the Script, and calls are recorded for the
 * test to read. Timers and descriptor watches live in sources_, each tied by a shared live flag to
 * the handle it returns. Dropping the handle clears that flag, and the loop discards the source at
 * its next pass. The test drives the loop: advance moves the scripted clock and fires due timers
 * in time order, and run_until polls descriptors against the real clock.
 */
#include "shell/scripted/scripted_app.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/wait_readable.h"

namespace shell::scripted {
namespace {

// Dropping it cancels the source: the loop skips a source that is no longer live.
class ScriptedSource final : public EventSource {
public:
    // The handle shares this flag with its entry in sources_; destroying the handle marks the
    // entry dead.
    explicit ScriptedSource(std::shared_ptr<bool> live) : live_(std::move(live)) {}
    ~ScriptedSource() override { *live_ = false; }

private:
    std::shared_ptr<bool> live_;
};

class ScriptedWindow final : public Window {
public:
    explicit ScriptedWindow(std::string label) : label_(std::move(label)) {}
    const std::string& label() const override { return label_; }

private:
    std::string label_;
};

}  // namespace

App::App(StartupHook hook, Script script)
    : shell::App(std::move(hook)), script_(std::move(script)) {}

void App::run_loop(std::function<void()> first) {
    first();
    // The check comes before each event, so an exit the listener requests leaves the rest of the
    // script undelivered.
    while (!exit_requested() && !script_.events.empty()) {
        RunEvent event = std::move(script_.events.front());
        script_.events.pop_front();
        run_events()->deliver(std::move(event));
    }
    if (!exit_requested()) request_exit(0);
}

void App::end_process(int code) {
    // std::exit runs exit handlers and static destructors and does not return.
    std::exit(code);
}

base::Result<std::filesystem::path> App::app_data_dir() const {
    return script_.app_data_dir;
}

base::Result<std::filesystem::path> App::app_state_dir() const {
    return script_.app_state_dir;
}

base::Result<std::filesystem::path> App::resource_dir() const {
    return script_.resource_dir;
}

void App::show_error_dialog(const std::string& title, const std::string& text) {
    dialogs_.push_back({title, text});
}

base::Result<std::shared_ptr<Window>> App::create_window(WindowSettings settings) {
    // A failing build records nothing, so windows() lists only the windows that were made.
    if (script_.window_error) return *script_.window_error;
    auto window = std::make_shared<ScriptedWindow>(settings.label);
    windows_.push_back(std::move(settings));
    return std::shared_ptr<Window>(std::move(window));
}

void App::set_request_cookie(const RequestCookie& cookie, std::function<void(base::Status)> done) {
    cookies_.push_back(cookie);
    calls_.push_back("cookie " + cookie.value);
    // done runs before this returns, so a caller sees the cookie set synchronously.
    done(base::Ok{});
}

void App::hold_requests() {
    requests_held_ = true;
    calls_.push_back("hold requests");
}

void App::release_requests() {
    requests_held_ = false;
    calls_.push_back("release requests");
}

void App::wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    base::wait_readable(fd, deadline);
}

std::unique_ptr<EventSource> App::when_readable(int fd, std::function<void()> callback) {
    return add_source(fd, {}, std::move(callback));
}

std::unique_ptr<EventSource> App::after(std::chrono::milliseconds delay,
                                        std::function<void()> callback) {
    // The timer is due on the scripted clock, so a zero delay fires on the next step at the
    // current now_.
    return add_source(-1, now_ + delay, std::move(callback));
}

std::unique_ptr<EventSource> App::add_source(int fd, std::chrono::steady_clock::time_point due,
                                             std::function<void()> callback) {
    auto live = std::make_shared<bool>(true);
    sources_.push_back({live, fd, due, std::move(callback)});
    return std::make_unique<ScriptedSource>(std::move(live));
}

// A source fires once: it leaves the list before its callback runs, which may add others.
bool App::fire_one_ready(std::chrono::milliseconds wait) {
    // Cancelled sources are dropped first, so neither loop below can fire one.
    std::erase_if(sources_, [](const Source& source) { return !*source.live; });
    std::vector<pollfd> watched;
    for (const Source& source : sources_) {
        if (source.fd < 0 && source.due <= now_) {
            // The source is copied out before the erase, because the erase shifts the vector's
            // elements and the callback may add sources.
            Source ready = source;
            std::erase_if(sources_, [&](const Source& each) { return each.live == ready.live; });
            ready.callback();
            return true;
        }
        if (source.fd >= 0) watched.push_back({source.fd, POLLIN, 0});
    }
    // With no descriptors watched, nothing waits. poll's timeout is in milliseconds, and a result
    // of zero or an error means nothing fired.
    if (watched.empty() ||
        ::poll(watched.data(), watched.size(), static_cast<int>(wait.count())) <= 0) {
        return false;
    }
    for (const pollfd& each : watched) {
        if (each.revents == 0) continue;
        // When several live sources watch one descriptor, the first in the list fires.
        auto place = std::find_if(sources_.begin(), sources_.end(), [&](const Source& source) {
            return source.fd == each.fd && *source.live;
        });
        if (place == sources_.end()) continue;
        Source ready = *place;
        sources_.erase(place);
        ready.callback();
        return true;
    }
    return false;
}

void App::advance(std::chrono::milliseconds time) {
    const auto until = now_ + time;
    while (true) {
        std::optional<std::chrono::steady_clock::time_point> next;
        for (const Source& source : sources_) {
            // This picks the earliest live timer due by `until`. Timers fire one at a time because
            // each callback may add or cancel others.
            if (*source.live && source.fd < 0 && source.due <= until &&
                (!next || source.due < *next))
                next = source.due;
        }
        if (!next) break;
        // max keeps the clock from moving back for a timer that is already overdue.
        now_ = std::max(now_, *next);
        fire_one_ready(std::chrono::milliseconds(0));
    }
    now_ = until;
}

bool App::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        fire_one_ready(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace shell::scripted
