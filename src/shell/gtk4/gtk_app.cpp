#include "shell/gtk4/gtk_app.h"

#include <utility>

#include "shell/glib/gobject_ref.h"
#include "shell/gtk4/error_dialog.h"
#include "shell/gtk4/toolkit.h"
#include "shell/webkitgtk/shell_window.h"

namespace shell::gtk4 {

void GtkApp::run_main_loop() {
    g_main_loop_run(loop_.get());
}

void GtkApp::quit_loop() {
    g_main_loop_quit(loop_.get());
}

void GtkApp::clear_screen() {
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = g_list_model_get_n_items(windows); i > 0; --i) {
        auto window = glib::GObjectRef<GtkWidget>::adopt(
            static_cast<GtkWidget*>(g_list_model_get_item(windows, i - 1)));
        gtk_widget_set_visible(window.get(), FALSE);
    }
    gdk_display_flush(gdk_display_get_default());
}

void GtkApp::show_dialog(const std::string& title, const std::string& text) {
    run_error_dialog(title, text, &showing_dialog_);
}

void GtkApp::dismiss_dialog() {
    if (showing_dialog_) gtk_window_close(showing_dialog_);
}

base::Result<std::shared_ptr<Window>> GtkApp::create_window(WindowSettings settings) {
    return webkitgtk::create_shell_window(std::move(settings), run_events(), take_warm_view(),
                                          toolkit(), message_name());
}

std::vector<WebKitWebView*> GtkApp::window_web_views() const {
    std::vector<WebKitWebView*> web_views;
    GListModel* windows = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(windows); ++i) {
        auto window = glib::GObjectRef<GtkWindow>::adopt(
            static_cast<GtkWindow*>(g_list_model_get_item(windows, i)));
        GtkWidget* child = gtk_window_get_child(window.get());
        if (child && WEBKIT_IS_WEB_VIEW(child)) web_views.push_back(WEBKIT_WEB_VIEW(child));
    }
    return web_views;
}

}  // namespace shell::gtk4
