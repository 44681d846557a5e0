#include "shell/gtk/gtk_app.h"

#include <utility>

#include "shell/gtk/error_dialog.h"
#include "shell/gtk/toolkit.h"
#include "shell/webkitgtk/shell_window.h"

namespace shell::gtk {

void GtkApp::run_main_loop() {
    gtk_main();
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

void GtkApp::show_dialog(const std::string& title, const std::string& text) {
    run_error_dialog(title, text, &showing_dialog_);
}

void GtkApp::dismiss_dialog() {
    if (showing_dialog_) gtk_dialog_response(showing_dialog_, GTK_RESPONSE_DELETE_EVENT);
}

base::Result<std::shared_ptr<Window>> GtkApp::create_window(WindowSettings settings) {
    return webkitgtk::create_shell_window(std::move(settings), run_events(), take_warm_view(),
                                          toolkit(), message_name());
}

std::vector<WebKitWebView*> GtkApp::window_web_views() const {
    std::vector<WebKitWebView*> web_views;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* child =
            GTK_IS_BIN(item->data) ? gtk_bin_get_child(GTK_BIN(item->data)) : nullptr;
        if (child && WEBKIT_IS_WEB_VIEW(child)) web_views.push_back(WEBKIT_WEB_VIEW(child));
    }
    g_list_free(windows);
    return web_views;
}

}  // namespace shell::gtk
