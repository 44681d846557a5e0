#include "shell/gtk/toolkit.h"

#include <string>
#include <vector>

#include "shell/gtk/close_requests.h"
#include "shell/gtk/error_dialog.h"
#include "shell/gtk/save_dialog.h"

namespace shell::gtk {
namespace {

// The window the web view is shown in, or null once it has been taken out of it.
GtkWindow* window_showing(WebKitWebView* web_view) {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(web_view));
    if (!gtk_widget_is_toplevel(toplevel) || !GTK_IS_WINDOW(toplevel)) return nullptr;
    return GTK_WINDOW(toplevel);
}

void place(GtkWindow* window, Position position) {
    gtk_window_move(window, position.x, position.y);
}

GtkWindow* new_window(const std::string& label, WebKitWebView* web_view) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_role(window, label.c_str());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web_view));
    return window;
}

void present(GtkWindow* window) {
    gtk_widget_show_all(GTK_WIDGET(window));
}

std::vector<GtkWindow*> toplevel_windows() {
    std::vector<GtkWindow*> windows;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        windows.push_back(GTK_WINDOW(item->data));
    }
    g_list_free(toplevels);
    return windows;
}

GtkWidget* content_of(GtkWindow* window) {
    return GTK_IS_BIN(window) ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
}

}  // namespace

const webkitgtk::Toolkit& toolkit() {
    static const webkitgtk::Toolkit calls{
        .new_window = new_window,
        .place = place,
        .present = present,
        .connect_close_requests = connect_close_requests,
        .save_dialog = {window_showing, show_save_dialog, show_error_message},
        .toplevel_windows = toplevel_windows,
        .content_of = content_of,
        .run_error_dialog = run_error_dialog,
        .dismiss_error_dialog = dismiss_error_dialog,
    };
    return calls;
}

}  // namespace shell::gtk
