#include "shell/gtk4/toolkit.h"

#include <string>

#include "shell/gtk4/error_dialog.h"
#include "shell/gtk4/save_dialog.h"
#include "shell/gtk4/window_events.h"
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

}  // namespace

const webkitgtk::Toolkit& toolkit() {
    static const webkitgtk::Toolkit calls{
        .new_window = new_window,
        .place = place_window,
        .present = present,
        .connect_window_events = connect_window_events,
        .save_dialog = {window_showing, show_save_dialog, show_error_message},
    };
    return calls;
}

}  // namespace shell::gtk4
