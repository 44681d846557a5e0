#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/result.h"
#include "shell/context.h"
#include "shell/events.h"
#include "shell/request_cookie.h"
#include "shell/run_event_queue.h"
#include "shell/window.h"

namespace shell {

class App;

// A watch on a descriptor or a timer of the event loop. It fires at most once, on the main
// thread; dropping it before then cancels it.
class EventSource {
public:
    virtual ~EventSource() = default;
};

using StartupHook = std::function<void(App& app)>;
using RunCallback = std::function<void(App& app, const RunEvent& event)>;

// The running application, as the program sees it. The rules every platform keeps (the
// order of run events, the first exit request winning, the screen cleared before the exit
// event) are kept here, once; each backend supplies its event loop and its windows.
class App {
public:
    explicit App(StartupHook hook);
    virtual ~App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the event loop on the main thread and ends the process with the code of the
    // exit request. The loop's first work runs the start-up hook; whatever the hook raises
    // reaches the callback after the ready event.
    [[noreturn]] void run(RunCallback on_event);

    virtual base::Result<std::filesystem::path> app_data_dir() const = 0;
    // Where the program keeps what it records for support, such as the service's log.
    virtual base::Result<std::filesystem::path> app_state_dir() const = 0;
    virtual base::Result<std::filesystem::path> resource_dir() const = 0;

    // Carried out by the event loop: it ends, the screen is cleared, the exit event is
    // delivered, the process ends. The first request wins: its code is the exit status,
    // later ones change nothing. Once the loop has ended, the process ends at once.
    void request_exit(int code);
    bool exit_requested() const { return exit_code_.has_value(); }

    // A native modal message dialog at the error level with one "OK" button. Closing it in
    // any other way counts as "OK", and so does a quit from the system while it is shown.
    virtual void show_error_dialog(const std::string& title, const std::string& text) = 0;

    virtual base::Result<std::shared_ptr<Window>> create_window(WindowSettings settings) = 0;

    // Blocks the program until the descriptor is readable or the deadline passes. The
    // platform may go on with its own work meanwhile (starting its web engine, say), but no
    // window appears and no run event reaches the program.
    // A quit from the system ends the wait at once; `exit_requested` then tells.
    virtual void wait_readable(int fd, std::chrono::steady_clock::time_point deadline) = 0;

    // Calls back on the main thread, while the event loop runs, once the descriptor is
    // readable (or hung up), or once the delay has passed.
    virtual std::unique_ptr<EventSource> when_readable(int fd, std::function<void()> callback) = 0;
    virtual std::unique_ptr<EventSource> after(std::chrono::milliseconds delay,
                                               std::function<void()> callback) = 0;

    // Every window, the main one and each audience window, sends the cookie with each of its
    // requests to the cookie's host, downloads included; it replaces an earlier one of the
    // same name. It is host-only, for every path, HttpOnly (no page can read it), SameSite
    // Strict and kept for the session only (never written to disk). `done` runs on the main
    // thread once requests carry it, or with the reason they cannot.
    virtual void set_request_cookie(const RequestCookie& cookie,
                                    std::function<void(base::Status)> done) = 0;

    // While requests are held, none of any window leaves the machine: pages see a network
    // error, as when the service is away, and keep their state. Released, they go out again.
    virtual void hold_requests() = 0;
    virtual void release_requests() = 0;

    // Loads again the page of every window whose last page failed to load, as after the
    // service was away for a while. Pages that loaded are left alone.
    virtual void reload_failed_pages() = 0;

    // Hands the URL to the system opener, which shows it in the user's browser. Never waits
    // for the opener; a failure to start it is ignored.
    virtual void open_in_browser(const url::Url& target) = 0;

protected:
    // The platform's event loop: runs `first` as its first work and returns once
    // `quit_loop` has been called.
    virtual void run_loop(std::function<void()> first) = 0;
    virtual void quit_loop() = 0;
    // Takes every window off the screen: the exit event may keep the process a while.
    virtual void clear_screen() = 0;
    [[noreturn]] virtual void end_process(int code) = 0;

    // Where the backend's windows report their events.
    const std::shared_ptr<RunEventQueue>& run_events() const { return events_; }
    const std::optional<int>& requested_exit_code() const { return exit_code_; }

private:
    void start();

    StartupHook hook_;
    std::shared_ptr<RunEventQueue> events_ = std::make_shared<RunEventQueue>();
    std::optional<int> exit_code_;
    bool loop_ended_ = false;
};

// Builds the application of the backend that is linked in.
class Builder {
public:
    Builder& on_startup(StartupHook hook) {
        hook_ = std::move(hook);
        return *this;
    }
    base::Result<std::unique_ptr<App>> build(const Context& context) &&;

private:
    StartupHook hook_;
};

// For the start failure, when there is no application to show a dialog with. Fails with
// the shell's error when no dialog can be shown at all (for example, without a display).
base::Status show_error_dialog(const Context& context, const std::string& text);

}  // namespace shell
