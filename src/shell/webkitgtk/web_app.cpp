#include "shell/webkitgtk/web_app.h"

#include <utility>

#include "shell/glib/loop_source.h"
#include "shell/glib/main_loop_wait.h"
#include "shell/glib/system_opener.h"
#include "shell/linux/app_paths.h"
#include "shell/linux/own_executable_linux.h"
#include "shell/linux/process_end.h"
#include "shell/webkitgtk/downloads.h"
#include "shell/webkitgtk/page_load_failures.h"
#include "shell/webkitgtk/page_reload.h"
#include "shell/webkitgtk/request_access.h"
#include "shell/webkitgtk/shell_window.h"
#include "shell/webkitgtk/web_engine_warm_up.h"

namespace shell::webkitgtk {

WebApp::WebApp(StartupHook hook, const Context& context, glib::RuntimeDir runtime_dir,
               const Toolkit& toolkit)
    : App(std::move(hook)),
      toolkit_(toolkit),
      identifier_(context.identifier),
      message_name_(context.message_name),
      runtime_dir_(std::move(runtime_dir)) {}

void WebApp::run_loop(std::function<void()> first) {
    first_work_ = std::move(first);
    g_idle_add_full(G_PRIORITY_HIGH, &WebApp::on_first_work, this, nullptr);
    g_main_loop_run(loop_.get());
}

void WebApp::quit_loop() {
    g_main_loop_quit(loop_.get());
}

// Hidden at once, so the windows go the moment the exit starts, before the service's stop.
void WebApp::clear_screen() {
    for (GtkWindow* window : toolkit_.toplevel_windows()) {
        gtk_widget_set_visible(GTK_WIDGET(window), FALSE);
    }
    gdk_display_flush(gdk_display_get_default());
}

std::vector<WebKitWebView*> WebApp::window_web_views() const {
    std::vector<WebKitWebView*> web_views;
    for (GtkWindow* window : toolkit_.toplevel_windows()) {
        GtkWidget* content = toolkit_.content_of(window);
        if (content && WEBKIT_IS_WEB_VIEW(content)) web_views.push_back(WEBKIT_WEB_VIEW(content));
    }
    return web_views;
}

gboolean WebApp::on_first_work(gpointer app) {
    auto first = std::move(static_cast<WebApp*>(app)->first_work_);
    first();
    return G_SOURCE_REMOVE;
}

void WebApp::end_process(int code) {
    // The service has stopped by now. A page process left to notice the program's end by
    // itself may first find its network process gone and say so on standard error.
    for (WebKitWebView* web_view : window_web_views()) {
        discard_unfinished_downloads(web_view);
        end_page_process(web_view);
    }
    runtime_dir_.remove();
    os::end_process(code);
}

// An exit requested before (a failure already reported) keeps its code; a dialog on screen
// is dismissed, as the person at the machine would.
void WebApp::quit_from_system() {
    quit_from_system_ = true;
    request_exit(0);
    if (showing_dialog_) toolkit_.dismiss_error_dialog(showing_dialog_);
}

base::Result<std::filesystem::path> WebApp::app_data_dir() const {
    return os::app_data_dir_for(identifier_, os::process_environment, os::user_database_home);
}

base::Result<std::filesystem::path> WebApp::app_state_dir() const {
    return os::app_state_dir_for(identifier_, os::process_environment, os::user_database_home);
}

base::Result<std::filesystem::path> WebApp::resource_dir() const {
    return os::resource_dir_for(os::own_executable(), CORVEL_PROGRAM_NAME);
}

void WebApp::show_error_dialog(const std::string& title, const std::string& text) {
    if (quit_from_system_) return;
    toolkit_.run_error_dialog(title, text, &showing_dialog_);
}

base::Result<std::shared_ptr<Window>> WebApp::create_window(WindowSettings settings) {
    return create_shell_window(std::move(settings), run_events(), std::move(warm_view_), toolkit_,
                               message_name_);
}

void WebApp::wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    // The wait is time the web engine can use to start, so the first window shows its page
    // sooner. Nothing else is shown: no window exists yet, and run events are held until the
    // start-up hook returns.
    if (!warm_view_) warm_view_ = warm_up_web_view();
    glib::iterate_until_readable(fd, deadline, [this] { return exit_requested(); });
}

std::unique_ptr<EventSource> WebApp::when_readable(int fd, std::function<void()> callback) {
    return glib::watch_readable(fd, std::move(callback));
}

std::unique_ptr<EventSource> WebApp::after(std::chrono::milliseconds delay,
                                           std::function<void()> callback) {
    return glib::start_timer(delay, std::move(callback));
}

void WebApp::set_request_cookie(const RequestCookie& cookie,
                                std::function<void(base::Status)> done) {
    add_request_cookie(cookie, std::move(done));
}

void WebApp::hold_requests() {
    hold_session_requests();
}

void WebApp::release_requests() {
    release_session_requests();
}

void WebApp::reload_failed_pages() {
    for (WebKitWebView* web_view : window_web_views()) reload_if_failed(web_view);
}

void WebApp::open_in_browser(const url::Url& target) {
    glib::start_system_opener(target.href());
}

}  // namespace shell::webkitgtk
