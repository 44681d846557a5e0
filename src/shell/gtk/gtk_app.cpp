#include "shell/gtk/gtk_app.h"

#include <gtk/gtk.h>

#include <utility>

#include "shell/glib/app_paths.h"
#include "shell/glib/loop_source.h"
#include "shell/glib/main_loop_wait.h"
#include "shell/glib/own_executable_linux.h"
#include "shell/glib/process_end.h"
#include "shell/glib/system_opener.h"
#include "shell/gtk/error_dialog.h"
#include "shell/gtk/shell_window.h"
#include "shell/webkit/page_load_failures.h"
#include "shell/webkit/web_engine_warm_up.h"

namespace shell::gtk {

GtkApp::GtkApp(StartupHook hook, std::string identifier)
    : App(std::move(hook)), identifier_(std::move(identifier)) {}

void GtkApp::run_loop(std::function<void()> first) {
    first_work_ = std::move(first);
    g_idle_add_full(G_PRIORITY_HIGH, &GtkApp::on_first_work, this, nullptr);
    gtk_main();
}

gboolean GtkApp::on_first_work(gpointer app) {
    auto first = std::move(static_cast<GtkApp*>(app)->first_work_);
    first();
    return G_SOURCE_REMOVE;
}

void GtkApp::quit_loop() {
    if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkApp::clear_screen() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) gtk_widget_hide(GTK_WIDGET(item->data));
    g_list_free(windows);
    gdk_display_flush(gdk_display_get_default());
}

void GtkApp::end_process(int code) {
    glib::end_process(code);
}

// An exit requested before (a failure already reported) keeps its code; a dialog on screen
// is dismissed, as the person at the machine would.
void GtkApp::quit_from_system() {
    quit_from_system_ = true;
    request_exit(0);
    if (showing_dialog_) gtk_dialog_response(showing_dialog_, GTK_RESPONSE_DELETE_EVENT);
}

base::Result<std::filesystem::path> GtkApp::app_data_dir() const {
    return glib::app_data_dir_for(identifier_, glib::process_environment, glib::user_database_home);
}

base::Result<std::filesystem::path> GtkApp::app_state_dir() const {
    return glib::app_state_dir_for(identifier_, glib::process_environment,
                                   glib::user_database_home);
}

base::Result<std::filesystem::path> GtkApp::resource_dir() const {
    return glib::resource_dir_for(glib::own_executable(), CORVEL_PROGRAM_NAME);
}

void GtkApp::show_error_dialog(const std::string& title, const std::string& text) {
    if (quit_from_system_) return;
    run_error_dialog(title, text, &showing_dialog_);
}

base::Result<std::shared_ptr<Window>> GtkApp::create_window(WindowSpec spec) {
    return create_shell_window(std::move(spec), run_events(), std::move(warm_view_));
}

void GtkApp::wait_readable(int fd, std::chrono::steady_clock::time_point deadline) {
    // The wait is time the web engine can use to start, so the first window shows its page
    // sooner. Nothing else is shown: no window exists yet, and run events are held until the
    // start-up hook returns.
    if (!warm_view_) warm_view_ = webkit::warm_up_web_view();
    glib::iterate_until_readable(fd, deadline, [this] { return exit_requested(); });
}

std::unique_ptr<EventSource> GtkApp::when_readable(int fd, std::function<void()> callback) {
    return glib::watch_readable(fd, std::move(callback));
}

std::unique_ptr<EventSource> GtkApp::after(std::chrono::milliseconds delay,
                                           std::function<void()> callback) {
    return glib::start_timer(delay, std::move(callback));
}

void GtkApp::reload_failed_pages() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* child =
            GTK_IS_BIN(item->data) ? gtk_bin_get_child(GTK_BIN(item->data)) : nullptr;
        if (child && WEBKIT_IS_WEB_VIEW(child)) webkit::reload_if_failed(WEBKIT_WEB_VIEW(child));
    }
    g_list_free(windows);
}

void GtkApp::open_in_browser(const url::Url& target) {
    glib::start_system_opener(target.href());
}

}  // namespace shell::gtk
