#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "base/result.h"
#include "shell/context.h"
#include "shell/events.h"
#include "shell/managed_state.h"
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

// The running application, as the program sees it; each platform backend implements it.
class App {
public:
    virtual ~App() = default;

    // Runs the event loop on the main thread and ends the process with the code of the
    // exit request. The first event runs the start-up hook, then reaches the callback as
    // the ready event.
    [[noreturn]] virtual void run(RunCallback on_event) = 0;

    virtual base::Result<std::filesystem::path> app_data_dir() const = 0;
    // Where the program keeps what it records for support, such as the service's log.
    virtual base::Result<std::filesystem::path> app_state_dir() const = 0;
    virtual base::Result<std::filesystem::path> resource_dir() const = 0;

    // Carried out by the event loop: it ends, the exit event is delivered, the process ends.
    // The first request wins: its code is the exit status, later ones change nothing.
    virtual void request_exit(int code) = 0;
    virtual bool exit_requested() const = 0;

    // A native modal message dialog at the error level with one "OK" button. Closing it in
    // any other way counts as "OK", and so does a quit from the system while it is shown.
    virtual void show_error_dialog(const std::string& title, const std::string& text) = 0;

    virtual base::Result<std::shared_ptr<Window>> create_window(WindowSpec spec) = 0;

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

    // Loads again the page of every window whose last page failed to load, as after the
    // service was away for a while. Pages that loaded are left alone.
    virtual void reload_failed_pages() = 0;

    // Hands the URL to the system opener, which shows it in the user's browser. Never waits
    // for the opener; a failure to start it is ignored.
    virtual void open_in_browser(const url::Url& target) = 0;

    ManagedState& state() { return state_; }

private:
    ManagedState state_;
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
