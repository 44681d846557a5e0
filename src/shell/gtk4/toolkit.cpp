#include "shell/gtk4/toolkit.h"

#include <string>
#include <vector>

#include "shell/glib/gobject_ref.h"
#include "shell/gtk4/close_requests.h"
#include "shell/gtk4/error_dialog.h"
#include "shell/gtk4/save_dialog.h"
#include "shell/gtk4/x11_window.h"

namespace shell::gtk4 {
namespace {

// The window the web view is shown in, or null once it has been taken out of it.
GtkWindow* window_showing(WebKitWebView* web_view) {
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(web_view));
    return root && GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

GtkWindow* new_window(const std::string& label, WebKitWebView* web_view) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new());
    label_window(window, label);
    gtk_window_set_child(window, GTK_WIDGET(web_view));
    return window;
}

void present(GtkWindow* window) {
    gtk_window_present(window);
}

// GTK keeps the windows in its list of toplevels: the references the list model hands out
// are given back at once.
std::vector<GtkWindow*> toplevel_windows() {
    std::vector<GtkWindow*> windows;
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto window = glib::GObjectRef<GtkWindow>::adopt(
            static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i)));
        windows.push_back(window.get());
    }
    return windows;
}

}  // namespace

const webkitgtk::Toolkit& toolkit() {
    static const webkitgtk::Toolkit calls{
        .new_window = new_window,
        .place = place_window,
        .present = present,
        .connect_close_requests = connect_close_requests,
        .save_dialog = {window_showing, show_save_dialog, show_error_message},
        .toplevel_windows = toplevel_windows,
        .content_of = gtk_window_get_child,
        .run_error_dialog = run_error_dialog,
        .dismiss_error_dialog = dismiss_error_dialog,
    };
    return calls;
}

}  // namespace shell::gtk4
