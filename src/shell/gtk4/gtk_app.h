#pragma once

#include <glib.h>
#include <gtk/gtk.h>

#include <chrono>
#include <memory>
#include <string>

#include "shell/app.h"
#include "shell/glib/gobject_ref.h"
#include "shell/glib/quit_signals.h"
#include "shell/webkit/webkit_api.h"

namespace shell::gtk4 {

// The application on a GLib main loop over GTK 4's default main context. No GtkApplication:
// the instance lock alone decides whether a copy runs. GTK must be initialised before it is
// made.
class GtkApp final : public App {
public:
    GtkApp(StartupHook hook, std::string identifier);
    GtkApp(const GtkApp&) = delete;
    GtkApp& operator=(const GtkApp&) = delete;

    base::Result<std::filesystem::path> app_data_dir() const override;
    base::Result<std::filesystem::path> app_state_dir() const override;
    base::Result<std::filesystem::path> resource_dir() const override;
    void show_error_dialog(const std::string& title, const std::string& text) override;
    base::Result<std::shared_ptr<Window>> create_window(WindowSpec spec) override;
    void wait_readable(int fd, std::chrono::steady_clock::time_point deadline) override;
    std::unique_ptr<EventSource> when_readable(int fd, std::function<void()> callback) override;
    std::unique_ptr<EventSource> after(std::chrono::milliseconds delay,
                                       std::function<void()> callback) override;
    void reload_failed_pages() override;
    void open_in_browser(const url::Url& target) override;

protected:
    void run_loop(std::function<void()> first) override;
    void quit_loop() override;
    void clear_screen() override;
    [[noreturn]] void end_process(int code) override;

private:
    static gboolean on_first_work(gpointer app);
    void quit_from_system();

    std::string identifier_;
    std::unique_ptr<GMainLoop, decltype(&g_main_loop_unref)> loop_{g_main_loop_new(nullptr, FALSE),
                                                                   g_main_loop_unref};
    std::function<void()> first_work_;
    bool quit_from_system_ = false;
    GtkWindow* showing_dialog_ = nullptr;  // the error dialog on screen, if any
    // A quit from the system ends the application as an orderly exit does, so the exit
    // event still runs.
    glib::QuitSignals quit_signals_{[this] { quit_from_system(); }};
    glib::GObjectRef<WebKitWebView> warm_view_;  // for the first window, once it is warm
};

}  // namespace shell::gtk4
