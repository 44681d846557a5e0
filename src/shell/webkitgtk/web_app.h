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
#include "shell/webkitgtk/toolkit.h"
#include "shell/webkitgtk/webkit_api.h"

namespace shell::webkitgtk {

// The application of both GTK backends: the XDG paths, a GLib main loop and its event
// sources, the opener, the web engine's warm-up during the port wait, the windows, the error
// dialog, the system's quit signals and the end of the process. The few calls in which GTK 3
// and GTK 4 differ come from the backend's toolkit table. GTK must be initialised first.
class WebApp final : public App {
public:
    WebApp(StartupHook hook, const Context& context, glib::RuntimeDir runtime_dir,
           const Toolkit& toolkit);
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    base::Result<std::filesystem::path> app_data_dir() const final;
    base::Result<std::filesystem::path> app_state_dir() const final;
    base::Result<std::filesystem::path> resource_dir() const final;
    void show_error_dialog(const std::string& title, const std::string& text) final;
    base::Result<std::shared_ptr<Window>> create_window(WindowSettings settings) final;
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

private:
    // Runs `first` as the loop's first work, then the loop until quit_loop.
    void run_loop(std::function<void()> first) final;
    void quit_loop() final;
    void clear_screen() final;
    [[noreturn]] void end_process(int code) final;

    static gboolean on_first_work(gpointer app);
    void quit_from_system();
    // The web views of the windows on screen or hidden for the exit.
    std::vector<WebKitWebView*> window_web_views() const;

    const Toolkit& toolkit_;
    std::string identifier_;
    std::string message_name_;      // how the lines the shell writes on standard error name it
    glib::RuntimeDir runtime_dir_;  // removed at the end, after the page processes
    std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop_{g_main_loop_new(nullptr, FALSE),
                                                                   g_main_loop_unref};
    GtkWindow* showing_dialog_ = nullptr;  // the error dialog on screen, if any
    std::function<void()> first_work_;
    bool quit_from_system_ = false;
    // A quit from the system ends the application as an orderly exit does, so the exit
    // event still runs.
    glib::QuitSignals quit_signals_{[this] { quit_from_system(); }};
    glib::GObjectRef<WebKitWebView> warm_view_;
};

}  // namespace shell::webkitgtk
