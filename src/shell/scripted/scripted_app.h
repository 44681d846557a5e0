#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.h"

namespace shell::scripted {

// What the scripted platform answers.
struct Script {
    Script(base::Result<std::filesystem::path> app_data,
           base::Result<std::filesystem::path> resources)
        : app_data_dir(std::move(app_data)), resource_dir(std::move(resources)) {}

    base::Result<std::filesystem::path> app_data_dir;
    base::Result<std::filesystem::path> resource_dir;
    base::Result<std::filesystem::path> app_state_dir =
        base::Error("cannot determine the app state directory");
    std::optional<base::Error> window_error;  // every window build fails with it when set
    std::deque<RunEvent> events;              // delivered after the ready event, in order
};

// A window-shell backend without a display, for tests: it answers from a script and
// records what the program asked of it.
class App final : public shell::App {
public:
    App(StartupHook hook, Script script);

    base::Result<std::filesystem::path> app_data_dir() const override;
    base::Result<std::filesystem::path> app_state_dir() const override;
    base::Result<std::filesystem::path> resource_dir() const override;
    void show_error_dialog(const std::string& title, const std::string& text) override;
    base::Result<std::shared_ptr<Window>> create_window(WindowSettings settings) override;
    void wait_readable(int fd, std::chrono::steady_clock::time_point deadline) override;
    // Sources fire only when the test steps the loop: run_until for descriptors, advance
    // for timers, which count the scripted clock's time.
    std::unique_ptr<EventSource> when_readable(int fd, std::function<void()> callback) override;
    std::unique_ptr<EventSource> after(std::chrono::milliseconds delay,
                                       std::function<void()> callback) override;
    // The cookie is in place at once.
    void set_request_cookie(const RequestCookie& cookie,
                            std::function<void(base::Status)> done) override;
    void hold_requests() override;
    void release_requests() override;
    void reload_failed_pages() override { calls_.push_back("reload failed pages"); }
    void open_in_browser(const url::Url& target) override { opened_.push_back(target.href()); }

    struct Dialog {
        std::string title;
        std::string text;
    };

    const std::vector<WindowSettings>& windows() const { return windows_; }
    const std::vector<Dialog>& dialogs() const { return dialogs_; }
    const std::optional<int>& exit_code() const { return requested_exit_code(); }
    const std::vector<std::string>& opened_in_browser() const { return opened_; }
    const std::vector<RequestCookie>& cookies() const { return cookies_; }
    bool requests_held() const { return requests_held_; }
    // The calls about the windows' requests and pages, in order: "hold requests", "cookie
    // <value>", "release requests", "reload failed pages".
    const std::vector<std::string>& calls() const { return calls_; }

    // The scripted clock: it starts at the real time and moves only by advance.
    std::chrono::steady_clock::time_point now() const { return now_; }
    // Moves the clock on and fires the timers that are due by then, in order.
    void advance(std::chrono::milliseconds time);
    // Fires the descriptor sources as their descriptors become readable, and the timers due,
    // until `done` holds or the real time limit has passed; false then.
    bool run_until(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));

protected:
    // The loop runs the first work (the start-up hook, the ready event), then delivers the
    // scripted events until an exit is requested; a script that runs out quits with 0, as a
    // quit from the system would.
    void run_loop(std::function<void()> first) override;
    void quit_loop() override {}
    void clear_screen() override {}
    [[noreturn]] void end_process(int code) override;

private:
    Script script_;
    std::vector<WindowSettings> windows_;
    std::vector<Dialog> dialogs_;
    std::vector<std::string> opened_;
    struct Source {
        std::shared_ptr<bool> live;
        int fd;  // -1 for a timer
        std::chrono::steady_clock::time_point due;
        std::function<void()> callback;
    };
    std::unique_ptr<EventSource> add_source(int fd, std::chrono::steady_clock::time_point due,
                                            std::function<void()> callback);
    // Fires one source that is ready, if any: true when one fired.
    bool fire_one_ready(std::chrono::milliseconds wait);

    std::vector<RequestCookie> cookies_;
    bool requests_held_ = false;
    std::vector<std::string> calls_;
    std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
    std::vector<Source> sources_;
};

}  // namespace shell::scripted
