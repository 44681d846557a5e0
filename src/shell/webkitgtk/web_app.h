#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/app.h"
#include "shell/glib/gobject_ref.h"
#include "shell/glib/quit_signals.h"
#include "shell/glib/runtime_dir.h"
#include "shell/webkitgtk/webkit_api.h"

namespace shell::webkitgtk {

// What the applications of both GTK backends do alike: the XDG paths, the GLib event
// sources, the opener, the web engine's warm-up during the port wait, the system's quit
// signals and the end of the process. A backend adds its toolkit's loop, windows and dialog.
class WebApp : public App {
public:
    WebApp(StartupHook hook, const Context& context, glib::RuntimeDir runtime_dir);
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    base::Result<std::filesystem::path> app_data_dir() const final;
    base::Result<std::filesystem::path> app_state_dir() const final;
    base::Result<std::filesystem::path> resource_dir() const final;
    void show_error_dialog(const std::string& title, const std::string& text) final;
    void wait_readable(int fd, std::chrono::steady_clock::time_point deadline) final;
    std::unique_ptr<EventSource> when_readable(int fd, std::function<void()> callback) final;
    std::unique_ptr<EventSource> after(std::chrono::milliseconds delay,
                                       std::function<void()> callback) final;
    void set_request_cookie(const RequestCookie& cookie,
                            std::function<void(base::Status)> done) final;
    void hold_requests() final;
    void release_requests() final;
    void reload_failed_pages() final;
    void open_in_browser(const url::Url& target) final;

protected:
    // Runs `first` as the loop's first work, then the toolkit's loop until quit_loop.
    void run_loop(std::function<void()> first) final;
    [[noreturn]] void end_process(int code) final;

    virtual void run_main_loop() = 0;
    // The web views of the windows on screen or hidden for the exit.
    virtual std::vector<WebKitWebView*> window_web_views() const = 0;
    // The error dialog, answered through the loop; dismiss_dialog closes one on screen.
    virtual void show_dialog(const std::string& title, const std::string& text) = 0;
    virtual void dismiss_dialog() = 0;

    // How the lines the shell writes on standard error name the program.
    const std::string& message_name() const { return message_name_; }
    // The warmed-up web view, for the first window to take.
    glib::GObjectRef<WebKitWebView> take_warm_view();

private:
    static gboolean on_first_work(gpointer app);
    void quit_from_system();

    std::string identifier_;
    std::string message_name_;
    glib::RuntimeDir runtime_dir_;  // removed at the end, after the page processes
    std::function<void()> first_work_;
    bool quit_from_system_ = false;
    // A quit from the system ends the application as an orderly exit does, so the exit
    // event still runs.
    glib::QuitSignals quit_signals_{[this] { quit_from_system(); }};
    glib::GObjectRef<WebKitWebView> warm_view_;
};

}  // namespace shell::webkitgtk
